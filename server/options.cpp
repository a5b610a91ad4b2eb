#include "server/options.hpp"

#include <arpa/inet.h>

#include <charconv>

namespace tresvin::server {

namespace {

bool parse_int(std::string_view text, int min, int max, int& out) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max) return false;
  out = value;
  return true;
}

}  // namespace

bool is_ip_address(const std::string& text) {
  unsigned char buf[16];
  return inet_pton(AF_INET, text.c_str(), buf) == 1 || inet_pton(AF_INET6, text.c_str(), buf) == 1;
}

bool parse_listen(std::string_view text, std::string& host, int& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  std::string_view h = text.substr(0, colon);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') {
    h = h.substr(1, h.size() - 2);
  } else if (h.find(':') != std::string_view::npos) {
    return false;  // an IPv6 address needs its brackets
  }
  int p = 0;
  if (h.empty() || !parse_int(text.substr(colon + 1), 0, 65535, p)) return false;
  host = std::string(h);
  port = p;
  return true;
}

std::string usage() {
  return R"(Usage: tresvin-server [OPTION]...
The Tresvin score server and web site.

  --listen HOST:PORT     address to listen on (default 127.0.0.1:8765; [::1]:PORT for IPv6;
                         port 0 picks a free port)
  --database DB          sqlite:PATH, or a PostgreSQL connection string such as
                         "host=/run/postgresql dbname=tresvin" or postgresql://user@host/db
                         (default sqlite: in $XDG_DATA_HOME/tresvin, else ~/.local/share/tresvin);
                         keep passwords out of it: libpq reads ~/.pgpass or $PGPASSFILE
  --contact TEXT         e-mail or web address shown on /contact-us.html
  --rate-limit N         submissions a minute per client address (default 10, 0 = no limit)
  --threads N            worker threads that answer requests (default 32); idle and slow
                         connections wait without one
  --trusted-proxy ADDR   a reverse proxy whose X-Forwarded-For header names the client
                         (may be given more than once)
  --verified-only        rank only verified results (the game's record replayed to the
                         score) and refuse the others
  --help                 show this help and exit
)";
}

OptionsCheck parse_options(const std::vector<std::string_view>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> value;
    if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name == "--help" || name == "-h") {
      o.help = true;
      continue;
    }
    if (name == "--verified-only") {
      if (value) return {std::nullopt, "--verified-only takes no value"};
      o.verified_only = true;
      continue;
    }
    const bool known = name == "--listen" || name == "--database" || name == "--contact" ||
                       name == "--rate-limit" || name == "--threads" || name == "--trusted-proxy";
    if (!known) return {std::nullopt, "unknown option: " + std::string(name)};
    if (!value) {
      if (i + 1 >= args.size()) return {std::nullopt, std::string(name) + " needs a value"};
      value = args[++i];
    }
    const std::string v(*value);
    if (name == "--listen") {
      if (!parse_listen(v, o.host, o.port)) return {std::nullopt, "--listen wants HOST:PORT, not " + v};
    } else if (name == "--database") {
      if (v.empty() || v == "sqlite:") return {std::nullopt, "--database needs a value"};
      o.database = v;
    } else if (name == "--contact") {
      o.contact = v;
    } else if (name == "--rate-limit") {
      if (!parse_int(v, 0, 1000000, o.rate_limit)) return {std::nullopt, "--rate-limit wants a number from 0"};
    } else if (name == "--threads") {
      if (!parse_int(v, 1, 1024, o.threads)) return {std::nullopt, "--threads wants a number from 1 to 1024"};
    } else {
      if (!is_ip_address(v)) return {std::nullopt, "--trusted-proxy wants an IP address, not " + v};
      o.trusted_proxies.push_back(v);
    }
  }
  return {o, {}};
}

}  // namespace tresvin::server
