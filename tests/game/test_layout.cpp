#include <gtest/gtest.h>

#include <map>
#include <set>

#include "flow/layout.hpp"

using namespace tresvin::flow;

TEST(Layout, EveryControlOnceWithItsPlace) {
  std::set<std::string> ids;
  for (const Element& e : layout()) EXPECT_TRUE(ids.insert(e.id()).second) << e.id();
  // cells, command buttons, title buttons, banners, ranking rows, counters, big faces, switches, single controls
  EXPECT_EQ(ids.size(), 256u + 14 + 3 + 2 + 8 + 5 + 5 + 2 + 18);

  struct Case {
    const char* id;
    const char* parent;
    int x, y, w, h;
    bool visible;
  };
  const Case cases[] = {
      {"Picture3", "Form1", 0, 0, 640, 480, true},          {"Picture4(2)", "Picture3", 164, 410, 349, 44, true},
      {"Image20(1)", "Picture3", 47, 180, 548, 120, false}, {"Picture2(13)", "Form1", 616, 3, 21, 21, true},
      {"Picture2(6)", "Picture9", 47, 314, 89, 52, false},  {"Picture2(8)", "Picture5", 228, 340, 63, 42, false},
      {"Picture11", "Picture8", 36, 208, 41, 14, false},    {"Label4(7)", "Picture8", 96, 375, 0, 16, true},
      {"Picture7", "Form1", 23, 23, 452, 437, true},        {"Text1", "Picture7", 81, 375, 194, 29, false},
      {"Picture2(5)", "Form1", 514, 134, 90, 14, false},    {"Picture1(0)", "Form1", 26, 431, 25, 25, false},
      {"Picture1(255)", "Form1", 446, 26, 25, 25, false},   {"Picture1(17)", "Form1", 54, 404, 25, 25, false},
      {"Label2(3)", "Form1", 536, 290, 40, 16, true},       {"Label1", "Form1", 564, 164, 56, 16, true},
      {"Image4(5)", "Form1", 595, 247, 41, 42, false},      {"WebBrowser2", "Form1", 0, -40, 40, 30, false},
  };
  for (const Case& c : cases) {
    const auto e = element(c.id);
    ASSERT_TRUE(e) << c.id;
    EXPECT_EQ(e->parent, c.parent) << c.id;
    EXPECT_EQ((std::array{e->x, e->y, e->w, e->h}), (std::array{c.x, c.y, c.w, c.h})) << c.id;
    EXPECT_EQ(e->visible, c.visible) << c.id;
  }
  EXPECT_FALSE(element("Picture2(14)"));
}

TEST(Layout, StackingCursorsAndStartingState) {
  // The title screen is in front of everything, the quit panel in front of the new-game, ranking and message
  // panels, and all panels in front of the board cells.
  auto position = [](const char* id) {
    int i = 0;
    for (const Element& e : layout()) {
      if (e.id() == id) return i;
      ++i;
    }
    return -1;
  };
  EXPECT_EQ(position("Picture3"), 0);
  EXPECT_LT(position("Picture9"), position("Picture5"));
  EXPECT_LT(position("Picture5"), position("Picture8"));
  EXPECT_LT(position("Picture8"), position("Picture7"));
  EXPECT_LT(position("Picture7"), position("Picture1(0)"));
  for (const Element& e : layout()) {
    if (e.kind != Kind::PictureBox) {
      EXPECT_FALSE(e.handCursor) << e.id();
      continue;
    }
    const bool plain = e.name == "Picture3" || e.name == "Picture9" || e.name == "Picture5" || e.name == "Picture8";
    EXPECT_EQ(e.handCursor, !plain) << e.id();
  }
  EXPECT_FALSE(element("Picture7")->enabled);
  EXPECT_EQ(element("Picture7")->picture, "panel/ready");
  EXPECT_EQ(element("Picture3")->picture, kTitle);
  EXPECT_EQ(element("Picture4(1)")->picture, "start/1/normal");
  EXPECT_EQ(element("Picture6(0)")->picture, "switch/0/on");
  EXPECT_EQ(element("Image4(3)")->picture, "big-face/3");
  EXPECT_EQ(element("Picture1(3)")->picture, "");
  EXPECT_EQ(element("Label2(0)")->caption, "PASS");
  EXPECT_EQ(element("Label1")->caption, "0000000");
  EXPECT_EQ(element("Text1")->maxLength, 15);
  EXPECT_EQ(element("Label4(0)")->colour, rgb(255, 0, 0));
  EXPECT_EQ(element("Label4(1)")->colour, rgb(240, 0, 0));
  for (int k = 0; k < 14; ++k)
    EXPECT_EQ(element("Picture2(" + std::to_string(k) + ")")->picture, "button/" + std::to_string(k) + "/idle");
}

TEST(Layout, HoldersAndTimers) {
  std::set<std::string> ids;
  for (const Holder& h : holders()) ids.insert(h.id());
  for (const char* id : {"Image1(0)", "Image1(6)", "Image3(5)", "Image14(1)", "Image5(13)", "Image6(12)", "Image7(0)",
                         "Image9(1)", "Image10(0)", "Image16", "Image19", "start0(2)", "start1(0)"})
    EXPECT_TRUE(ids.count(id)) << id;
  EXPECT_FALSE(ids.count("Image3(0)"));
  std::map<std::string, std::string> pictureOf;
  for (const Holder& h : holders()) pictureOf[h.id()] = h.picture;
  EXPECT_EQ(pictureOf["Image7(12)"], "button/12/pressed");
  EXPECT_EQ(pictureOf["Image14(2)"], "cell-pop/2");
  EXPECT_EQ(pictureOf["Image3(5)"], "cell-hover/5");
  EXPECT_EQ(pictureOf["Image1(6)"], "cell/6");
  EXPECT_EQ(pictureOf["Image10(1)"], "switch/1/off");
  EXPECT_EQ(pictureOf["start1(0)"], "start/0/lit");
  EXPECT_EQ(pictureOf["Image16"], "ok/released");
  EXPECT_EQ(pictureOf["Image19"], "send/pressed");
  EXPECT_EQ(element("Image11")->picture, "panel/game-over");
  EXPECT_EQ(element("Image20(1)")->picture, "banner/1");
  EXPECT_EQ(ids.size(), 42u + 7 + 10 + 4 + 4 + 6);
  const auto t = timers();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].intervalMs, 1);
  EXPECT_EQ(t[1].intervalMs, 80);
  EXPECT_EQ(t[2].intervalMs, 3000);
  EXPECT_EQ(t[3].intervalMs, 1000);
  for (const TimerSpec& s : t) EXPECT_FALSE(s.enabled);
}
