#include <gtest/gtest.h>

#include <ostream>

#include "board/rules.hpp"

using namespace tresvin::board;

namespace {
// Finds the first cell (top row first) holding ch in the drawing.
std::pair<int, int> find(const Board& b, Cell v) {
  for (int r = N; r >= 0; --r)
    for (int c = 0; c <= N; ++c)
      if (b(r, c) == v) return {r, c};
  return {-1, -1};
}
}  // namespace

struct GroupCase {
  const char* name;
  std::vector<std::string> rows;  // '1' is the group, clicked at its top-left cell; other cells are '3'/'.'
  int n;
  int marked;
};

void PrintTo(const GroupCase& k, std::ostream* os) { *os << k.name; }

class GroupCount : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupCount, CountIsOnePlusAdjacentPairs) {
  const GroupCase& g = GetParam();
  Board b = Board::fromRows(g.rows);
  auto [r, c] = find(b, 1);
  Board before = b;
  EXPECT_EQ(markGroup(b, r, c), g.n);
  int marked = 0;
  for (int rr = 0; rr <= N; ++rr)
    for (int cc = 0; cc <= N; ++cc) {
      if (b(rr, cc) == kMarked) {
        ++marked;
        EXPECT_EQ(before(rr, cc), 1);
      } else {
        EXPECT_EQ(b(rr, cc), before(rr, cc));
      }
    }
  EXPECT_EQ(marked, g.marked);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, GroupCount,
    ::testing::Values(GroupCase{"Pair", {"11"}, 2, 2}, GroupCase{"LineOfFive", {"11111"}, 5, 5},
                      GroupCase{"LOfThree", {"1.", "11"}, 3, 3}, GroupCase{"Square2x2", {"11", "11"}, 5, 4},
                      GroupCase{"Block2x3", {"111", "111"}, 8, 6},
                      GroupCase{"Block3x3", {"111", "111", "111"}, 13, 9},
                      GroupCase{"RingOfEight", {"111", "131", "111"}, 9, 8},
                      GroupCase{"DiagonalNotMarked", {"11.", "1.1"}, 3, 3},
                      GroupCase{"SnakeAcrossBoard", {"1111111111111111", "3333333333333331", "1111111111111111"},
                                33, 33}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(GroupCount, SameWhicheverCellIsClicked) {
  const Board start = Board::fromRows({"1113", "1311", "1111"});
  int expected = -1;
  for (int r = 0; r <= 2; ++r)
    for (int c = 0; c <= 3; ++c) {
      if (start(r, c) != 1) continue;
      Board b = start;
      const int n = markGroup(b, r, c);
      if (expected < 0) expected = n;
      EXPECT_EQ(n, expected) << "clicked " << r << "," << c;
    }
  EXPECT_EQ(expected, 1 + 11);  // 10 cells and 11 adjacent pairs: two closed loops
}

// Only a bubble has a group: other cells (and places off the board) mark nothing and count 0.
TEST(GroupCountGuard, CellsThatAreNotBubblesMarkNothing) {
  Board b = Board::fromRows({
      "55.",
      "112",
  });
  b(0, 2) = kMarked;  // a cell of a move under way, with a marked neighbour beside it
  b(0, 3) = kMarked;
  const Board before = b;
  const std::pair<int, int> places[] = {{1, 0}, {1, 2}, {0, 2}, {5, 5}, {-1, 0}, {0, 16}, {16, 3}};
  for (auto [r, c] : places) {
    EXPECT_EQ(markGroup(b, r, c), 0) << r << "," << c;
    EXPECT_EQ(b, before) << r << "," << c;
  }
}

TEST(MoveTest, OneOK) {
  const Board b = Board::fromRows({
      "5.5.",
      ".5.1",
      "..22",
  });
  EXPECT_FALSE(oneOK(b, 2, 1)) << "empty cell with empty neighbours";
  EXPECT_FALSE(oneOK(b, 1, 3)) << "lone bubble";
  EXPECT_TRUE(oneOK(b, 0, 2));
  EXPECT_FALSE(oneOK(b, 1, 1)) << "bombs touching only diagonally";
  const Board pair = Board::fromRows({"55"});
  EXPECT_TRUE(oneOK(pair, 0, 0));
}

TEST(MoveTest, AreOK) {
  EXPECT_FALSE(areOK(Board{}));
  EXPECT_FALSE(areOK(Board::fromRows({"1234", "2341"})));
  EXPECT_TRUE(areOK(Board::fromRows({"1234", "2345"}))) << "any bomb is a move";
  EXPECT_TRUE(areOK(Board::fromRows({"1234", "2344"})));
}

TEST(Census, CountsEachKind) {
  const Board b = Board::fromRows({"1122x", "5555."});
  EXPECT_EQ(census(b), (Census{2, 2, 0, 0, 4}));
}

struct CollapseCase {
  const char* name;
  std::vector<std::string> before, after;
};

void PrintTo(const CollapseCase& k, std::ostream* os) { *os << k.name; }

class Collapse : public ::testing::TestWithParam<CollapseCase> {};

TEST_P(Collapse, CellsFallAndColumnsClose) {
  Board b = Board::fromRows(GetParam().before);
  MoveSpace(b);
  EXPECT_EQ(b.toString(), Board::fromRows(GetParam().after).toString());
}

INSTANTIATE_TEST_SUITE_P(Cases, Collapse,
                         ::testing::Values(
                             CollapseCase{"GapClosesInOrder", {"4", "3", ".", ".", "2", ".", "1"},
                                          {"4", "3", "2", "1"}},
                             CollapseCase{"EmptyColumnBetween", {"1.2", "1.3"}, {"12", "13"}},
                             CollapseCase{"SeveralEmptyColumns", {"1..2.3", "1..4.3"}, {"123", "143"}},
                             CollapseCase{"EmptyColumnsAtRightStay", {"12", "34"}, {"12", "34"}},
                             CollapseCase{"FallThenClose", {".2", ".3", "..", ".."}, {"2", "3"}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Collapse, FullBoardUnchanged) {
  Board b;
  for (int r = 0; r <= N; ++r)
    for (int c = 0; c <= N; ++c) b(r, c) = static_cast<Cell>(1 + (r + c) % 5);
  const Board before = b;
  MoveSpace(b);
  EXPECT_EQ(b, before);
}

TEST(Collapse, MoveOneRewritesOnlyNegativeCodes) {
  Board b = Board::fromRows({"1x2", "a*5"});
  moveOne(b, kSparkle);
  EXPECT_EQ(b, Board::fromRows({"1*2", "**5"}));
  moveOne(b, kEmpty);
  EXPECT_EQ(b, Board::fromRows({"1.2", "..5"}));
  const Board clean = b;
  moveOne(b, kEmpty);
  EXPECT_EQ(b, clean);
}

// Bomb chains: a board full of bubbles except the listed bombs; the first bomb is clicked.
struct ChainCase {
  const char* name;
  std::vector<std::pair<int, int>> bombs;
  int bombCount, blastCount;
};

void PrintTo(const ChainCase& k, std::ostream* os) { *os << k.name; }

class Chain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(Chain, TalliesAndMarks) {
  const ChainCase& k = GetParam();
  State s;
  for (int r = 0; r <= N; ++r)
    for (int c = 0; c <= N; ++c) s.A(r, c) = static_cast<Cell>(1 + (r * 3 + c) % 4);
  for (auto [r, c] : k.bombs) s.A(r, c) = kBomb;
  s.BisA();
  BooM(s, k.bombs[0].first, k.bombs[0].second);
  EXPECT_EQ(s.bombCount, k.bombCount);
  EXPECT_EQ(s.blastCount, k.blastCount);
  int marked = 0;
  for (const auto& row : s.A.cells)
    for (Cell v : row) marked += v == kMarked;
  EXPECT_EQ(marked, k.bombCount + k.blastCount);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Chain,
    ::testing::Values(ChainCase{"Pair", {{5, 5}, {5, 6}}, 2, 10}, ChainCase{"CornerPair", {{0, 0}, {0, 1}}, 2, 4},
                      ChainCase{"DiagonalThird", {{5, 5}, {5, 6}, {6, 7}}, 3, 11},
                      ChainCase{"TwoPairs", {{5, 5}, {5, 6}, {6, 7}, {7, 7}}, 4, 16},
                      ChainCase{"RowOfThree", {{5, 5}, {5, 6}, {5, 7}}, 3, 12},
                      ChainCase{"TwoAwayNotSetOff", {{5, 5}, {5, 6}, {5, 9}}, 2, 10}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Chain, PairBlastsItsThreeByFourBlock) {
  State s;
  for (auto& row : s.A.cells) row.fill(1);
  s.A(5, 5) = s.A(5, 6) = kBomb;
  s.BisA();
  BooM(s, 5, 5);
  for (int r = 0; r <= N; ++r)
    for (int c = 0; c <= N; ++c) {
      const bool inBlock = r >= 4 && r <= 6 && c >= 4 && c <= 7;
      EXPECT_EQ(s.A(r, c) == kMarked, inBlock) << r << "," << c;
    }
}

TEST(Chain, PairTestReadsThePreMoveBoard) {
  // The pair test asks the snapshot, not the live board, where the partner is already marked. The snapshot is
  // changed here so that before the move (5,5) had a bomb below it and (5,6) had none beside it: (5,5) blasts
  // diagonally, (5,6) does not. Asking the live board instead would give neither a diagonal blast.
  State s;
  for (auto& row : s.A.cells) row.fill(1);
  s.A(5, 5) = s.A(5, 6) = kBomb;
  s.BisA();
  s.B(5, 5) = 1;
  s.B(4, 5) = kBomb;
  BooM(s, 5, 5);
  EXPECT_EQ(s.bombCount, 2);
  // (5,5): 3 orthogonal; (5,6): 3 orthogonal; then (5,5)'s diagonals (4,4) and (6,4) (the other two are taken).
  EXPECT_EQ(s.blastCount, 8);
  EXPECT_EQ(s.A(4, 7), 1);
  EXPECT_EQ(s.A(4, 4), kMarked);
}
