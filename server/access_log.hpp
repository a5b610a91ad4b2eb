// Who a request came from, and the access log line written for it.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tresvin::server {

// An IPv4 address seen through an IPv6 socket ("::ffff:1.2.3.4") as plain IPv4; others unchanged.
std::string plain_address(std::string_view address);

// The client's address: the peer itself, or, when the peer is one of the trusted proxies, the last address in
// its X-Forwarded-For headers (the one that proxy saw), provided that is a valid address.
std::string client_address(std::string_view peer, const std::vector<std::string>& forwarded_for,
                           const std::vector<std::string>& trusted_proxies);

// Stands for a client address in the log: a keyed hash whose key is drawn at start and never written, so
// that lines of one client can be told apart from others' without the address itself being in the log.
class ClientTags {
 public:
  ClientTags();  // draws a fresh key
  explicit ClientTags(const std::array<unsigned char, 32>& key);
  std::string tag(std::string_view address) const;  // 12 hex digits

 private:
  std::array<unsigned char, 32> key_;
};

struct AccessRecord {
  std::chrono::system_clock::time_point when;
  std::string client_tag;
  std::string_view method;
  std::string_view path;  // without the query: it carries names, addresses and keys
  int status = 0;
  std::size_t bytes = 0;
  std::chrono::microseconds took{0};
};

// A moment as the log writes it: 2024-05-01T12:00:00Z.
std::string utc_text(std::chrono::system_clock::time_point when);

// One line, ending in a newline: time (UTC), client tag, method, path, status, body bytes, time taken.
std::string access_line(const AccessRecord& r);

// Fills `out` with bytes from the system's secure generator; throws std::runtime_error when it cannot.
void secure_random(unsigned char* out, std::size_t size);

// A new entry key: 128 random bits as 32 lower-case hex digits.
std::string new_entry_key();

}  // namespace tresvin::server
