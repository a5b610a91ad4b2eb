// The scale chosen for a screen or asked for, and the keyboard cursor's rules.
#include <gtest/gtest.h>

#include "app/scale_rules.hpp"
#include "display/keyboard.hpp"

using namespace tresvin;
using app::chooseScale;
using app::fittingScale;
using display::Arrow;
using display::KeyAction;
using display::KeyCell;

TEST(Scale, TheLargestWholeScaleWithinEightyFivePercent) {
  struct Case {
    int w, h, scale;
  };
  const Case cases[] = {
      {0, 0, 1},        {640, 480, 1},     {1024, 768, 1},    {1366, 768, 1},
      {1920, 1080, 1},  // 960 rows do not fit in 918
      {1920, 1200, 2},   {2560, 1440, 2},   {2560, 1600, 2},   {3440, 1440, 2},
      {3840, 2160, 3},   {5120, 2880, 5},   {7680, 4320, 7},   {15360, 8640, 8},  // at most 8
      // 3 needs 3 x 640 <= 85 % of 2259 and 3 x 480 <= 85 % of 1695.
      {2258, 1695, 2},   {2259, 1694, 2},   {2259, 1695, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(fittingScale(c.w, c.h), c.scale) << c.w << " x " << c.h;
}

TEST(Scale, AskedForOnTheCommandLineOrInTheEnvironment) {
  struct Case {
    std::vector<std::string_view> args;
    const char* env;
    int scale;
    bool warned;
  };
  const Case cases[] = {
      {{}, nullptr, 2, false},                      // the fitting scale of 2560 x 1600
      {{"--scale", "1"}, nullptr, 1, false},        // today's look
      {{"--scale=3"}, nullptr, 3, false},
      {{}, "1", 1, false},                          // TRESVIN_SCALE for desktop launchers
      {{}, "", 2, false},                           // set but empty: as unset
      {{"--scale", "4"}, "1", 4, false},            // the command line wins
      {{"--scale", "0"}, nullptr, 2, true},         // not usable: the fitting scale, with a warning
      {{"--scale", "9"}, nullptr, 2, true},
      {{"--scale", "2x"}, nullptr, 2, true},
      {{"--scale"}, nullptr, 2, true},
      {{}, "-1", 2, true},
      {{}, " 2", 2, true},
      {{"--other"}, nullptr, 2, false},             // other arguments are left alone
  };
  for (const Case& c : cases) {
    const app::ScaleChoice choice = chooseScale(c.args, c.env, 2560, 1600);
    EXPECT_EQ(choice.scale, c.scale) << (c.args.empty() ? std::string(c.env ? c.env : "-") : std::string(c.args[0]));
    EXPECT_EQ(!choice.warning.empty(), c.warned) << choice.warning;
  }
}

TEST(KeyboardCursor, ArrowsGoToTheNextOccupiedCellAndStopAtTheEdge) {
  // Row 0 is the bottom row. Column 1 is lower than its neighbours: row 2 has a hole there.
  const board::Board A = board::Board::fromRows({"1.3", "123", "123"});
  struct Case {
    KeyCell from;
    Arrow arrow;
    KeyCell to;
  };
  const Case cases[] = {
      {{0, 0}, Arrow::Up, {1, 0}},    {{2, 0}, Arrow::Up, {2, 0}},      // the top: stays
      {{2, 0}, Arrow::Right, {2, 2}},  // over the hole
      {{2, 2}, Arrow::Left, {2, 0}},  {{0, 2}, Arrow::Right, {0, 2}},   // the last column: stays
      {{1, 1}, Arrow::Down, {0, 1}},  {{0, 1}, Arrow::Down, {0, 1}},    {{1, 1}, Arrow::Up, {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display::arrowStep(A, c.from, c.arrow), c.to) << c.from.row << "," << c.from.col;
  }
}

TEST(KeyboardCursor, SettlesOnTheNearestOccupiedCell) {
  const board::Board A = board::Board::fromRows({"1", "12", "123"});
  EXPECT_EQ(display::settle(A, {1, 1}), (KeyCell{1, 1}));   // occupied: stays
  EXPECT_EQ(display::settle(A, {15, 0}), (KeyCell{2, 0}));  // from the top-left corner down its column
  EXPECT_EQ(display::settle(A, {2, 2}), (KeyCell{0, 2}));   // three at two steps: the lowest row
  EXPECT_EQ(display::settle(A, {0, 9}), (KeyCell{0, 2}));
  const board::Board empty;
  EXPECT_EQ(display::settle(empty, {4, 5}), (KeyCell{4, 5}));
}

TEST(KeyboardCursor, WhatTheKeysMean) {
  struct Case {
    int key;
    bool question;
    KeyAction action;
  };
  const Case cases[] = {
      {' ', false, KeyAction::Click},  {13, false, KeyAction::Click},    {8, false, KeyAction::Undo},
      {'u', false, KeyAction::Undo},   {'U', true, KeyAction::Undo},     {'n', false, KeyAction::NewGame},
      {'N', true, KeyAction::No},      {'y', true, KeyAction::Yes},      {'Y', false, KeyAction::None},
      {27, false, KeyAction::None},    {'a', false, KeyAction::None},    {9, false, KeyAction::None},
  };
  for (const Case& c : cases) EXPECT_EQ(display::keyAction(c.key, c.question), c.action) << c.key;
}
