// A game from NEW GAME on: dealing, moves with their points, sounds and animation frames, undo, level end,
// the score display and the idle blink.
#include <algorithm>

#include "board/rules.hpp"
#include "game_fixture.hpp"

namespace tresvin::testing {

using board::Board;
using board::Cell;

class Play : public GameTest {
 protected:
  // Title screen passed, expert mode chosen, a game started.
  void startGame(bool beginner = false) {
    start();
    chooseMode(beginner);
    click("Picture2(2)");
    media.clear();
  }
  // Injects a click on the cell and lets `ms` of the clock pass; `checks` run at given times after the click.
  void playCell(int r, int c, std::int64_t ms = 2000, std::vector<std::pair<int, std::function<void()>>> checks = {}) {
    const std::int64_t t0 = app.now();
    for (auto& [dt, fn] : checks) app.at(t0 + dt, fn);
    auto [x, y] = centre(cellId(r, c));
    app.injectClick(w(), x, y);
    app.runFor(ms);
  }
};

TEST_F(Play, NewGameDealsTwentyOnePasses) {
  start();
  chooseMode(false);
  moveTo("Picture2(2)");  // the button's hover sound comes first
  media.clear();
  click("Picture2(2)");
  EXPECT_TRUE(f().inGame);
  EXPECT_EQ(f().levelNo, 0);
  EXPECT_EQ(f().score, 0);
  EXPECT_EQ(f().moveCount, 0);
  const auto fx = effects();
  EXPECT_EQ(std::count(fx.begin(), fx.end(), "/sou/po.wav"), 21);
  ASSERT_EQ(music().size(), 1u);
  EXPECT_TRUE(music()[0].starts_with("/sou/back") && music()[0].size() == std::string("/sou/back1.mid").size())
      << music()[0];
  EXPECT_EQ(f().midFile, dir.string() + music()[0]);
  EXPECT_TRUE(f().Timer4.enabled());
  EXPECT_FALSE(visible("Picture7"));
  EXPECT_EQ(f().B, f().A);
  int counted = 0;
  for (int k = 0; k < 5; ++k) counted += f().Label2(k).caption() == "PASS" ? 0 : std::stoi(f().Label2(k).caption());
  EXPECT_EQ(counted, 256);
  for (int i = 0; i < 256; ++i) {
    const Cell code = f().A(board::rowOf(i), board::colOf(i));
    ASSERT_TRUE(code >= 1 && code <= 5);
    EXPECT_TRUE(f().Picture1(i).visible());
    EXPECT_EQ(shows(f().Picture1(i)), "cell/" + std::to_string(code));
  }
  // Expert mode: no two bombs touch orthogonally.
  for (int r = 0; r <= board::N; ++r)
    for (int c = 0; c < board::N; ++c) EXPECT_FALSE(f().A(r, c) == 5 && f().A(r, c + 1) == 5);
  EXPECT_EQ(f().Label1->caption(), "0000000");
}

TEST_F(Play, TheDealShowsEveryPassWithGrowingPauses) {
  start();
  chooseMode(true);
  std::vector<Board> seen;
  const std::int64_t t0 = app.now();
  // Pass p ends its pause at 10 * (0 + 1 + ... + p) ms; just before that the board shows pass p.
  for (int p = 1; p <= 20; ++p) app.at(t0 + 5 * p * (p + 1) - 1, [&] { seen.push_back(f().A); });
  auto [x, y] = centre("Picture2(2)");
  app.injectClick(w(), x, y);
  app.runFor(3000);
  ASSERT_EQ(seen.size(), 20u);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]) << i;
  EXPECT_EQ(seen.back(), f().A);
}

TEST_F(Play, GroupMoveWithPointsSoundAndFrames) {
  startGame();
  setBoard({"1133", "2214"});
  const int before = f().moveCount;
  std::vector<std::string> frames;
  bool disabled = false, bigFace = false;
  auto frame = [&] { frames.push_back(f().Picture1(0).visible() ? shows(f().Picture1(0)) : "hidden"); };
  playCell(0, 0, 2000,
           {{10,
             [&] {
               frame();
               disabled = !f().Picture1(3).enabled();
               bigFace = f().Image4(2).visible();
             }},
            {50, frame},
            {120, frame},
            {200, frame}});
  EXPECT_EQ(frames, (std::vector<std::string>{"cell/0", "cell-pop/2", "cell/6", "hidden"}));
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(bigFace);
  EXPECT_FALSE(f().Image4(2).visible());
  EXPECT_EQ(f().score, 4);
  EXPECT_EQ(f().moveCount, before + 1);
  EXPECT_EQ(effects(), std::vector<std::string>{"/sou/down2.wav"});
  EXPECT_EQ(f().A, Board::fromRows({"..33", "1114"}));
  EXPECT_EQ(f().B, Board::fromRows({"1133", "2214"}));
  EXPECT_EQ(shows(cellId(0, 0)), "cell/1");
  EXPECT_FALSE(visible(cellId(1, 0)));
  EXPECT_TRUE(f().Picture1(0).enabled());
  EXPECT_EQ(f().Label2(0).caption(), "3");
  EXPECT_EQ(f().Label2(1).caption(), "PASS");
  EXPECT_EQ(f().Label1->caption(), "0000040");  // counted up after the move
}

