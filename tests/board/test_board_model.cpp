#include <gtest/gtest.h>

#include "board/board.hpp"

using namespace tresvin::board;

TEST(BoardText, RowsAreReadTopFirstAndRowZeroIsTheBottom) {
  Board b = Board::fromRows({"12", "5x", "a*"});
  EXPECT_EQ(b(2, 0), 1);
  EXPECT_EQ(b(2, 1), 2);
  EXPECT_EQ(b(1, 0), 5);
  EXPECT_EQ(b(1, 1), kMarked);
  EXPECT_EQ(b(0, 0), -11);
  EXPECT_EQ(b(0, 1), kSparkle);
  EXPECT_EQ(b(3, 0), kEmpty);
  EXPECT_EQ(Board::fromRows(b.toRows()), b);
  EXPECT_EQ(b.occupied(), 6);
}

TEST(Undo, SnapshotRestoresBoardAndScoreOnly) {
  State s;
  s.A = Board::fromRows({"1122"});
  s.score = 40;
  s.BisA();
  s.A(0, 0) = 0;
  s.score = 99;
  s.moveCount = 3;
  s.AisB();
  EXPECT_EQ(s.A, Board::fromRows({"1122"}));
  EXPECT_EQ(s.score, 40);
  EXPECT_EQ(s.moveCount, 3);
  s.AisB();  // undo twice restores the same snapshot
  EXPECT_EQ(s.score, 40);
}

TEST(Score, AddPointsNeverLeavesThe32BitRange) {
  EXPECT_EQ(addPoints(10, 5), 15);
  EXPECT_EQ(addPoints(10, -60), -50);
  EXPECT_EQ(addPoints(2147483600, 1000), 2147483647);
  EXPECT_EQ(addPoints(-2147483600, -1000), -2147483647 - 1);
}
