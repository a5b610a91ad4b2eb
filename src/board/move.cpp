#include "board/move.hpp"

#include <algorithm>
#include <limits>

#include "board/rules.hpp"

namespace tresvin::board {

namespace {
std::int32_t clampToScore(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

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
  return clampToScore(std::int64_t{10} * bombs * blasts);
}

std::int32_t levelBonus(std::int32_t moveCount) { return clampToScore(std::int64_t{10} * moveCount); }

MoveResult resolveClick(State& s, int r, int c) {
  MoveResult m;
  const Cell code = s.A(r, c);
  if (oneOK(s.A, r, c)) {
    countMove(s);
    m.counted = true;
    if (code == kBomb) {
      m.kind = MoveKind::BombChain;
      s.bombCount = 0;
      s.blastCount = 0;
      BooM(s, r, c);
      m.points = bombPoints(s.bombCount, s.blastCount);
      m.sound = s.bombCount < 6 ? "/sou/down5.wav" : s.bombCount <= 12 ? "/sou/bomb.wav" : "/sou/bigbomb.wav";
      m.bigFace = 5;
    } else {
      m.kind = MoveKind::Group;
      m.groupCount = markGroup(s.A, r, c);
      m.points = clampToScore(std::int64_t{m.groupCount} * m.groupCount);
      m.sound = "/sou/down" + std::to_string(code) + ".wav";
      m.bigFace = code;
    }
  } else if (code == kBomb) {
    countMove(s);
    m.counted = true;
    m.kind = MoveKind::LoneBomb;
    m.points = 10 * loneBomb(s.A, r, c);
    m.sound = "/sou/down5.wav";
    m.bigFace = 5;
  } else {
    m.kind = MoveKind::LoneBubble;
    if (isBubble(code)) m.sound = "/sou/error" + std::to_string(code) + ".wav";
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
