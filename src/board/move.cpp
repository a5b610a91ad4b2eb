#include "board/move.hpp"

#include <limits>

#include "board/rules.hpp"

namespace tresvin::board {

namespace {
int countMarked(const Board& a) {
  int n = 0;
  for (const auto& row : a.cells)
    for (Cell v : row) n += v == kMarked;
  return n;
}

void countMove(State& s) {
  if (s.moveCount < std::numeric_limits<std::int32_t>::max()) ++s.moveCount;
  s.BisA();
}
}  // namespace

std::int32_t bombPoints(int bombs, int blasts) {
  // At most 256 cells on the board, so the product stays far inside 32 bits once it is formed that wide.
  return clampToInt32(std::int64_t{10} * bombs * blasts);
}

std::int32_t levelBonus(std::int32_t moveCount) { return clampToInt32(std::int64_t{10} * moveCount); }

MoveResult resolveClick(State& s, int r, int c) {
  MoveResult m;
  const Cell code = s.A(r, c);
  m.clicked = code;
  if (oneOK(s.A, r, c)) {
    countMove(s);
    m.counted = true;
    if (code == kBomb) {
      m.kind = MoveKind::BombChain;
      s.bombCount = 0;
      s.blastCount = 0;
      BooM(s, r, c);
      m.chainBombs = s.bombCount;
      m.points = bombPoints(s.bombCount, s.blastCount);
    } else {
      m.kind = MoveKind::Group;
      m.groupCount = markGroup(s.A, r, c);
      m.points = clampToInt32(std::int64_t{m.groupCount} * m.groupCount);
    }
  } else if (code == kBomb) {
    countMove(s);
    m.counted = true;
    m.kind = MoveKind::LoneBomb;
    m.points = 10 * loneBomb(s.A, r, c);
  } else {
    m.kind = MoveKind::LoneBubble;
    return m;
  }
  m.destroyed = countMarked(s.A);
  s.score = addPoints(s.score, m.points);
  return m;
}

LevelOutcome settleMove(State& s) {
  LevelOutcome o;
  if (areOK(s.A)) return o;
  o.remaining = s.A.occupied();
  if (o.remaining == 0) {
    o.end = LevelEnd::Cleared;
    return o;
  }
  o.end = LevelEnd::Lost;
  o.deduction = 5 * o.remaining;
  s.score = addPoints(s.score, -std::int64_t{o.deduction});
  s.BisA();
  return o;
}

void takeLevelBonus(State& s) {
  s.score = addPoints(s.score, levelBonus(s.moveCount));
  s.moveCount = 0;
}

LevelOutcome playClick(State& s, int r, int c, MoveResult* result) {
  MoveResult m = resolveClick(s, r, c);
  if (m.counted) {
    moveOne(s.A, kEmpty);
    MoveSpace(s.A);
  }
  if (result) *result = m;
  return settleMove(s);
}

}  // namespace tresvin::board
