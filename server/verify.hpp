// Checking a score against the game's record: the server plays the recorded game again with the game's own
// rules and compares the score it ends with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board/replay.hpp"

namespace tresvin::server {

enum class GameVerdict {
  Verified,    // the record plays to Game Over with exactly the submitted score
  Unverified,  // it plays to Game Over, with another score
  Refused,     // it cannot be read, or does not play to Game Over
};

struct GameCheck {
  GameVerdict verdict = GameVerdict::Refused;
  std::string reason;  // one line, for Unverified and Refused
  board::ReplayResult replay;
};

// `record` is the base64url text of the "game" parameter, `score` the submitted (displayed) score.
GameCheck check_game(std::string_view record, std::int32_t score, const board::ReplayLimits& limits = {});

}  // namespace tresvin::server
