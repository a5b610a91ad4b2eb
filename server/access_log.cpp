#include "server/access_log.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "server/options.hpp"
#include "server/text.hpp"

namespace tresvin::server {

namespace {

std::string to_hex(const unsigned char* data, std::size_t size) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(hex[data[i] >> 4]);
    out.push_back(hex[data[i] & 15]);
  }
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string plain_address(std::string_view address) {
  constexpr std::string_view mapped = "::ffff:";
  if (address.size() > mapped.size() && address.substr(0, mapped.size()) == mapped &&
      address.find('.') != std::string_view::npos) {
    return std::string(address.substr(mapped.size()));
  }
  return std::string(address);
}

std::string client_address(std::string_view peer, const std::vector<std::string>& forwarded_for,
                           const std::vector<std::string>& trusted_proxies) {
  std::string client = plain_address(peer);
  bool trusted = false;
  for (const auto& p : trusted_proxies) trusted = trusted || plain_address(p) == client;
  if (!trusted || forwarded_for.empty()) return client;
  std::string_view last = forwarded_for.back();
  if (const auto comma = last.rfind(','); comma != std::string_view::npos) last = last.substr(comma + 1);
  const std::string named = plain_address(trim(last));
  return is_ip_address(named) ? named : client;
}

void secure_random(unsigned char* out, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = getrandom(out + got, size - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the system's random generator failed");
    }
    got += static_cast<std::size_t>(n);
  }
}

std::string new_entry_key() {
  unsigned char bytes[16];
  secure_random(bytes, sizeof bytes);
  return to_hex(bytes, sizeof bytes);
}

ClientTags::ClientTags() { secure_random(key_.data(), key_.size()); }

ClientTags::ClientTags(const std::array<unsigned char, 32>& key) : key_(key) {}

std::string ClientTags::tag(std::string_view address) const {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
       reinterpret_cast<const unsigned char*>(address.data()), address.size(), mac, &size);
  return to_hex(mac, 6);
}

std::string utc_text(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string access_line(const AccessRecord& r) {
  char took[32];
  std::snprintf(took, sizeof took, "%.3fms", static_cast<double>(r.took.count()) / 1000.0);
  std::string line = utc_text(r.when);
  line += " client=" + r.client_tag + " " + log_safe(r.method, 16) + " " + log_safe(r.path, 200) + " " +
          std::to_string(r.status) + " " + std::to_string(r.bytes) + "B " + took + "\n";
  return line;
}

}  // namespace tresvin::server
