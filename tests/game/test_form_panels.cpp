// The quit and new-game panels, RANKING and ABOUT in every face, the button visuals, the sound switches and
// the best-score file.
#include <fstream>
#include <sstream>

#include "game_fixture.hpp"

namespace tresvin::testing {

class Panels : public GameTest {
 protected:
  void onGameScreen() {
    start();
    chooseMode(false);
  }
};

TEST_F(Panels, QuitNoLeavesEverythingAsItWas) {
  onGameScreen();
  click("Picture2(2)");
  const board::Board before = f().A;
  const auto music0 = f().midFile;
  click("Picture2(5)");
  EXPECT_TRUE(visible("Picture9"));
  EXPECT_TRUE(visible("Picture2(6)"));
  EXPECT_TRUE(visible("Picture2(7)"));
  click("Picture2(7)");
  EXPECT_FALSE(visible("Picture9"));
  EXPECT_FALSE(visible("Picture2(6)"));
  EXPECT_FALSE(visible("Picture2(7)"));
  EXPECT_TRUE(f().inGame);
  EXPECT_EQ(f().A, before);
  EXPECT_EQ(f().midFile, music0);
}

TEST_F(Panels, QuitYesSavesAndReturnsToTheTitle) {
  start();
  moveToWindow(40, 40);  // the title music starts
  chooseMode(false);
  click("Picture2(2)");
  click("Picture2(4)");  // the ranking is open too
  media.clear();
  click("Picture2(5)");
  click("Picture2(6)");
  EXPECT_TRUE(fs::exists(dir / "sou" / "murrix"));
  ASSERT_FALSE(media.commands.empty());
  EXPECT_TRUE(media.commands.back().starts_with("Stop mid"));
  EXPECT_FALSE(f().Timer4.enabled());
  EXPECT_FALSE(f().inGame);
  EXPECT_TRUE(visible("Picture3"));
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(visible("Picture4(" + std::to_string(k) + ")"));
  EXPECT_EQ(shows("Picture4(0)"), "start/0/normal");
  EXPECT_FALSE(visible("Picture9"));
  EXPECT_FALSE(visible("Picture8"));
  EXPECT_FALSE(visible("Picture5"));
  for (int i = 0; i < 256; ++i) EXPECT_FALSE(f().Picture1(i).visible());
  EXPECT_TRUE(visible("Picture7"));
  EXPECT_EQ(shows("Picture7"), "panel/ready");
  EXPECT_FALSE(f().Picture7->enabled());
  // The answer buttons stay shown inside the hidden quit panel.
  EXPECT_TRUE(f().Picture2(6).visible());
  EXPECT_TRUE(f().Picture2(7).visible());
  EXPECT_FALSE(f().musicWait);  // the title music does not start again by itself
  // The title screen works again: choose a mode, NEW GAME starts at once.
  chooseMode(true);
  click("Picture2(2)");
  EXPECT_TRUE(f().inGame);
}

TEST_F(Panels, NewGameAsksWhileAGameRuns) {
  onGameScreen();
  click("Picture2(2)");
  f().score = 77;
  f().levelNo = 2;
  const board::Board before = f().A;
  click("Picture2(2)");
  EXPECT_TRUE(visible("Picture5"));
  EXPECT_TRUE(visible("Picture2(8)"));
  EXPECT_TRUE(visible("Picture2(9)"));
  click("Picture2(8)");  // no
  EXPECT_FALSE(visible("Picture5"));
  EXPECT_FALSE(visible("Picture2(9)"));
  EXPECT_EQ(f().A, before);
  EXPECT_EQ(f().score, 77);
  click("Picture2(2)");
  media.clear();
  click("Picture2(9)");  // yes: a fresh game at once
  EXPECT_FALSE(visible("Picture5"));
  EXPECT_TRUE(f().inGame);
  EXPECT_EQ(f().score, 0);
  EXPECT_EQ(f().levelNo, 0);
  EXPECT_NE(f().A, before);
  EXPECT_EQ(music().size(), 1u);
}

TEST_F(Panels, ExitOnEveryScreenShowsTheQuitPanel) {
  onGameScreen();
  click("Picture2(5)");  // on the Ready screen
  EXPECT_TRUE(visible("Picture9"));
  click("Picture2(7)");
  EXPECT_EQ(shows("Picture7"), "panel/ready");
}

TEST_F(Panels, RankingAndAboutFaces) {
  onGameScreen();
  auto face = [&] {
    if (!visible("Picture8")) return std::string("closed");
    return std::string(visible("Image15") ? "about" : "ranking");
  };
  click("Picture2(4)");
  EXPECT_EQ(face(), "ranking");
  EXPECT_TRUE(visible("Picture2(12)"));
  EXPECT_EQ(f().Label4(0).caption(), "1.     murrix     0018000 2024-05-17");
  EXPECT_EQ(f().Label4(7).caption(), "8.     murrix     0002000 2024-05-17");
  click("Picture2(4)");
  EXPECT_EQ(face(), "closed");
  EXPECT_FALSE(visible("Picture2(12)"));
  click("Picture2(11)");
  EXPECT_EQ(face(), "about");
  EXPECT_FALSE(visible("Picture2(12)"));
  click("Picture2(4)");
  EXPECT_EQ(face(), "ranking");
  click("Picture2(11)");
  EXPECT_EQ(face(), "about");
  click("Picture2(11)");
  EXPECT_EQ(face(), "closed");
  EXPECT_FALSE(visible("Image15"));
  // A click on the About picture hides only the panel; the next RANKING opens the rows.
  click("Picture2(11)");
  click("Image15");
  EXPECT_EQ(face(), "closed");
  EXPECT_TRUE(visible("Image15"));
  click("Picture2(4)");
  EXPECT_EQ(face(), "ranking");
  // A click on an entry does nothing; one on the panel's background closes it.
  click("Label4(3)");
  EXPECT_EQ(face(), "ranking");
  moveToWindow(300, 400);
  app.injectClick(w(), 300, 420);
  app.processPending();
  EXPECT_EQ(face(), "closed");
  EXPECT_FALSE(visible("Picture2(12)"));
  // NEW GAME hides the panel.
  click("Picture2(11)");
  click("Picture2(2)");
  EXPECT_EQ(face(), "closed");
}

TEST_F(Panels, EveryButtonClosesTheNameBox) {
  onGameScreen();
  f().Text1->setVisible(true);
  f().Text1->setText("half a na");
  f().Picture10->setVisible(true);
  click("Picture2(3)");
  EXPECT_FALSE(visible("Text1"));
  EXPECT_EQ(f().Text1->text(), "");
  EXPECT_FALSE(visible("Picture10"));
}

TEST_F(Panels, ButtonVisuals) {
  onGameScreen();
  media.clear();
  moveTo("Picture2(3)");
  EXPECT_EQ(shows("Picture2(3)"), "button/3/hover");
  EXPECT_EQ(effects(), std::vector<std::string>{"/sou/po.wav"});
  moveTo("Picture2(3)", 2, 1);
  EXPECT_EQ(effects().size(), 1u);
  auto [x, y] = centre("Picture2(3)");
  app.injectMouseDown(w(), x, y, 1);
  app.processPending();
  EXPECT_EQ(shows("Picture2(3)"), "button/3/pressed");
  app.injectMouseMove(w(), x + 200, y);  // dragged off: idle, capture released
  app.processPending();
  EXPECT_EQ(shows("Picture2(3)"), "button/3/idle");
  app.injectMouseMove(w(), x, y);  // back on with the button held: pressed again
  app.processPending();
  EXPECT_EQ(shows("Picture2(3)"), "button/3/pressed");
  app.injectMouseUp(w(), x, y, 1);
  app.processPending();
  EXPECT_EQ(shows("Picture2(3)"), "button/3/idle");
  media.clear();
  moveTo("Picture2(3)", 1, 1);  // the next movement brings the hover picture and its sound back
  EXPECT_EQ(shows("Picture2(3)"), "button/3/hover");
  EXPECT_EQ(effects(), std::vector<std::string>{"/sou/po.wav"});
  // Straight to the neighbouring button: the old one falls back to idle.
  moveTo("Picture2(2)");
  EXPECT_EQ(shows("Picture2(3)"), "button/3/idle");
  moveTo("Picture2(2)", 1, 0);
  EXPECT_EQ(shows("Picture2(2)"), "button/2/hover");
}

TEST_F(Panels, MusicAndBgmSwitches) {
  onGameScreen();
  click("Picture2(2)");
  media.clear();
  click("Picture6(0)");
  EXPECT_EQ(shows("Picture6(0)"), "switch/0/off");
  EXPECT_FALSE(f().musicOn);
  EXPECT_FALSE(f().Timer3.enabled());
  ASSERT_FALSE(media.commands.empty());
  EXPECT_TRUE(media.commands.back().starts_with("Stop mid"));
  // With the music off, the next game changes the file but plays nothing.
  f().inGame = false;
  media.clear();
  click("Picture2(2)");
  EXPECT_TRUE(music().empty());
  click("Picture6(0)");
  EXPECT_EQ(shows("Picture6(0)"), "switch/0/on");
  EXPECT_TRUE(f().Timer3.enabled());
  EXPECT_EQ(music(), std::vector<std::string>{f().midFile.substr(dir.string().size())});
  // BGM off: no event makes a sound, the music plays on.
  click("Picture6(1)");
  EXPECT_EQ(shows("Picture6(1)"), "switch/1/off");
  EXPECT_FALSE(f().soundOn);
  media.clear();
  f().inGame = false;
  click("Picture2(2)");
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(music().size(), 1u);
  click("Picture6(1)");
  EXPECT_TRUE(f().soundOn);
}

TEST_F(Panels, MusicWatchRestartsAnEndedTrack) {
  onGameScreen();
  f().Picture3_MouseMove(0, 0, 5, 5);  // as the first movement over the title would
  media.clear();
  media.length = "5000";
  media.position = "1200";
  app.runFor(3000);
  EXPECT_TRUE(music().empty());  // still playing
  media.position = "5000";
  app.runFor(3000);
  EXPECT_EQ(music().size(), 1u);
}

TEST_F(Panels, SaveThenLoadGivesTheSameTable) {
  onGameScreen();
  f().topScore[2] = 12500;
  f().topName[2] = "Zoë";
  click("Picture2(5)");
  click("Picture2(6)");
  std::ifstream in(dir / "sou" / "murrix", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(text.str().starts_with("murrix\r\n 18000 \r\n2024-05-17\r\nmurrix\r\n 15000 \r\n"));
  const scores::BestScores saved = f();
  form.reset();
  start();
  EXPECT_EQ(static_cast<const scores::BestScores&>(f()).topScore, saved.topScore);
  EXPECT_EQ(f().topName, saved.topName);
  EXPECT_EQ(f().topDate, saved.topDate);
  EXPECT_EQ(f().Label3->caption(), "0018000");
}

TEST_F(Panels, ACloseRequestKeepsTheScoresAndEnds) {
  onGameScreen();
  f().topScore[7] = 2500;
  w().onClose();
  EXPECT_TRUE(ended);
  std::ifstream in(dir / "sou" / "murrix", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\r\n 2500 \r\n"), std::string::npos);
}

TEST_F(Panels, FirstScoreZeroGivesTheDefaultTable) {
  {
    std::ofstream out(dir / "sou" / "murrix", std::ios::binary);
    out << "murrix\r\n 0 \r\n2020-01-01\r\nnobody\r\n";
  }
  start();
  EXPECT_EQ(f().topScore[0], 18000);
  EXPECT_EQ(f().topName[0], "murrix");
  EXPECT_EQ(f().Label3->caption(), "0018000");
}

TEST_F(Panels, ATableFromTheFileShowsItsBest) {
  {
    std::ofstream out(dir / "sou" / "murrix", std::ios::binary);
    out << "murrix\r\n 123456789 \r\n2020-01-02\r\nAda\r\n";
  }
  start();
  EXPECT_EQ(f().topScore[0], 123456789);
  EXPECT_EQ(f().Label3->caption(), "3456789");
  EXPECT_EQ(f().topName[0], "Ada");
  EXPECT_EQ(f().topScore[1], 0);  // rows the file cannot supply stay empty
}

}  // namespace tresvin::testing
