#include "net/http_client.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

#ifndef TRESVIN_DEFAULT_SERVER_URL
#define TRESVIN_DEFAULT_SERVER_URL "http://127.0.0.1:8765"
#endif

namespace tresvin::net {

namespace {
struct Body {
  std::string text;
  std::size_t limit;
  bool tooLarge = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const std::size_t n = size * count;
  if (body->text.size() + n > body->limit) {
    body->tooLarge = true;
    return 0;  // stops the transfer
  }
  body->text.append(data, n);
  return n;
}

// libcurl, loaded at the first request rather than linked: with the TLS, directory and other libraries it
// brings, it would add some thirty libraries to every start and 5 MB to the game's memory, for a client that
// talks to the score server now and then. Loaded once, kept for the rest of the run.
struct Curl {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
};

template <typename F>
bool bind(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

// Null when libcurl cannot be loaded: every request then fails as one without a network would.
const Curl* curl() {
  static const Curl* const loaded = []() -> const Curl* {
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return nullptr;
    static Curl api;
    if (!bind(lib, "curl_global_init", api.global_init) || !bind(lib, "curl_easy_init", api.easy_init) ||
        !bind(lib, "curl_easy_setopt", api.easy_setopt) || !bind(lib, "curl_easy_perform", api.easy_perform) ||
        !bind(lib, "curl_easy_getinfo", api.easy_getinfo) || !bind(lib, "curl_easy_cleanup", api.easy_cleanup) ||
        api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      return nullptr;
    }
    return &api;
  }();
  return loaded;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
}  // namespace

HttpReply httpFetch(const std::string& url, const HttpLimits& limits) {
  if (!startsWith(url, "http://")) return {};
  const Curl* api = curl();
  if (api == nullptr) return {};
  CURL* handle = api->easy_init();
  if (handle == nullptr) return {};
  Body body{{}, limits.maxBody};
  // The same options through the loaded library; the callback's type is spelt out, as no header checks it.
  using Write = std::size_t (*)(char*, std::size_t, std::size_t, void*);
  api->easy_setopt(handle, CURLOPT_URL, url.c_str());
  api->easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
  api->easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  api->easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  api->easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
  api->easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
  api->easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBody));
  api->easy_setopt(handle, CURLOPT_WRITEFUNCTION, static_cast<Write>(collect));
  api->easy_setopt(handle, CURLOPT_WRITEDATA, &body);
  api->easy_setopt(handle, CURLOPT_USERAGENT, "Tresvin");
  const CURLcode rc = api->easy_perform(handle);
  HttpReply reply;
  api->easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
  api->easy_cleanup(handle);
  if (rc == CURLE_OK && !body.tooLarge) reply.body = std::move(body.text);
  return reply;
}

std::optional<std::string> refusalNote(const HttpReply& reply) {
  if (reply.status == 0 || reply.status == 200) return std::nullopt;
  constexpr std::size_t kMaxReason = 200;
  std::string_view reason = reply.body;
  reason = reason.substr(0, std::min(reason.find_first_of("\r\n"), kMaxReason));
  std::string line = "Tresvin: the score server answered " + std::to_string(reply.status);
  if (!reason.empty()) line += ": ";
  // The server's words go to a terminal: no escape sequences from it.
  for (const char c : reason) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  return line;
}

std::string httpGet(const std::string& url, const HttpLimits& limits) {
  HttpReply reply = httpFetch(url, limits);
  if (reply.status != 200) return {};
  return std::move(reply.body);
}

std::string serverBaseUrl() {
  std::string base = TRESVIN_DEFAULT_SERVER_URL;
  if (const char* env = std::getenv("TRESVIN_SERVER_URL"); env && *env) base = env;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string percentEncode(std::string_view value, bool (*keep)(unsigned char)) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char ch : value) {
    if (keep(ch)) {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  return out;
}

std::string percentEncode(std::string_view value) {
  return percentEncode(value, [](unsigned char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
           ch == '.' || ch == '_' || ch == '~';
  });
}

}  // namespace tresvin::net
