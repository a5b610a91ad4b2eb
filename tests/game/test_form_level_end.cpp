// The ends of a level and of a game as the player leaves them: UNDO on a cleared level, a name entry left
// by another button, EXIT and "no" on the Congratulation panel, and the panel of a finished game.
#include <fstream>
#include <sstream>

#include "game_fixture.hpp"

namespace tresvin::testing {

class LevelEnd : public GameTest {
 protected:
  void startGame() {
    start();
    chooseMode(false);
    click("Picture2(2)");
    media.clear();
  }
  void play(int r, int c) {
    auto [x, y] = centre(cellId(r, c));
    app.injectClick(w(), x, y);
    app.runFor(3000);
  }
  // The game ends with a new best: the name box is open on the Congratulation panel.
  void loseWithNewBest() {
    f().score = 5000;
    setBoard({"113"});
    play(0, 0);
    ASSERT_TRUE(visible("Text1"));
  }
  // The game ends without entering the table.
  void loseWithoutNewBest() {
    f().score = 0;
    setBoard({"113"});
    play(0, 0);
    ASSERT_FALSE(f().newBest);
    ASSERT_EQ(shows("Picture7"), "panel/game-over");
  }
  void type(std::string_view text) {
    app.injectText(w(), text);
    app.processPending();
  }
  std::string savedFile() {
    f().saveSCO();
    std::ifstream in(dir / "sou" / "murrix", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(LevelEnd, UndoDoesNothingOnTheYouWinPanel) {
  startGame();
  f().score = 300;
  setBoard({"11"});
  f().moveCount = 36;
  play(0, 0);
  ASSERT_EQ(shows("Picture7"), "panel/you-win");
  ASSERT_EQ(f().score, 300 + 4 + 370);
  click("Picture2(3)");  // UNDO
  app.runFor(2000);
  EXPECT_EQ(f().score, 674);
  EXPECT_EQ(f().A, board::Board{});
  EXPECT_EQ(f().Label1->caption(), "0006741");
  EXPECT_EQ(shows("Picture7"), "panel/you-win");
  // The next level keeps all of it, and UNDO works again there.
  click("Picture7");
  EXPECT_EQ(f().score, 674);
  const board::Board dealt = f().A;
  click("Picture2(3)");
  EXPECT_EQ(f().A, dealt);
  EXPECT_EQ(f().score, 674);
}

// Any button but OK and EXIT leaves the name entry; the new row keeps what was typed, or "Bomb".
TEST_F(LevelEnd, AnAbandonedNameEntryNamesTheNewRow) {
  struct Case {
    int button;
    std::string typed, name;
  };
  const Case cases[] = {{4, "Kim", "Kim"}, {2, "Zoë", "Zoë"}, {3, "", "Bomb"}, {11, "Ana Lu", "Ana Lu"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.button);
    form.reset();
    fs::remove(dir / "sou" / "murrix");
    startGame();
    loseWithNewBest();
    type(k.typed);
    click("Picture2(" + std::to_string(k.button) + ")");
    EXPECT_FALSE(visible("Text1"));
    EXPECT_EQ(f().topName[0], k.name);
    EXPECT_EQ(f().topName[1], "murrix");
    EXPECT_NE(savedFile().find("\r\n 49990 \r\n2024-05-17\r\n" + k.name + "\r\n"), std::string::npos);
  }
}

TEST_F(LevelEnd, EnterInTheNameBoxPressesOk) {
  startGame();
  loseWithNewBest();
  type("Rui");
  app.injectKey(w(), tk::Key::Enter);
  app.processPending();
  EXPECT_EQ(f().topName[0], "Rui");
  EXPECT_FALSE(visible("Text1"));
  EXPECT_EQ(shows("Picture7"), "panel/ready");
  EXPECT_TRUE(visible("Picture8"));
  EXPECT_TRUE(visible("Picture11"));
  EXPECT_TRUE(f().Timer2.enabled());
}

TEST_F(LevelEnd, ExitThenNoGivesBackTheNameBox) {
  startGame();
  loseWithNewBest();
  type("Mia");
  click("Picture2(5)");  // EXIT
  EXPECT_TRUE(visible("Picture9"));
  EXPECT_FALSE(visible("Text1"));
  click("Picture2(7)");  // no
  EXPECT_TRUE(visible("Text1"));
  EXPECT_TRUE(visible("Picture10"));
  EXPECT_EQ(f().Text1->text(), "Mia");
  EXPECT_TRUE(f().Text1->hasFocus());
  type("s");
  click("Picture10");
  EXPECT_EQ(f().topName[0], "Mias");
  EXPECT_TRUE(visible("Picture11"));
}

TEST_F(LevelEnd, ExitThenYesSavesWhatWasTyped) {
  startGame();
  loseWithNewBest();
  type("Leo");
  click("Picture2(5)");
  click("Picture2(6)");  // yes: the file is written
  std::ifstream in(dir / "sou" / "murrix", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_NE(s.str().find("\r\n 49990 \r\n2024-05-17\r\nLeo\r\n"), std::string::npos);
  // The box does not come back on a later "no".
  click("Picture2(5)");
  click("Picture2(7)");
  EXPECT_FALSE(visible("Text1"));
}

// A finished game's panel never deals a level of it, however the game before it ended.
TEST_F(LevelEnd, AFinishedGamesPanelNeverDeals) {
  enum class Before { YouWinThenNewGame, NameEntryDroppedByNewGame };
  for (Before before : {Before::YouWinThenNewGame, Before::NameEntryDroppedByNewGame}) {
    SCOPED_TRACE(static_cast<int>(before));
    form.reset();
    fs::remove(dir / "sou" / "murrix");
    startGame();
    if (before == Before::YouWinThenNewGame) {
      setBoard({"11"});
      play(0, 0);
      ASSERT_TRUE(f().Picture7->enabled());
      click("Picture2(2)");
      click("Picture2(9)");  // yes: a new game
    } else {
      loseWithNewBest();
      type("Ida");
      click("Picture2(2)");  // starts at once: the game is over
    }
    ASSERT_TRUE(f().inGame);
    loseWithoutNewBest();
    EXPECT_FALSE(f().Picture7->enabled());
    const board::Board left = f().A;
    click("Picture7");
    app.runFor(3000);
    EXPECT_EQ(shows("Picture7"), "panel/game-over");
    EXPECT_TRUE(visible("Picture7"));
    EXPECT_EQ(f().A, left);
    EXPECT_FALSE(f().inGame);
  }
}

// Names in other scripts show as letters in the name box and in the ranking row (pictures of both are left in
// TRESVIN_SHOTS, or the temporary folder, to look at).
TEST_F(LevelEnd, NamesInOtherScriptsShowAsLetters) {
  startGame();
  loseWithNewBest();
  auto box = [&] {
    const tk::Pixels p = w().snapshot();
    std::vector<std::uint32_t> out;
    for (int y = 23 + 375; y < 23 + 375 + 29; ++y)
      for (int x = 23 + 81; x < 23 + 81 + 194; ++x) out.push_back(p.argb[static_cast<std::size_t>(y * p.width + x)]);
    return out;
  };
  type("\u91d1\u7f8e");
  app.processPending();
  const auto first = box();
  const char* dirEnv = std::getenv("TRESVIN_SHOTS");
  const fs::path shots = dirEnv ? fs::path(dirEnv) : fs::temp_directory_path();
  w().snapshot().savePng((shots / "cjk-name-box.png").string());
  app.injectKey(w(), tk::Key::Backspace);
  app.injectKey(w(), tk::Key::Backspace);
  type("\ubc15\u6c11");
  const auto second = box();
  EXPECT_NE(first, second);  // boxes would look alike
  app.injectKey(w(), tk::Key::Enter);
  app.processPending();
  app.runFor(2000);
  EXPECT_EQ(f().topName[0], "\ubc15\u6c11");
  w().snapshot().savePng((shots / "cjk-ranking.png").string());
}

}  // namespace tresvin::testing
