// Playing with the keyboard: the keyboard cursor, Space and Enter, undo, new game and the questions' Y and N;
// the name box keeps its keys and Esc keeps its meaning.
#include "game_fixture.hpp"

namespace tresvin::testing {

using display::KeyCell;

class Keys : public GameTest {
 protected:
  void startGame() {
    start();
    chooseMode(false);
    click("Picture2(2)");
    media.clear();
  }
  void key(tk::Key k) {
    app.injectKey(w(), k);
    app.processPending();
  }
  void type(std::string_view text) {
    app.injectText(w(), text);
    app.processPending();
  }
  // Walks the keyboard cursor to (r, c) of a collapsed board: down to the bottom row, along it, then up.
  void walkTo(int r, int c) {
    if (!f().keyCursorShown()) key(tk::Key::Left);  // the first arrow shows the cursor where it is
    for (int i = 0; i < 16 && f().keyCell().row > 0; ++i) key(tk::Key::Down);
    for (int i = 0; i < 16 && f().keyCell().col != c; ++i) key(f().keyCell().col < c ? tk::Key::Right : tk::Key::Left);
    for (int i = 0; i < 16 && f().keyCell().row != r; ++i) key(tk::Key::Up);
    ASSERT_EQ(f().keyCell(), (KeyCell{r, c}));
  }
  bool showsHover(int r, int c) {
    const board::Cell code = f().A(r, c);
    return f().Picture1(board::cellIndex(r, c)).picture() == f().Image3(code).picture();
  }

