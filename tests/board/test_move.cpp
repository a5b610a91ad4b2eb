#include <gtest/gtest.h>

#include <ostream>

#include "board/move.hpp"
#include "board/rules.hpp"

using namespace tresvin::board;

namespace {
// A full board of bubbles in a pattern with no two equal neighbours (3 and 4 alternate), so that only what a
// test draws in can be played.
State checkered() {
  State s;
  for (int r = 0; r <= N; ++r)
    for (int c = 0; c <= N; ++c) s.A(r, c) = static_cast<Cell>(3 + (r + c) % 2);
  s.BisA();
  return s;
}
}  // namespace

struct ClickCase {
  const char* name;
  std::vector<std::string> rows;  // drawn over an empty board
  int r, c;
  MoveKind kind;
  std::int32_t points;
  Cell clicked;
  int bigFace;
  LevelEnd end;
  std::int32_t scoreAfter;  // starting from 100
};

void PrintTo(const ClickCase& k, std::ostream* os) { *os << k.name; }

class Click : public ::testing::TestWithParam<ClickCase> {};

TEST_P(Click, Resolves) {
  const ClickCase& k = GetParam();
  State s;
  s.A = Board::fromRows(k.rows);
  s.score = 100;
  s.BisA();
  MoveResult m;
  const LevelOutcome o = playClick(s, k.r, k.c, &m);
  EXPECT_EQ(m.kind, k.kind);
  EXPECT_EQ(m.points, k.points);
  EXPECT_EQ(m.clicked, k.clicked);
  EXPECT_EQ(m.bigFace(), k.bigFace);
  EXPECT_EQ(o.end, k.end);
  EXPECT_EQ(s.score, k.scoreAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Click,
    ::testing::Values(
        ClickCase{"PairOfKind2", {"1", "3", "22"}, 0, 0, MoveKind::Group, 4, 2, 2, LevelEnd::Lost,
                  100 + 4 - 5 * 2},
        ClickCase{"Square", {"11", "11", "22"}, 1, 0, MoveKind::Group, 25, 1, 1, LevelEnd::None,
                  125},
        ClickCase{"LoneBombInCorner", {"1", "53"}, 0, 0, MoveKind::LoneBomb, 20, kBomb, 5,
                  LevelEnd::Cleared, 120},
        ClickCase{"LastBomb", {"5"}, 0, 0, MoveKind::LoneBomb, 0, kBomb, 5, LevelEnd::Cleared, 100},
        ClickCase{"LoneBubble", {"4", "13"}, 1, 0, MoveKind::LoneBubble, 0, 4, 0, LevelEnd::Lost,
                  100 - 15},
        ClickCase{"LastGroupClears", {"33"}, 0, 1, MoveKind::Group, 4, 3, 3, LevelEnd::Cleared,
                  104},
        ClickCase{"OnlyALoneBombLeftIsNotLost", {"5", "44"}, 0, 0, MoveKind::Group, 4, 4, 4,
                  LevelEnd::None, 104},
        ClickCase{"LoneBubblesAndABombAreNotLost", {"12", "35", "44"}, 0, 0, MoveKind::Group, 4, 4,
                  4, LevelEnd::None, 104}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Click, TwoBombsInAFullBoard) {
  State s = checkered();
  s.A(5, 5) = s.A(5, 6) = kBomb;
  s.BisA();
  MoveResult m;
  playClick(s, 5, 5, &m);
  EXPECT_EQ(m.kind, MoveKind::BombChain);
  EXPECT_EQ(m.points, 200);
  EXPECT_EQ(m.clicked, kBomb);
  EXPECT_EQ(m.chainBombs, 2);
  EXPECT_EQ(m.bigFace(), 5);
  EXPECT_EQ(m.destroyed, 12);
  EXPECT_EQ(s.moveCount, 1);
}

TEST(Click, ChainReportsItsBombs) {
  for (const int bombs : {5, 6, 12, 13}) {
    State s = checkered();
    for (int c = 0; c < bombs; ++c) s.A(8, c) = kBomb;  // a row of touching bombs
    s.BisA();
    MoveResult m;
    playClick(s, 8, 0, &m);
    EXPECT_EQ(s.bombCount, bombs);
    EXPECT_EQ(m.chainBombs, bombs);
    // Every bomb of the row has a partner, so the chain clears rows 7 to 9 from column 0 to the column
    // beside the last bomb.
    EXPECT_EQ(s.blastCount, 3 * (bombs + 1) - bombs);
    EXPECT_EQ(m.points, 10 * bombs * s.blastCount);
  }
}

TEST(Click, LoneBubbleKeepsSnapshotAndMoveCount) {
  State s;
  s.A = Board::fromRows({"4...", "11..", "2333"});
  s.score = 7;
  s.BisA();
  playClick(s, 1, 0, nullptr);  // the pair of 1s
  EXPECT_EQ(s.score, 11);
  const Board snapshot = s.B;
  EXPECT_EQ(snapshot, Board::fromRows({"4...", "11..", "2333"}));
  const LevelOutcome o = playClick(s, 1, 0, nullptr);  // the 4 fell onto row 1: a lone bubble now
  (void)o;
  EXPECT_EQ(s.moveCount, 1);
  EXPECT_EQ(s.B, snapshot);
  EXPECT_EQ(s.scoreSnap, 7);
}

TEST(Click, TwelveCellsLeftAndNoMoveDeducts60AndSnapshots) {
  State s = checkered();
  // Leave 12 lone cells plus one pair to play.
  s.A = Board::fromRows({"343434", "434343", "11"});
  s.score = 500;
  s.BisA();
  const LevelOutcome o = playClick(s, 0, 0, nullptr);
  EXPECT_EQ(o.end, LevelEnd::Lost);
  EXPECT_EQ(o.remaining, 12);
  EXPECT_EQ(o.deduction, 60);
  EXPECT_EQ(s.score, 500 + 4 - 60);
  EXPECT_EQ(s.scoreSnap, s.score);
  EXPECT_EQ(s.B, s.A);
}

TEST(Click, UndoAfterABombMoveRestoresEverything) {
  State s = checkered();
  s.A(0, 0) = s.A(0, 1) = kBomb;
  s.A(15, 14) = s.A(15, 15) = kBomb;  // a move left afterwards, so the game goes on
  s.score = 30;
  s.BisA();
  const State before = s;
  ASSERT_EQ(playClick(s, 0, 1, nullptr).end, LevelEnd::None);
  ASSERT_NE(s.A, before.A);
  s.AisB();
  EXPECT_EQ(s.A, before.A);
  EXPECT_EQ(s.score, 30);
  EXPECT_EQ(s.moveCount, 1) << "an undone move still counts";
}

TEST(Points, ExactAndNeverOverflowing) {
  EXPECT_EQ(bombPoints(15, 220), 33000);   // past the 16-bit limit
  EXPECT_EQ(bombPoints(25, 132), 33000);
  EXPECT_EQ(bombPoints(256, 256), 655360);
  EXPECT_EQ(levelBonus(40000), 400000);
  EXPECT_EQ(levelBonus(2147483647), 2147483647);
}
