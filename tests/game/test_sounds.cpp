#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "board/move.hpp"
#include "flow/blink.hpp"
#include "flow/sounds.hpp"

using namespace tresvin::flow;
namespace board = tresvin::board;

namespace {
// The sound of the click on (r, c) of a board drawn as rows over an empty one, as the game plays it.
std::string soundOfClick(const std::vector<std::string>& rows, int r, int c) {
  board::State s;
  s.A = board::Board::fromRows(rows);
  s.BisA();
  board::MoveResult m;
  board::playClick(s, r, c, &m);
  return moveSound(m);
}
}  // namespace

TEST(Sounds, EachMoveSoundsByWhatTheRulesReport) {
  struct Case {
    std::vector<std::string> rows;
    int r, c;
    const char* sound;
  };
  const Case cases[] = {
      {{"1", "3", "22"}, 0, 0, "/sou/down2.wav"},   // a group of kind 2
      {{"11", "11", "22"}, 1, 0, "/sou/down1.wav"},  // a group of kind 1
      {{"33"}, 0, 1, "/sou/down3.wav"},
      {{"5", "44"}, 0, 0, "/sou/down4.wav"},
      {{"1", "53"}, 0, 0, "/sou/down5.wav"},  // a lone bomb
      {{"5"}, 0, 0, "/sou/down5.wav"},
      {{"4", "13"}, 1, 0, "/sou/error4.wav"},  // a lone bubble
      {{"1", "2"}, 0, 0, "/sou/error2.wav"},
      {{"1"}, 5, 5, ""},  // an empty cell
  };
  for (const Case& k : cases) EXPECT_EQ(soundOfClick(k.rows, k.r, k.c), k.sound) << k.rows.back();
}

TEST(Sounds, ChainSoundsGrowWithTheChain) {
  struct Case {
    int bombs;
    const char* sound;
  };
  for (const Case& k : {Case{2, "/sou/down5.wav"}, Case{5, "/sou/down5.wav"}, Case{6, "/sou/bomb.wav"},
                        Case{12, "/sou/bomb.wav"}, Case{13, "/sou/bigbomb.wav"}}) {
    // A row of touching bombs on a board of bubbles with no two equal neighbours.
    std::vector<std::string> rows(16);
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) rows[static_cast<std::size_t>(r)] += (r + c) % 2 ? '3' : '4';
    for (int c = 0; c < k.bombs; ++c) rows[7][static_cast<std::size_t>(c)] = '5';  // row 8 from the bottom
    EXPECT_EQ(soundOfClick(rows, 8, 0), k.sound) << k.bombs << " bombs";
  }
}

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
