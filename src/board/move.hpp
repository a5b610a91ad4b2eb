// The resolution of one click on a board cell, without drawing or sound: the result says what happened, and
// the game picks the sound and the animation from it.
#pragma once

#include <cstdint>

#include "board/board.hpp"

namespace tresvin::board {

enum class MoveKind {
  Group,       // a group of equal bubbles
  BombChain,   // a bomb touching another bomb
  LoneBomb,    // a bomb with no bomb beside it
  LoneBubble,  // a bubble that cannot be played: nothing changes
};

struct MoveResult {
  MoveKind kind = MoveKind::LoneBubble;
  Cell clicked = kEmpty;        // the code of the clicked cell: a bubble kind 1..4, the bomb 5, or anything else
  bool counted = false;         // the snapshot was taken and moveCount counted
  std::int32_t points = 0;      // added to the score
  int groupCount = 0;           // n of a group
  int chainBombs = 0;           // bombs set off by a chain
  int destroyed = 0;            // cells marked -1

  // The kind whose big face the removal animation shows (1..5), 0 for a click that removes nothing.
  int bigFace() const { return counted ? clicked : 0; }
};

enum class LevelEnd { None, Cleared, Lost };

struct LevelOutcome {
  LevelEnd end = LevelEnd::None;
  int remaining = 0;            // cells left on the board
  std::int32_t deduction = 0;   // subtracted from the score when lost
};

// Points of a chain of `bombs` bombs that destroyed `blasts` other cells: the exact product 10 * bombs * blasts.
std::int32_t bombPoints(int bombs, int blasts);
// The bonus for a cleared level: 10 points per move, clamped to the score's range.
std::int32_t levelBonus(std::int32_t moveCount);

// Decides and applies the click on (r, c): marks the removed cells -1 in s.A, takes the undo snapshot for a
// valid move, adds the points. The caller animates, empties the marks and collapses.
MoveResult resolveClick(State& s, int r, int c);

// After the removal and collapse: is a move left? If not, the level is cleared on an empty board; otherwise
// the game is lost, 5 points per remaining cell are deducted and the snapshot is taken.
LevelOutcome settleMove(State& s);

// The end of a cleared level: the bonus of 10 points per move is added and the move count starts again.
void takeLevelBonus(State& s);

// The whole click without animation: resolve, empty the marks, collapse, settle.
LevelOutcome playClick(State& s, int r, int c, MoveResult* result = nullptr);

}  // namespace tresvin::board
