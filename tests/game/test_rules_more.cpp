#include <gtest/gtest.h>

#include "app/intro_rules.hpp"
#include "flow/blink.hpp"

using namespace tresvin;

TEST(Intro, VideoStandsInTheMiddle) {
  EXPECT_EQ(app::videoPlace(1024, 768), (app::Point{192, 144}));
  EXPECT_EQ(app::videoPlace(1920, 1080), (app::Point{640, 300}));
  EXPECT_EQ(app::videoPlace(641, 481), (app::Point{0, 0}));
  EXPECT_EQ(app::videoPlace(639, 479), (app::Point{-1, -1}));
}

TEST(Intro, WhichEventsEndIt) {
  using app::IntroEvent;
  struct Case {
    IntroEvent event;
    bool skipAllowed;
    int key;
    bool end, restore, enable;
  };
  const Case cases[] = {
      {IntroEvent::EndOfStream, false, 0, true, false, false},
      {IntroEvent::EndOfStream, true, 0, true, false, false},
      {IntroEvent::FormClick, false, 0, false, false, false},
      {IntroEvent::FormClick, true, 0, true, true, true},
      {IntroEvent::FormDblClick, false, 0, false, false, false},
      {IntroEvent::FormDblClick, true, 0, true, true, false},
      {IntroEvent::FormKey, true, 27, true, false, false},
      {IntroEvent::FormKey, true, 'a', false, false, false},
      {IntroEvent::FormKey, false, 27, false, false, false},
      {IntroEvent::PlayerClick, true, 0, false, false, false},
      {IntroEvent::PlayerDblClick, true, 0, true, false, false},
      {IntroEvent::PlayerDblClick, false, 0, false, false, false},
      {IntroEvent::PlayerKey, true, 'a', true, false, false},
      {IntroEvent::PlayerKey, false, 27, false, false, false},
  };
  for (const Case& c : cases) {
    const app::IntroAction a = app::introAction(c.event, c.skipAllowed, c.key);
    EXPECT_EQ(a.endIntro, c.end) << static_cast<int>(c.event) << " " << c.skipAllowed;
    EXPECT_EQ(a.restoreGame, c.restore) << static_cast<int>(c.event);
    EXPECT_EQ(a.enableGame, c.enable) << static_cast<int>(c.event);
  }
}

TEST(Blink, RankingRowColoursCycle) {
  using flow::rgb;
  EXPECT_EQ(flow::nextRowColour(rgb(255, 0, 0)), rgb(0, 255, 0));
  EXPECT_EQ(flow::nextRowColour(rgb(0, 255, 0)), rgb(0, 0, 255));
  EXPECT_EQ(flow::nextRowColour(rgb(0, 0, 255)), rgb(255, 0, 0));
  EXPECT_EQ(flow::nextRowColour(rgb(240, 0, 0)), rgb(0, 255, 0));
}