TEST_F(Play, BombChainBlastsItsNeighbourhood) {
  startGame();
  Board b;
  for (int r = 0; r <= board::N; ++r)
    for (int c = 0; c <= board::N; ++c) b(r, c) = static_cast<Cell>(1 + (c % 4));
  b(5, 5) = b(5, 6) = 5;
  f().A = b;
  f().BisA();
  f().showA();
  app.processPending();
  std::vector<std::string> popFrames;
  playCell(5, 5, 2000, {{50, [&] {
                           for (int r = 4; r <= 6; ++r)
                             for (int c = 4; c <= 7; ++c) popFrames.push_back(shows(cellId(r, c)));
                           popFrames.push_back(f().Image4(5).visible() ? "big bomb" : "");
                         }}});
  EXPECT_EQ(std::count(popFrames.begin(), popFrames.end(), "cell-pop/5"), 12);
  EXPECT_EQ(popFrames.back(), "big bomb");
  EXPECT_EQ(f().score, 200);  // 10 x 2 bombs x 10 cells
  EXPECT_EQ(effects(), std::vector<std::string>{"/sou/down5.wav"});
  EXPECT_EQ(f().A.occupied(), 256 - 12);
}

TEST_F(Play, LongChainsSoundBigger) {
  startGame();
  Board b = Board::fromRows({"1111111111111111", "1555555111111111", "1111111111111111"});
  f().A = b;
  f().BisA();
  f().showA();
  playCell(1, 1);
  EXPECT_EQ(effects(), std::vector<std::string>{"/sou/bomb.wav"});
}

TEST_F(Play, LoneBombAndLoneBubble) {
  startGame();
  setBoard({"2", "5133"});
  playCell(0, 0);
  EXPECT_EQ(f().score, 20);
  EXPECT_EQ(effects(), std::vector<std::string>{"/sou/down5.wav"});
  EXPECT_EQ(f().A, Board::fromRows({"33"}));
  media.clear();
  setBoard({"4", "3113"});
  const Board snapshot = f().B;
  const int moves = f().moveCount;
  playCell(1, 0);
  EXPECT_EQ(effects(), std::vector<std::string>{"/sou/error4.wav"});
  EXPECT_EQ(f().A, Board::fromRows({"4", "3113"}));
  EXPECT_EQ(f().B, snapshot);
  EXPECT_EQ(f().moveCount, moves);
  EXPECT_EQ(f().score, 20);
}

TEST_F(Play, UndoRestoresBoardAndScoreAtOnce) {
  startGame();
  setBoard({"1133", "2214"});
  playCell(0, 0);
  ASSERT_EQ(f().Label1->caption(), "0000040");
  click("Picture2(3)");
  EXPECT_EQ(f().A, Board::fromRows({"1133", "2214"}));
  EXPECT_EQ(f().score, 0);
  EXPECT_EQ(f().Label1->caption(), "0000000");
  EXPECT_TRUE(visible(cellId(1, 0)));
  EXPECT_EQ(shows(cellId(0, 0)), "cell/2");
  EXPECT_EQ(f().Label2(1).caption(), "2");
  click("Picture2(3)");  // twice: the same snapshot
  EXPECT_EQ(f().A, Board::fromRows({"1133", "2214"}));
  EXPECT_EQ(f().moveCount, 1);  // the undone move still counts
}

TEST_F(Play, UndoBeforeAnyGameKeepsTheEmptyBoard) {
  start();
  chooseMode(false);
  click("Picture2(3)");
  EXPECT_EQ(f().A, Board{});
  for (int i = 0; i < 256; ++i) EXPECT_FALSE(f().Picture1(i).visible());
  EXPECT_EQ(f().Label1->caption(), "0000000");
}

