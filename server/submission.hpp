// Checking the values of a score submission and of a ranking request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/query.hpp"

namespace tresvin::server {

inline constexpr std::size_t max_name_chars = 32;
inline constexpr std::size_t max_address_chars = 100;

struct Submission {
  std::int32_t score = 0;
  std::string name;
  std::string address;
  std::optional<std::string> game;  // the game's record (base64url), when the game sent one
};

// A submission, or the one-line reason why the query is refused.
struct SubmissionCheck {
  std::optional<Submission> submission;
  std::string reason;
};

// Reads "score", "name" and "address" from the raw query: the score is decimal digits with a value from 0 to
// 2147483647, the name 1 to 32 characters and the address up to 100, both valid UTF-8 without control
// characters; each must be given exactly once. "game", the game's record, may be given once, as 1 to
// board::kMaxRecordChars base64url characters; what it holds is checked by check_game.
SubmissionCheck check_submission(std::string_view raw_query);

// The score of a submission: decimal digits only, 0 to 2147483647.
std::optional<std::int32_t> parse_score(std::string_view text);

// The entry key asked for by a ranking request ("mc"), in lower case, when it has the form of a key (32 hex
// digits); anything else asks for the plain ranking.
std::optional<std::string> ranking_key(std::string_view raw_query);

}  // namespace tresvin::server
