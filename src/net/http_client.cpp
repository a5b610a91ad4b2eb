#include "net/http_client.hpp"

#include <curl/curl.h>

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

std::string httpGet(const std::string& url, const HttpLimits& limits) {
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
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK || status != 200 || body.tooLarge) return {};
  return std::move(body.text);
}

std::string serverBaseUrl() {
  std::string base = TRESVIN_DEFAULT_SERVER_URL;
  if (const char* env = std::getenv("TRESVIN_SERVER_URL"); env && *env) base = env;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string percentEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char ch : value) {
    const bool unreserved = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                            ch == '-' || ch == '.' || ch == '_' || ch == '~';
    if (unreserved) {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  return out;
}

std::string resetUrl(const std::string& base) { return base + "/Tresvin/reset.php"; }

std::string submitUrl(const std::string& base, std::int32_t score, std::string_view name, std::string_view address,
                      std::string_view game) {
  std::string url = base + "/Tresvin/submit-score.php?score=" + std::to_string(score) + "&name=" +
                    percentEncode(name) + "&address=" + percentEncode(address);
  if (!game.empty()) url += "&game=" + percentEncode(game);
  return url;
}

std::string rankingUrl(const std::string& base, std::string_view key) {
  return base + "/Tresvin/internet-score-ranking.php?mc=" + percentEncode(key);
}

std::string rankingUrl(const std::string& base) { return base + "/Tresvin/internet-score-ranking.php"; }

std::optional<SubmitReply> parseSubmitReply(std::string_view reply) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!reply.empty() && space(reply.front())) reply.remove_prefix(1);
  while (!reply.empty() && space(reply.back())) reply.remove_suffix(1);
  const std::size_t hash = reply.find('#');
  if (hash == std::string_view::npos) return std::nullopt;
  const std::string_view rank = reply.substr(0, hash);
  if (rank.empty() || rank.size() > 10) return std::nullopt;
  for (char c : rank)
    if (c < '0' || c > '9') return std::nullopt;
  return SubmitReply{std::string(rank), std::string(reply.substr(hash + 1))};
}

}  // namespace tresvin::net
