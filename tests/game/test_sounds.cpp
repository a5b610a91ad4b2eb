#include <gtest/gtest.h>

#include <array>

#include "flow/blink.hpp"
#include "flow/sounds.hpp"

using namespace tresvin::flow;

TEST(Sounds, ChoicesOfTheSoundTable) {
  EXPECT_EQ(gameOverSound(true), "/sou/clear.wav");
  EXPECT_EQ(gameOverSound(false), "/sou/gameover.wav");
  EXPECT_EQ(gameMusic(3), "/sou/back3.mid");
  EXPECT_EQ(musicNumber(0.0), 5);
  EXPECT_EQ(musicNumber(0.19999), 5);
  EXPECT_EQ(musicNumber(0.2), 4);
  EXPECT_EQ(musicNumber(0.99999), 1);
  std::array<int, 6> seen{};
  for (int i = 0; i < 1000; ++i) ++seen[static_cast<std::size_t>(musicNumber(i / 1000.0))];
  EXPECT_EQ(seen[0], 0);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(seen[static_cast<std::size_t>(k)], 200);
}

TEST(Blink, CellIntervalAndFrames) {
  EXPECT_EQ(blinkCell(0.0), 255);
  EXPECT_EQ(blinkCell(0.99999), 0);
  EXPECT_EQ(blinkInterval(0.0), 4000);
  EXPECT_EQ(blinkInterval(0.99999), 1001);
  int total = 0;
  for (const BlinkFrame& f : kBlinkFrames) total += f.holdMs;
  EXPECT_EQ(total, 350);
  EXPECT_EQ(kBlinkFrames.back().look, BlinkLook::Normal);
}