TEST_F(Play, ClearedLevelBonusPanelAndNextLevel) {
  startGame();
  setBoard({"11"});
  f().moveCount = 36;
  bool clickedDuringReveal = false;
  // The removal takes 310 ms; the You Win! reveal runs after it. A click on the panel meanwhile does nothing.
  playCell(0, 0, 3000, {{500, [&] {
                           clickedDuringReveal = true;
                           auto [x, y] = centre("Picture7");
                           app.injectClick(w(), x, y);
                         }}});
  ASSERT_TRUE(clickedDuringReveal);
  EXPECT_EQ(f().levelNo, 1);
  EXPECT_EQ(f().score, 4 + 370);  // 37 moves
  EXPECT_EQ(f().moveCount, 0);
  EXPECT_TRUE(visible("Picture7"));
  EXPECT_EQ(shows("Picture7"), "panel/you-win");
  EXPECT_TRUE(f().Picture7->enabled());
  EXPECT_EQ(f().A, Board{});
  EXPECT_EQ(effects(), (std::vector<std::string>{"/sou/down1.wav", "/sou/yw.wav"}));
  EXPECT_EQ(f().Label1->caption(), "0003741");  // the bonus counted up, with the new level digit
  EXPECT_TRUE(f().Timer4.enabled());
  // A click after the reveal starts exactly one next level.
  media.clear();
  click("Picture7");
  EXPECT_FALSE(visible("Picture7"));
  EXPECT_FALSE(f().Picture7->enabled());
  EXPECT_EQ(f().levelNo, 1);
  EXPECT_EQ(f().score, 374);
  EXPECT_TRUE(f().inGame);
  EXPECT_TRUE(board::areOK(f().A));
  EXPECT_EQ(f().B, f().A);
  const auto fx = effects();
  ASSERT_FALSE(fx.empty());
  EXPECT_EQ(fx.front(), "/sou/next.wav");
  EXPECT_EQ(std::count(fx.begin(), fx.end(), "/sou/po.wav") % 21, 0);
  ASSERT_EQ(music().size(), 1u);
  EXPECT_EQ(f().midFile, dir.string() + "/sou/back" + std::to_string(f().midNo) + ".mid");
}

TEST_F(Play, LostGameEntersTheTableAndAsksForTheName) {
  startGame();
  f().score = 5000;
  setBoard({"113"});
  playCell(0, 0, 3000);
  EXPECT_EQ(f().score, 5000 + 4 - 5);  // one cell left
  EXPECT_FALSE(f().inGame);
  EXPECT_TRUE(f().newBest);
  EXPECT_EQ(f().newRank, 0);
  EXPECT_EQ(f().topScore[0], 49990);
  EXPECT_EQ(f().Label3->caption(), "0049990");
  EXPECT_EQ(f().Label1->caption(), "0049990");
  EXPECT_EQ(shows("Picture7"), "panel/congratulation");
  EXPECT_TRUE(f().Picture7->enabled());
  EXPECT_EQ(f().Picture7->mousePointer(), tk::Pointer::Arrow);
  EXPECT_TRUE(visible("Text1"));
  EXPECT_TRUE(visible("Picture10"));
  EXPECT_TRUE(f().Text1->hasFocus());
  EXPECT_FALSE(f().Timer4.enabled());
  EXPECT_EQ(effects(), (std::vector<std::string>{"/sou/down1.wav", "/sou/clear.wav"}));
  EXPECT_EQ(music(), std::vector<std::string>{"/sou/back.mid"});
  EXPECT_EQ(f().B, f().A);  // the snapshot holds the final board
  // A click on the panel itself does nothing; the name goes in the box.
  f().Picture7_Click();
  EXPECT_EQ(shows("Picture7"), "panel/congratulation");
  app.injectText(w(), "Zoë & Tom");
  app.processPending();
  EXPECT_EQ(f().Text1->text(), "Zoë & Tom");
  click("Picture10");
  EXPECT_EQ(f().topName[0], "Zoë & Tom");
  EXPECT_FALSE(visible("Text1"));
  EXPECT_EQ(shows("Picture7"), "panel/ready");
  EXPECT_FALSE(f().Picture7->enabled());
  EXPECT_EQ(f().Picture7->mousePointer(), tk::Pointer::Hand);
  EXPECT_TRUE(visible("Picture8"));
  EXPECT_EQ(f().Label4(0).caption(), "1.    Zoë & Tom   0049990 2024-05-17");
  EXPECT_TRUE(f().Timer2.enabled());
  // The new row blinks red, green, blue every 80 ms until the panel is closed.
  std::vector<tk::Rgb> colours;
  for (int i = 0; i < 3; ++i) {
    app.runFor(80);
    colours.push_back(f().Label4(0).foreColor());
  }
  EXPECT_EQ(colours, (std::vector<tk::Rgb>{tk::RGB(0, 255, 0), tk::RGB(0, 0, 255), tk::RGB(255, 0, 0)}));
  click("Label4(0)");  // a click on the row itself does nothing
  EXPECT_TRUE(f().Timer2.enabled());
  app.injectClick(w(), 23 + 20, 23 + 420);  // one on the panel's background closes it
  app.processPending();
  EXPECT_FALSE(visible("Picture8"));
  EXPECT_FALSE(f().Timer2.enabled());
  for (int k = 0; k < 8; ++k) EXPECT_EQ(f().Label4(k).foreColor(), tk::RGB(255, 0, 0));
}

