#include <gtest/gtest.h>

#include "display/score_display.hpp"

using namespace tresvin::display;

TEST(ScoreDisplay, TargetIsTheScoreFollowedByTheLevelDigit) {
  struct Case {
    std::int32_t score;
    int levelNo;
    std::int64_t target;
    const char* caption;
  };
  const Case cases[] = {
      {0, 0, 0, "0000000"},
      {1234, 2, 12342, "0012342"},
      {1234, 12, 12342, "0012342"},
      {1234567, 0, 12345670, "2345670"},  // a million and more: the last seven digits
      {-60, 3, -603, "-000603"},          // a negative score: minus sign, then its digits
      {-1234567, 1, -12345671, "-345671"},
      {2147483647, 9, 21474836479, "4836479"},
      {-2147483647 - 1, 0, -21474836480, "-836480"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scoreDigitsWithLevel(c.score, c.levelNo), c.target) << c.score;
    EXPECT_EQ(scoreCaption(c.target), c.caption) << c.score;
    EXPECT_EQ(scoreCaption(c.target).size(), 7u);
  }
}

TEST(ScoreDisplay, CounterCaptions) {
  EXPECT_EQ(counterCaption(0), "PASS");
  EXPECT_EQ(counterCaption(4), "4");
  EXPECT_EQ(counterCaption(256), "256");
}

// Counts the ticks that change the display from `from` to `to`, checking that the last shown value is `to`.
static int ticksToReach(std::int64_t from, std::int64_t to) {
  int ticks = 0;
  std::int64_t shown = from;
  while (auto next = countUpTick(shown, to)) {
    shown = *next;
    ++ticks;
    if (ticks > 100000) break;
  }
  EXPECT_EQ(shown, to);
  return ticks;
}

TEST(ScoreDisplay, CountUpStepsByTheGap) {
  EXPECT_EQ(countUpStep(2001), 1000);
  EXPECT_EQ(countUpStep(2000), 100);
  EXPECT_EQ(countUpStep(201), 100);
  EXPECT_EQ(countUpStep(200), 10);
  EXPECT_EQ(countUpStep(21), 10);
  EXPECT_EQ(countUpStep(20), 1);
  EXPECT_EQ(countUpStep(1), 1);
  EXPECT_EQ(ticksToReach(0, 3001), 31);  // 2 x 1000, 9 x 100, 9 x 10, 11 x 1
  EXPECT_EQ(ticksToReach(0, 2000), 56);  // 18 x 100, 18 x 10, 20 x 1
  EXPECT_EQ(ticksToReach(100, 115), 15);
  EXPECT_EQ(ticksToReach(0, 21), 12);  // one step of 10, eleven of 1
}

TEST(ScoreDisplay, CountUpAlwaysEndsOnItsTarget) {
  // A target beyond seven digits and one across zero still end exactly on the target.
  EXPECT_GT(ticksToReach(9999990, 10000005), 0);
  EXPECT_GT(ticksToReach(-603, 40), 0);
  // A display above its target drops to it in one tick, then stops.
  EXPECT_EQ(countUpTick(500, 20), 20);
  EXPECT_EQ(countUpTick(20, 20), std::nullopt);
  EXPECT_EQ(countUpTick(0, -603), -603);
}
