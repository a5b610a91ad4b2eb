// The command line of tresvin-server.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tresvin::server {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8765;  // 0 lets the system choose; the start-up line tells which
  std::string database;  // empty: default_database()
  std::string contact;
  int rate_limit = 10;  // submissions a minute per client address; 0 turns the limit off
  int threads = 32;     // worker threads, each serving one connection at a time
  // Peers whose X-Forwarded-For names the client (a reverse proxy on the same machine, say).
  std::vector<std::string> trusted_proxies;
  // Rank only results whose game record the server replayed to their score; refuse the others.
  bool verified_only = false;
  bool help = false;
};

struct OptionsCheck {
  std::optional<Options> options;
  std::string error;
};

// Reads the arguments after the program name; "--name value" and "--name=value" are both accepted.
OptionsCheck parse_options(const std::vector<std::string_view>& args);

// "HOST:PORT" or "[IPv6]:PORT" into host and port.
bool parse_listen(std::string_view text, std::string& host, int& port);

// A numeric IPv4 or IPv6 address.
bool is_ip_address(const std::string& text);

std::string usage();

}  // namespace tresvin::server
