// Playing a recorded expert game again with the game's own rules, as the score server does before it ranks a
// score.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/record.hpp"

namespace tresvin::board {

// Bounds that keep a hostile record from tying up whoever replays it.
struct ReplayLimits {
  int maxLevels = 200;
  int maxActions = static_cast<int>(kMaxRecordBytes);
  std::chrono::milliseconds maxTime{1000};
};

struct ReplayResult {
  bool over = false;     // the record replays to Game Over
  std::string reason;    // when it does not: the one-line reason
  std::int32_t score = 0;  // the score at Game Over, after the deduction
  int levelNo = 0;         // levels cleared
  int levels = 0;          // levels dealt
  int moves = 0;           // clicks played
};

// Deals and plays the record from a new game, as the game does: the first level dealt once over the board of
// the record's prior bombs, each next one after a cleared level until it has a move; clicks resolved, the
// removal collapsed and the level settled; UNDO restoring the snapshot. Every click must change something,
// clicks only while a level is played, deals only at the start and after a cleared level, and the record must
// end exactly at Game Over.
ReplayResult replayGame(const GameRecord& record, const ReplayLimits& limits = {});

// The same from the record's base64url text; the reason tells when it cannot be read.
ReplayResult replayText(std::string_view text, const ReplayLimits& limits = {});

}  // namespace tresvin::board
