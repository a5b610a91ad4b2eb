#include "server/query.hpp"

#include <algorithm>

namespace tresvin::server {

namespace {

int hex_value(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

std::string percent_decode(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char ch = raw[i];
    if (ch == '+') {
      out.push_back(' ');
    } else if (ch == '%' && i + 2 < raw.size() && hex_value(raw[i + 1]) >= 0 && hex_value(raw[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(raw[i + 1]) * 16 + hex_value(raw[i + 2])));
      i += 2;
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string_view query_of(std::string_view target) {
  const auto q = target.find('?');
  return q == std::string_view::npos ? std::string_view{} : target.substr(q + 1);
}

QueryValues parse_query(std::string_view raw, std::initializer_list<std::string_view> keys) {
  // First the raw pieces of each value, joined back where a piece is not a key of its own.
  std::vector<std::pair<std::string, std::string>> raw_values;
  std::size_t start = 0;
  while (start <= raw.size()) {
    auto end = raw.find('&', start);
    if (end == std::string_view::npos) end = raw.size();
    const auto piece = raw.substr(start, end - start);
    const auto eq = piece.find('=');
    const auto key = eq == std::string_view::npos ? std::string() : percent_decode(piece.substr(0, eq));
    if (eq != std::string_view::npos && std::find(keys.begin(), keys.end(), key) != keys.end()) {
      raw_values.emplace_back(key, std::string(piece.substr(eq + 1)));
    } else if (!raw_values.empty()) {
      raw_values.back().second += '&';
      raw_values.back().second += piece;
    }
    if (end == raw.size()) break;
    start = end + 1;
  }
  QueryValues values;
  for (const auto& [key, value] : raw_values) values[key].push_back(percent_decode(value));
  return values;
}

}  // namespace tresvin::server
