// Mouse and keyboard dispatch: hit testing, capture, clicks, the button mask, the text box, key preview.
#include <SDL.h>

#include <string>
#include <vector>

#include "headless.hpp"

namespace {

class Input : public Headless {
 protected:
  std::vector<std::string> log;
  void track(tk::Element& e, const std::string& name) {
    e.onClick = [this, name] { log.push_back(name + ":click"); };
    e.onMouseDown = [this, name](int b, int, int x, int y) {
      log.push_back(name + ":down" + std::to_string(b) + "@" + std::to_string(x) + "," + std::to_string(y));
    };
    e.onMouseUp = [this, name](int b, int, int x, int y) {
      log.push_back(name + ":up" + std::to_string(b) + "@" + std::to_string(x) + "," + std::to_string(y));
    };
  }
  std::vector<std::string> clicksAt(int x, int y) {
    log.clear();
    app->injectClick(*form, x, y);
    app->processPending();
    std::vector<std::string> clicks;
    for (const auto& s : log) {
      if (s.ends_with(":click")) clicks.push_back(s.substr(0, s.size() - 6));
    }
    return clicks;
  }
};

TEST_F(Input, PressGoesToFrontmostShownElement) {
  tk::PictureBox a(*form, 10, 10, 100, 100);  // made first: in front
  tk::PictureBox b(*form, 50, 50, 100, 100);
  tk::PictureBox c(a, 0, 0, 20, 20);           // a child of a
  tk::Image image(*form, 200, 0);
  image.setPicture(solid(60, 300, tk::RGB(1, 2, 3)));
  tk::PictureBox overImage(*form, 220, 20, 10, 10);
  tk::Label label(b, 80, 80, 15, 15);  // on b's surface, no handler of its own
  for (auto [e, n] : std::vector<std::pair<tk::Element*, std::string>>{
           {form.get(), "form"}, {&a, "a"}, {&b, "b"}, {&c, "c"}, {&image, "image"}, {&overImage, "over"}}) {
    track(*e, n);
  }
  using V = std::vector<std::string>;
  EXPECT_EQ(clicksAt(60, 60), V{"a"});
  EXPECT_EQ(clicksAt(120, 120), V{"b"});
  EXPECT_EQ(clicksAt(15, 15), V{"c"});
  EXPECT_EQ(clicksAt(205, 5), V{"image"});
  EXPECT_EQ(clicksAt(225, 25), V{"over"});  // picture boxes lie above the images of their parent
  EXPECT_EQ(clicksAt(135, 135), V{});       // the label takes it and does nothing
  EXPECT_EQ(clicksAt(400, 400), V{"form"});

  b.zOrder(0);
  EXPECT_EQ(clicksAt(60, 60), V{"b"});
  b.zOrder(1);
  a.setEnabled(false);  // a disabled element swallows the press, its children take nothing
  EXPECT_EQ(clicksAt(60, 60), V{});
  EXPECT_EQ(clicksAt(15, 15), V{});
  a.setVisible(false);  // hidden ones are not there at all
  EXPECT_EQ(clicksAt(60, 60), V{"b"});
  EXPECT_EQ(clicksAt(15, 15), V{"form"});
  image.setVisible(false);
  EXPECT_EQ(clicksAt(205, 5), V{"form"});
}

TEST_F(Input, CaptureGetsEveryMoveWithOutsideCoordinates) {
  tk::PictureBox box(*form, 100, 100, 50, 40);
  tk::PictureBox other(*form, 0, 0, 60, 60);
  std::vector<std::string> moves;
  box.onMouseMove = [&](int, int, int x, int y) {
    moves.push_back("box " + std::to_string(x) + "," + std::to_string(y));
    bool in = x >= 0 && y >= 0 && x <= box.width() && y <= box.height();
    if (in) {
      tk::SetCapture(box);
    } else {
      tk::ReleaseCapture();
    }
  };
  other.onMouseMove = [&](int, int, int x, int y) { moves.push_back("other " + std::to_string(x) + "," + std::to_string(y)); };
  app->injectMouseMove(*form, 110, 120);
  app->injectMouseMove(*form, 20, 30);  // over `other`, but the box holds the capture
  app->injectMouseMove(*form, 21, 30);
  app->processPending();
  EXPECT_EQ(moves, (std::vector<std::string>{"box 10,20", "box -80,-70", "other 21,30"}));
  EXPECT_EQ(tk::GetCapture(), nullptr);

  app->injectMouseMove(*form, 149, 139);
  app->processPending();
  EXPECT_EQ(tk::GetCapture(), &box);
  box.setVisible(false);  // a hidden element loses the capture
  EXPECT_EQ(tk::GetCapture(), nullptr);
}

TEST_F(Input, ClickNeedsPressAndReleaseOnTheSameBox) {
  tk::PictureBox a(*form, 0, 0, 50, 50);
  tk::PictureBox b(*form, 100, 0, 50, 50);
  track(a, "a");
  track(b, "b");
  app->injectMouseDown(*form, 10, 10);
  app->injectMouseMove(*form, 110, 10);
  app->injectMouseUp(*form, 110, 10);  // the press holds the mouse: the release goes to a, outside it
  app->processPending();
  EXPECT_EQ(log, (std::vector<std::string>{"a:down1@10,10", "a:up1@110,10"}));
  log.clear();
  app->injectMouseDown(*form, 10, 10, 2);
  app->injectMouseUp(*form, 12, 14, 2);
  app->processPending();
  EXPECT_EQ(log, (std::vector<std::string>{"a:down2@10,10", "a:up2@12,14", "a:click"}));
  log.clear();
  // A release with nothing pressed before is not a click.
  app->injectMouseUp(*form, 110, 10);
  app->processPending();
  EXPECT_TRUE(log.empty());
}

TEST_F(Input, ButtonMaskOfMoves) {
  tk::PictureBox box(*form, 0, 0, 200, 200);
  std::vector<int> moveButtons;
  std::vector<int> downButtons;
  box.onMouseMove = [&](int b, int, int, int) { moveButtons.push_back(b); };
  box.onMouseDown = [&](int b, int, int, int) { downButtons.push_back(b); };
  app->injectMouseMove(*form, 5, 5);
  app->injectMouseDown(*form, 5, 5, 1);
  app->injectMouseMove(*form, 6, 5);
  app->injectMouseDown(*form, 6, 5, 2);
  app->injectMouseMove(*form, 7, 5);
  app->injectMouseDown(*form, 7, 5, 4);
  app->injectMouseMove(*form, 8, 5);
  app->injectMouseUp(*form, 8, 5, 1);
  app->injectMouseMove(*form, 9, 5);
  app->injectMouseUp(*form, 9, 5, 2);
  app->injectMouseUp(*form, 9, 5, 4);
  app->injectMouseMove(*form, 10, 5);
  app->processPending();
  EXPECT_EQ(moveButtons, (std::vector<int>{0, 1, 3, 7, 6, 0}));
  EXPECT_EQ(downButtons, (std::vector<int>{1, 2, 4}));
}

TEST_F(Input, DoubleClick) {
  tk::PictureBox box(*form, 0, 0, 50, 50);
  int clicks = 0;
  int doubles = 0;
  box.onClick = [&] { ++clicks; };
  box.onDblClick = [&] { ++doubles; };
  app->injectDoubleClick(*form, 5, 5);
  app->processPending();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(doubles, 1);
}

TEST_F(Input, TextBoxTakesUtf8UpToItsLimit) {
  tk::PictureBox panel(*form, 23, 23, 452, 437);
  tk::TextBox text(panel, 81, 375, 194, 29);
  text.setMaxLength(15);
  text.setFont({"Arial", 18, false});
  int changes = 0;
  text.onChange = [&] { ++changes; };
  EXPECT_FALSE(SDL_IsTextInputActive());
  text.setFocus();
  app->processPending();
  EXPECT_TRUE(SDL_IsTextInputActive());
  app->injectText(*form, "Zoë");
  app->processPending();
  EXPECT_EQ(text.text(), "Zoë");
  EXPECT_EQ(text.caret(), 3);
  app->injectText(*form, " Zoë Zoë Zoë Zoë");
  app->processPending();
  EXPECT_EQ(text.text(), "Zoë Zoë Zoë Zoë");
  for (tk::Key k : {tk::Key::Home, tk::Key::Delete, tk::Key::Right, tk::Key::Right, tk::Key::Backspace, tk::Key::End,
                    tk::Key::Left, tk::Key::Backspace}) {
    app->injectKey(*form, k);
  }
  app->injectText(*form, "é");
  app->processPending();
  EXPECT_EQ(text.text(), "o Zoë Zoë Zéë");
  EXPECT_EQ(changes, 15 + 4);

  // Hidden, it loses the keys and text input stops.
  text.setVisible(false);
  app->injectText(*form, "x");
  app->processPending();
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_EQ(text.text(), "o Zoë Zoë Zéë");
  // A disabled parent keeps it from taking input too.
  text.setVisible(true);
  panel.setEnabled(false);
  app->injectText(*form, "x");
  app->processPending();
  EXPECT_EQ(text.text(), "o Zoë Zoë Zéë");
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(Input, ClickFocusesTheTextBoxAndElsewhereTakesTheFocus) {
  tk::TextBox text(*form, 10, 10, 100, 20);
  tk::PictureBox button(*form, 200, 10, 40, 40);
  app->injectClick(*form, 20, 15);
  app->processPending();
  EXPECT_TRUE(text.hasFocus());
  EXPECT_TRUE(SDL_IsTextInputActive());
  app->injectClick(*form, 210, 15);
  app->processPending();
  EXPECT_FALSE(text.hasFocus());
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(Input, KeyPreviewComesBeforeTheFocusedElement) {
  tk::TextBox text(*form, 10, 10, 100, 20);
  std::vector<std::string> keys;
  form->onKeyPress = [&](int k) { keys.push_back("form " + std::to_string(k)); };
  text.onKeyPress = [&](int k) { keys.push_back("text " + std::to_string(k)); };
  // Without key preview and without a focused element the window itself takes the keys.
  app->injectKey(*form, tk::Key::Escape);
  app->processPending();
  EXPECT_EQ(keys, (std::vector<std::string>{"form 27"}));
  keys.clear();
  text.setFocus();
  app->injectKey(*form, tk::Key::Escape);
  app->processPending();
  EXPECT_EQ(keys, (std::vector<std::string>{"text 27"}));
  keys.clear();
  form->setKeyPreview(true);
  app->injectKey(*form, tk::Key::Escape);
  app->injectText(*form, "ë");
  app->processPending();
  EXPECT_EQ(keys, (std::vector<std::string>{"form 27", "text 27", "form 235", "text 235"}));
  EXPECT_EQ(text.text(), "ë");
}

TEST_F(Input, AKeyThatMovesTheFocusInThePreviewIsNotTypedThere) {
  tk::TextBox text(*form, 10, 10, 100, 20);
  form->setKeyPreview(true);
  std::vector<int> arrows;
  form->onKeyPress = [&](int k) {
    if (k == ' ') text.setFocus();
  };
  form->onKeyDown = [&](tk::Key k) { arrows.push_back(static_cast<int>(k)); };
  app->injectKey(*form, tk::Key::Space);
  app->processPending();
  EXPECT_TRUE(text.hasFocus());
  EXPECT_EQ(text.text(), "");
  app->injectText(*form, "a b");
  app->processPending();
  EXPECT_EQ(text.text(), "a b");
  // The arrows reach the window's key-down handler, and still move the caret of the text box.
  app->injectKey(*form, tk::Key::Left);
  app->injectKey(*form, tk::Key::Up);
  app->injectText(*form, "c");
  app->processPending();
  EXPECT_EQ(arrows, (std::vector<int>{static_cast<int>(tk::Key::Left), static_cast<int>(tk::Key::Up)}));
  EXPECT_EQ(text.text(), "a cb");
}

TEST_F(Input, DestroyingAnElementInItsOwnHandlerIsSafe) {
  auto box = std::make_unique<tk::PictureBox>(*form, 0, 0, 50, 50);
  int clicks = 0;
  box->onMouseUp = [&](int, int, int, int) { box.reset(); };
  form->onClick = [&] { ++clicks; };
  app->injectClick(*form, 5, 5);
  app->processPending();
  EXPECT_EQ(box, nullptr);
  EXPECT_EQ(clicks, 0);
  app->injectClick(*form, 5, 5);
  app->processPending();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
