#include "server/submission.hpp"

#include <algorithm>
#include <cctype>

#include "board/record.hpp"
#include "server/text.hpp"

namespace tresvin::server {

std::optional<std::int32_t> parse_score(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
    if (value > 2147483647) return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

namespace {

// Empty when the value is acceptable, else the reason.
std::string check_text(std::string_view what, const std::string& value, std::size_t min_chars,
                       std::size_t max_chars) {
  const auto chars = decode_utf8(value);
  if (!chars) return std::string(what) + " is not valid UTF-8";
  if (std::any_of(chars->begin(), chars->end(), is_control)) {
    return std::string(what) + " contains a control character";
  }
  if (chars->size() < min_chars || chars->size() > max_chars) {
    return std::string(what) + " must be " + (min_chars > 0 ? std::to_string(min_chars) + " to " : "up to ") +
           std::to_string(max_chars) + " characters";
  }
  return {};
}

}  // namespace

SubmissionCheck check_submission(std::string_view raw_query) {
  const auto values = parse_query(raw_query, {"score", "name", "address", "game"});
  for (std::string_view key : {"score", "name", "address"}) {
    const auto it = values.find(key);
    if (it == values.end()) return {std::nullopt, "missing parameter: " + std::string(key)};
    if (it->second.size() > 1) return {std::nullopt, "repeated parameter: " + std::string(key)};
  }
  Submission s;
  const auto& score = values.find("score")->second.front();
  const auto parsed = parse_score(score);
  if (!parsed) {
    const bool digits = !score.empty() && std::all_of(score.begin(), score.end(), [](char ch) {
      return ch >= '0' && ch <= '9';
    });
    return {std::nullopt, digits ? "score must be at most 2147483647" : "score must be decimal digits"};
  }
  s.score = *parsed;
  s.name = values.find("name")->second.front();
  s.address = values.find("address")->second.front();
  if (auto why = check_text("name", s.name, 1, max_name_chars); !why.empty()) return {std::nullopt, why};
  if (auto why = check_text("address", s.address, 0, max_address_chars); !why.empty()) {
    return {std::nullopt, why};
  }
  if (const auto it = values.find("game"); it != values.end()) {
    if (it->second.size() > 1) return {std::nullopt, "repeated parameter: game"};
    const std::string& game = it->second.front();
    if (game.empty()) return {std::nullopt, "the game record is empty"};
    if (game.size() > board::kMaxRecordChars) {
      return {std::nullopt, "the game record is longer than " + std::to_string(board::kMaxRecordChars) +
                                " characters"};
    }
    s.game = game;
  }
  return {std::move(s), {}};
}

std::optional<std::string> ranking_key(std::string_view raw_query) {
  const auto values = parse_query(raw_query, {"mc"});
  const auto it = values.find("mc");
  if (it == values.end() || it->second.size() != 1) return std::nullopt;
  std::string key = it->second.front();
  if (key.size() != 32) return std::nullopt;
  for (char& ch : key) {
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  return key;
}

}  // namespace tresvin::server