TEST_F(Play, EmptyNameIsBomb) {
  startGame();
  f().score = 5000;
  setBoard({"113"});
  playCell(0, 0, 3000);
  click("Picture10");
  EXPECT_EQ(f().topName[0], "Bomb");
  EXPECT_EQ(f().Label4(0).caption(), "1.      Bomb      0049990 2024-05-17");
}

TEST_F(Play, LostBeginnerGameShowsGameOver) {
  startGame(/*beginner=*/true);
  f().score = 5000;
  setBoard({"2", "113"});
  playCell(0, 0, 3000);
  EXPECT_EQ(f().score, 5000 + 4 - 10);
  EXPECT_FALSE(f().newBest);
  EXPECT_EQ(f().topScore[0], 18000);
  EXPECT_EQ(shows("Picture7"), "panel/game-over");
  EXPECT_FALSE(visible("Text1"));
  EXPECT_EQ(effects(), (std::vector<std::string>{"/sou/down1.wav", "/sou/gameover.wav"}));
  EXPECT_EQ(music(), std::vector<std::string>{"/sou/back.mid"});
  // NEW GAME starts at once after a game over.
  click("Picture2(2)");
  EXPECT_TRUE(f().inGame);
  EXPECT_FALSE(visible("Picture5"));
  EXPECT_FALSE(visible("Picture7"));
}

TEST_F(Play, ScoreDisplayCountsUpAndDropsAtOnce) {
  startGame();
  f().score = 300;
  f().levelNo = 1;
  f().showA();
  EXPECT_TRUE(f().Timer1.enabled());
  EXPECT_EQ(f().Label1->caption(), "0000000");
  for (int tick = 0; tick < 31; ++tick) f().Timer1_Timer();
  EXPECT_EQ(f().Label1->caption(), "0003001");
  EXPECT_TRUE(f().Timer1.enabled());
  f().Timer1_Timer();
  EXPECT_FALSE(f().Timer1.enabled());
  // A negative score is shown at once, with its sign.
  f().score = -60;
  f().levelNo = 3;
  f().showA();
  EXPECT_EQ(f().Label1->caption(), "-000603");
  EXPECT_FALSE(f().Timer1.enabled());
  // Back up from below zero on the timer, ending on the target.
  f().score = 201;
  f().levelNo = 4;
  f().showA();
  app.runFor(2000);
  EXPECT_EQ(f().Label1->caption(), "0002014");
  EXPECT_EQ(f().shownScore(), 2014);
  EXPECT_FALSE(f().Timer1.enabled());
}

TEST_F(Play, IdleBlinkOfOneBubble) {
  startGame();
  f().Timer4.setEnabled(false);
  Board full;
  for (auto& row : full.cells) row.fill(1);
  f().A = full;
  f().showA();
  auto count = [&](const std::string& name) {
    int n = 0;
    for (int i = 0; i < 256; ++i) n += shows(f().Picture1(i)) == name;
    return n;
  };
  std::vector<int> seen;
  const std::int64_t t0 = app.now();
  f().Timer4.setEnabled(true);  // the first tick comes after 1000 ms
  app.at(t0 + 990, [&] { seen.push_back(count("cell/1")); });
  app.at(t0 + 1050, [&] { seen.push_back(count("cell-pop/1")); });
  app.at(t0 + 1150, [&] { seen.push_back(count("cell-hover/1")); });
  app.at(t0 + 1300, [&] { seen.push_back(count("cell-pop/1")); });
  app.runFor(1400);
  seen.push_back(count("cell/1"));
  EXPECT_EQ(seen, (std::vector<int>{256, 1, 1, 1, 256}));
  EXPECT_GE(f().Timer4.interval(), 1001);
  EXPECT_LE(f().Timer4.interval(), 4000);
}

}  // namespace tresvin::testing
