#include <gtest/gtest.h>

#include "board/deal.hpp"
#include "board/rules.hpp"

using namespace tresvin::board;

TEST(Roll, ValueMapping) {
  // u in [0,1): v = range - floor(u * range), then 6.. wrap onto the four kinds.
  struct Case {
    double u;
    bool beginner;
    Cell v;
  };
  for (const Case& k : {Case{0.0, true, 4}, Case{0.5, true, 5}, Case{0.999, true, 1}, Case{1.5 / 9, true, 3},
                        Case{0.0, false, 4}, Case{0.999, false, 1}, Case{12.5 / 17, false, 5},
                        Case{16.5 / 17, false, 1}, Case{10.5 / 17, false, 2}})
    EXPECT_EQ(rollValue(k.u, k.beginner), k.v) << "u=" << k.u << " beginner=" << k.beginner;
}

TEST(Roll, EveryValueOfTheRangeMapsToOneToFive) {
  for (bool beginner : {true, false}) {
    const int range = beginner ? 9 : 17;
    std::array<int, 6> hits{};
    for (int i = 0; i < range; ++i) ++hits[static_cast<std::size_t>(rollValue((i + 0.5) / range, beginner))];
    EXPECT_EQ(hits[0], 0);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(hits[static_cast<std::size_t>(k)], beginner ? 2 : 4);
    EXPECT_EQ(hits[5], 1);
  }
}

namespace {
bool bombsTouch(const Board& a) {
  for (int r = 0; r <= N; ++r)
    for (int c = 0; c <= N; ++c)
      if (a(r, c) == kBomb && ((r < N && a(r + 1, c) == kBomb) || (c < N && a(r, c + 1) == kBomb))) return true;
  return false;
}
}  // namespace

TEST(Deal, LevelsAreFullAndBombSharesAreRight) {
  for (bool beginner : {true, false}) {
    Random rng(beginner ? 7 : 11);
    long bombs = 0, cells = 0;
    bool anyTouch = false, anyDiagonal = false;
    for (int level = 0; level < 400; ++level) {
      Board a;
      for (int p = 0; p < kDealPasses; ++p) dealPass(a, beginner, rng);
      for (int r = 0; r <= N; ++r)
        for (int c = 0; c <= N; ++c) {
          ASSERT_GE(a(r, c), 1);
          ASSERT_LE(a(r, c), 5);
          bombs += a(r, c) == kBomb;
          ++cells;
          if (r < N && c < N && a(r, c) == kBomb && a(r + 1, c + 1) == kBomb) anyDiagonal = true;
        }
      anyTouch = anyTouch || bombsTouch(a);
    }
    const double share = static_cast<double>(bombs) / static_cast<double>(cells);
    if (beginner) {
      EXPECT_NEAR(share, 1.0 / 9, 0.005);
      EXPECT_TRUE(anyTouch) << "beginner bombs may touch";
    } else {
      // A bomb beside a bomb is rolled again, about one in five of them on a dealt board: the share sits
      // below 1/17.
      EXPECT_GT(share, 0.040);
      EXPECT_LT(share, 1.0 / 17);
      EXPECT_FALSE(anyTouch) << "expert bombs never touch orthogonally";
      EXPECT_TRUE(anyDiagonal);
    }
  }
}

TEST(Deal, ExpertRerollSeesCellsAboveAndRightFromBeforeThePass) {
  // Every cell above row 0 holds a bomb before the pass, so row 0 can never take a bomb in it: each cell of
  // row 0 sees the old bomb above it.
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    Random rng(seed);
    Board a;
    for (int r = 1; r <= N; ++r)
      for (int c = 0; c <= N; ++c) a(r, c) = kBomb;
    dealPass(a, false, rng);
    for (int c = 0; c <= N; ++c) ASSERT_NE(a(0, c), kBomb) << "seed " << seed;
    EXPECT_FALSE(bombsTouch(a));
  }
}

TEST(Random, SeededGeneratorsRepeatAndReseedNeverDoes) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) {
    const double u = a.uniform();
    EXPECT_EQ(u, b.uniform());
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
  }
  // Two reseeds within one clock tick must not replay the same draws.
  Random c(5);
  c.reseed();
  const double first = c.uniform();
  c.reseed();
  const double second = c.uniform();
  EXPECT_NE(first, second);
  Random d1, d2;
  EXPECT_NE(d1.uniform(), d2.uniform());
}

TEST(Random, ReproducibleGeneratorsReplayAcrossReseeds) {
  Random a = Random::reproducible(9), b = Random::reproducible(9);
  for (int i = 0; i < 20; ++i) {
    a.reseed();
    b.reseed();
    const double u = a.uniform();
    EXPECT_EQ(u, b.uniform());
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
  }
  // A reseed still moves on: the draw after it is not the one that came before it.
  Random c = Random::reproducible(9);
  const double first = c.uniform();
  Random d = Random::reproducible(9);
  d.reseed();
  EXPECT_NE(first, d.uniform());
}
