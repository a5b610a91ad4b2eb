// Modal dialogs answered by injected keys and clicks.
#include <algorithm>
#include <cstdlib>

#include "headless.hpp"

namespace {

class Dialogs : public Headless {
 protected:
  // Centres of the dialog's buttons, left to right, found by their face colour in a snapshot.
  static std::vector<std::pair<int, int>> buttonCentres(const tk::Pixels& p) {
    std::vector<std::pair<int, int>> centres;
    const tk::Rgb face = tk::RGB(255, 220, 160);
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        if (p.at(x, y) != face) continue;
        bool known = false;
        for (auto& [cx, cy] : centres) known = known || (std::abs(cx - x) < 60 && std::abs(cy - y) < 30);
        if (!known) centres.emplace_back(x + 40, y + 11);
      }
    }
    std::sort(centres.begin(), centres.end());
    return centres;
  }
};

TEST_F(Dialogs, MessageBoxAnsweredByKeys) {
  app->injectKey(*form, tk::Key::Enter);
  EXPECT_EQ(tk::MsgBox(*form, "Your rank is 17.", tk::MsgBoxStyle::YesNo, "Tresvin"), tk::MsgBoxResult::Yes);
  app->injectKey(*form, tk::Key::Escape);
  EXPECT_EQ(tk::MsgBox(*form, "Your rank is 17.", tk::MsgBoxStyle::YesNo, "Tresvin"), tk::MsgBoxResult::No);
  app->injectKey(*form, tk::Key::Escape);
  EXPECT_EQ(tk::MsgBox(*form, "Send to server failed.", tk::MsgBoxStyle::OkOnly, "Tresvin"), tk::MsgBoxResult::Ok);
}

TEST_F(Dialogs, MessageBoxAnsweredByTheMouseWhileTheRestTakesNothing) {
  tk::PictureBox game(*form, 0, 0, 100, 100);
  int gameClicks = 0;
  int keys = 0;
  game.onClick = [&] { ++gameClicks; };
  form->setKeyPreview(true);
  form->onKeyPress = [&](int) { ++keys; };
  tk::Pixels shown;
  app->at(app->now() + 10, [&] {
    shown = form->snapshot();
    if (const char* dir = std::getenv("TOOLKIT_SHOTS")) shown.savePng(std::string(dir) + "/dialog.png");
    app->injectClick(*form, 50, 50);  // outside the dialog: nothing
    auto buttons = buttonCentres(shown);
    ASSERT_EQ(buttons.size(), 2u);
    app->injectClick(*form, buttons[1].first, buttons[1].second);  // No
  });
  tk::MsgBoxResult answer = tk::MsgBox(*form, "Your rank in the competition is 17. Would you like to check the Internet Ranking now?",
                                       tk::MsgBoxStyle::YesNo, "Tresvin");
  EXPECT_EQ(answer, tk::MsgBoxResult::No);
  EXPECT_EQ(gameClicks, 0);
  EXPECT_EQ(keys, 0);
  // The dialog darkened the window and drew its orange title bar; afterwards the window is as before.
  EXPECT_NE(shown.at(50, 50), tk::RGB(224, 224, 224));
  app->processPending();
  EXPECT_EQ(form->snapshot().at(320, 240), tk::RGB(224, 224, 224));
  app->injectClick(*form, 50, 50);
  app->processPending();
  EXPECT_EQ(gameClicks, 1);
}

TEST_F(Dialogs, InputBoxGivesTheTypedTextOrNothing) {
  std::string prompt = "Note:\n\r\n\rLet global players know Where you're from! Enter your address here:";
  app->injectText(*form, "Zoë's street 5");
  app->injectKey(*form, tk::Key::Backspace);
  app->injectText(*form, "7");
  app->injectKey(*form, tk::Key::Enter);
  EXPECT_EQ(tk::InputBox(*form, prompt, "Tresvin"), "Zoë's street 7");
  app->injectText(*form, "somewhere");
  app->injectKey(*form, tk::Key::Escape);
  EXPECT_EQ(tk::InputBox(*form, prompt, "Tresvin"), "");
  app->injectKey(*form, tk::Key::Enter);
  EXPECT_EQ(tk::InputBox(*form, prompt, "Tresvin"), "");  // starts empty
}

TEST_F(Dialogs, TimersKeepTickingUnderADialog) {
  tk::Timer blink(80, true);
  int ticks = 0;
  blink.onTimer = [&] { ++ticks; };
  app->at(app->now() + 1000, [&] { app->injectKey(*form, tk::Key::Enter); });
  tk::MsgBox(*form, "x", tk::MsgBoxStyle::OkOnly, "Tresvin");
  EXPECT_EQ(ticks, 12);
}

TEST_F(Dialogs, UnansweredUnderTheVirtualClockThrows) {
  EXPECT_THROW(tk::MsgBox(*form, "x", tk::MsgBoxStyle::OkOnly, "Tresvin"), std::runtime_error);
}

}  // namespace
