#include "net/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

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

void initOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
}  // namespace

HttpReply httpFetch(const std::string& url, const HttpLimits& limits) {
  if (!startsWith(url, "http://")) return {};
  initOnce();
  CURL* curl = curl_easy_init();
  if (!curl) return {};
  Body body{{}, limits.maxBody};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBody));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tresvin");
  const CURLcode rc = curl_easy_perform(curl);
  HttpReply reply;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_easy_cleanup(curl);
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
