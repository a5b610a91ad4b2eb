#include <gtest/gtest.h>

#include "display/hover.hpp"

using namespace tresvin::display;

TEST(Hover, InsideIncludesTheRightAndBottomEdges) {
  EXPECT_TRUE(pointerInside(0, 0, 25, 25));
  EXPECT_TRUE(pointerInside(25, 25, 25, 25));
  EXPECT_FALSE(pointerInside(26, 3, 25, 25));
  EXPECT_FALSE(pointerInside(-1, 3, 25, 25));
  EXPECT_FALSE(pointerInside(3, 26, 25, 25));
}

TEST(Hover, StepsOfTheStateTable) {
  struct Case {
    bool inside;
    int button;
    bool showingHover;
    bool setLook;
    Look look;
    bool sound, capture, release;
  };
  const Case cases[] = {
      {true, 0, false, true, Look::Hover, true, true, false},     // entering: hover picture and sound
      {true, 0, true, false, Look::Normal, false, true, false},   // moving inside: nothing new
      {true, 1, false, true, Look::Pressed, false, true, false},  // left button held: pressed, silent
      {true, 1, true, true, Look::Pressed, false, true, false},
      {true, 2, false, true, Look::Hover, true, true, false},    // right button: hover, not pressed
      {true, 3, false, true, Look::Hover, true, true, false},    // several buttons
      {false, 0, true, true, Look::Normal, false, false, true},  // leaving: normal, capture released
      {false, 1, false, true, Look::Normal, false, false, true},
  };
  for (const Case& c : cases) {
    const HoverStep s = hoverStep(c.inside, c.button, c.showingHover, Look::Pressed);
    EXPECT_EQ(s.setLook, c.setLook);
    if (c.setLook) {
      EXPECT_EQ(s.look, c.look);
    }
    EXPECT_EQ(s.sound, c.sound);
    EXPECT_EQ(s.capture, c.capture);
    EXPECT_EQ(s.release, c.release);
  }
  // A cell held with the left button shows its normal picture.
  EXPECT_EQ(hoverStep(true, 1, true, Look::Normal).look, Look::Normal);
}