  struct Outcome {
    board::Board A;
    std::int32_t score;
    std::string shownScore;
  };
  // The same moves, by clicks or by keys, on the same board.
  Outcome play(bool byKeys, const std::vector<std::pair<int, int>>& moves) {
    startGame();
    setBoard({"3344", "3344", "1122", "1133", "4412"});
    for (auto [r, c] : moves) {
      if (byKeys) {
        walkTo(r, c);
        app.injectKey(w(), moves.size() % 2 == 0 ? tk::Key::Space : tk::Key::Enter);
        app.runFor(2000);
      } else {
        auto [x, y] = centre(cellId(r, c));
        app.injectClick(w(), x, y);
        app.runFor(2000);
      }
    }
    return {f().A, f().score, f().Label1->caption()};
  }
};

TEST_F(Keys, APlayByKeysEqualsThePlayByClicks) {
  const std::vector<std::pair<int, int>> moves{{0, 0}, {1, 2}, {0, 0}, {0, 1}};
  const Outcome clicks = play(false, moves);
  const Outcome keys = play(true, moves);
  EXPECT_GT(clicks.score, 0);
  EXPECT_EQ(keys.A, clicks.A) << keys.A.toString() << "\n---\n" << clicks.A.toString();
  EXPECT_EQ(keys.score, clicks.score);
  EXPECT_EQ(keys.shownScore, clicks.shownScore);
  EXPECT_TRUE(f().inGame);
  // The cursor stayed on the board through the collapses and shows the hover picture.
  const KeyCell at = f().keyCell();
  EXPECT_NE(f().A(at.row, at.col), board::kEmpty);
  EXPECT_TRUE(showsHover(at.row, at.col));
}

TEST_F(Keys, ArrowsMoveTheHoverPictureAndTheMouseTakesOver) {
  startGame();
  setBoard({"12", "34"});
  EXPECT_FALSE(f().keyCursorShown());
  key(tk::Key::Up);  // shows the cursor on the nearest cell of the top-left corner
  EXPECT_EQ(f().keyCell(), (KeyCell{1, 0}));
  EXPECT_TRUE(showsHover(1, 0));
  key(tk::Key::Right);
  EXPECT_EQ(f().keyCell(), (KeyCell{1, 1}));
  EXPECT_TRUE(showsHover(1, 1));
  EXPECT_FALSE(showsHover(1, 0));
  key(tk::Key::Right);  // the edge of the cells: it stays
  key(tk::Key::Down);
  EXPECT_EQ(f().keyCell(), (KeyCell{0, 1}));
  // A mouse movement over another cell hides the keyboard cursor.
  moveTo(cellId(0, 0));
  EXPECT_FALSE(f().keyCursorShown());
  EXPECT_FALSE(showsHover(0, 1));
}

TEST_F(Keys, UndoAndTheNewGameQuestion) {
  startGame();
  setBoard({"3344", "1122"});
  key(tk::Key::Left);
  walkTo(0, 0);
  key(tk::Key::Enter);
  app.runFor(2000);
  ASSERT_NE(f().A, f().B);
  key(tk::Key::Backspace);
  EXPECT_EQ(f().A, f().B);
  EXPECT_EQ(f().A, board::Board::fromRows({"3344", "1122"}));
  key(tk::Key::Enter);
  app.runFor(2000);
  type("u");
  EXPECT_EQ(f().A, board::Board::fromRows({"3344", "1122"}));
  // N asks as NEW GAME does; N answers no, and the board is as it was.
  type("n");
  app.runFor(2000);
  EXPECT_TRUE(visible("Picture5"));
  EXPECT_TRUE(visible("Picture2(8)"));
  type("N");
  EXPECT_FALSE(visible("Picture5"));
  EXPECT_EQ(f().A, board::Board::fromRows({"3344", "1122"}));
  // Y while no question is shown does nothing; on the question it starts a new game.
  type("y");
  EXPECT_EQ(f().A, board::Board::fromRows({"3344", "1122"}));
  type("n");
  app.runFor(2000);
  type("y");
  app.runFor(3000);
  EXPECT_FALSE(visible("Picture5"));
  EXPECT_TRUE(f().inGame);
  EXPECT_EQ(f().A.occupied(), 256);
  // The quit question stands in front: Y and N answer it first.
  click("Picture2(5)");
  app.runFor(2000);
  ASSERT_TRUE(visible("Picture9"));
  type("n");
  EXPECT_FALSE(visible("Picture9"));
  EXPECT_TRUE(f().inGame);
  click("Picture2(5)");
  app.runFor(2000);
  type("Y");
  EXPECT_FALSE(f().inGame);
  EXPECT_TRUE(visible("Picture3"));  // back on the title screen
  // On the title screen the keys do nothing.
  const KeyCell at = f().keyCell();
  type("n");
  key(tk::Key::Up);
  key(tk::Key::Right);
  EXPECT_FALSE(f().inGame);
  EXPECT_EQ(f().keyCell(), at);
  EXPECT_TRUE(visible("Picture3"));
}

TEST_F(Keys, TheNameBoxKeepsItsKeysAndEscStillHides) {
  startGame();
  f().score = 5000;
  setBoard({"113"});
  key(tk::Key::Up);
  key(tk::Key::Space);
  app.runFor(3000);
  ASSERT_TRUE(f().Text1->hasFocus());
  const board::Board before = f().A;
  type("Nu y");
  key(tk::Key::Backspace);
  key(tk::Key::Up);
  key(tk::Key::Left);
  EXPECT_EQ(f().Text1->text(), "Nu ");
  EXPECT_EQ(f().A, before);
  EXPECT_FALSE(f().inGame);  // N started no game
  EXPECT_FALSE(visible("Picture5"));
  EXPECT_EQ(shows("Picture7"), "panel/congratulation");
  // Esc keeps its meaning: the game hides and falls silent, also while the name box has the focus.
  tk::Window backdrop{tk::Window::Backdrop{}};
  backdrop.setVisible(true);
  f().setBackdrop(&backdrop);
  media.clear();
  key(tk::Key::Escape);
  EXPECT_EQ(w().windowState(), tk::WindowState::Minimized);
  EXPECT_FALSE(backdrop.visible());
  EXPECT_TRUE(media.sent("Stop mid") || (!media.commands.empty() && media.commands.back().starts_with("Stop mid")));
  f().setBackdrop(nullptr);
}

TEST_F(Keys, SpaceOnTheYouWinPanelDealsTheNextLevel) {
  startGame();
  setBoard({"11"});
  key(tk::Key::Up);
  key(tk::Key::Space);
  app.runFor(3000);
  ASSERT_EQ(shows("Picture7"), "panel/you-win");
  key(tk::Key::Space);
  app.runFor(3000);
  EXPECT_EQ(f().levelNo, 1);
  EXPECT_EQ(f().A.occupied(), 256);
  EXPECT_TRUE(showsHover(f().keyCell().row, f().keyCell().col));
}

}  // namespace tresvin::testing
