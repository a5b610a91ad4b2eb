// Start-up, the title screen, the mode choice, Esc, minimise and restore.
#include "flow/layout.hpp"
#include "game_fixture.hpp"

namespace tresvin::testing {

using StartUp = GameTest;

TEST_F(StartUp, WindowAfterLoad) {
  start(/*introOver=*/false);
  EXPECT_EQ(w().picture(), f().picture("screen"));
  EXPECT_TRUE(visible("Picture3"));
  EXPECT_EQ(shows("Picture3"), "title");
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(shows("Picture4(" + std::to_string(k) + ")"), "start/" + std::to_string(k) + "/normal");
  EXPECT_FALSE(visible("Picture2(5)"));
  for (int k : {0, 1, 2, 3, 4, 10, 11, 13}) {
    const std::string id = "Picture2(" + std::to_string(k) + ")";
    EXPECT_TRUE(visible(id)) << id;
    EXPECT_EQ(shows(id), "button/" + std::to_string(k) + "/idle");
  }
  for (const char* hidden : {"Picture9", "Picture5", "Picture8", "Picture2(6)", "Picture2(12)", "Text1", "Picture10",
                             "Picture11", "Image20(0)", "Image20(1)", "Image4(1)", "Image4(5)"})
    EXPECT_FALSE(visible(hidden)) << hidden;
  for (int i = 0; i < 256; ++i) EXPECT_FALSE(f().Picture1(i).visible());
  EXPECT_TRUE(visible("Picture7"));
  EXPECT_FALSE(f().Picture7->enabled());
  EXPECT_EQ(shows("Picture7"), "panel/ready");
  EXPECT_EQ(shows("Picture6(0)"), "switch/0/on");
  EXPECT_EQ(shows("Picture6(1)"), "switch/1/on");
  EXPECT_EQ(f().Label1->caption(), "0000000");
  EXPECT_EQ(f().Label3->caption(), "0018000");  // no best-score file: the default table
  for (int k = 0; k < 5; ++k) EXPECT_EQ(f().Label2(k).caption(), "PASS");
  EXPECT_TRUE(f().soundOn);
  EXPECT_TRUE(f().musicOn);
  EXPECT_TRUE(f().musicWait);
  EXPECT_FALSE(f().inGame);
  EXPECT_EQ(f().midFile, dir.string() + "/sou/back.mid");
  EXPECT_TRUE(music().empty());  // the music waits for the first movement over the title
  EXPECT_EQ(f().Picture1(0).mousePointer(), tk::Pointer::Hand);
  EXPECT_NE(f().Picture3->mousePointer(), tk::Pointer::Hand);
}

TEST_F(StartUp, EveryPictureOfTheLayoutIsEmbedded) {
  start();
  for (const flow::Element& e : flow::layout()) {
    if (!e.picture.empty()) {
      EXPECT_FALSE(f().picture(e.picture).empty()) << e.id() << " " << e.picture;
    }
  }
  for (const flow::Holder& h : flow::holders()) {
    const tk::Picture& p = f().picture(h.picture);
    ASSERT_FALSE(p.empty()) << h.id() << " " << h.picture;
    EXPECT_EQ(p.width(), h.w) << h.id();
    EXPECT_EQ(p.height(), h.h) << h.id();
  }
}

TEST_F(StartUp, TheSnapshotShowsTheTitle) {
  start();
  const tk::Pixels px = w().snapshot();
  ASSERT_EQ(px.width, 640);
  ASSERT_EQ(px.height, 480);
  const tk::Pixels title = f().picture("title").pixels();
  // Away from the buttons the window shows the title picture itself.
  for (auto [x, y] : {std::pair{10, 10}, std::pair{320, 100}, std::pair{630, 470}})
    EXPECT_EQ(px.at(x, y), title.at(x, y)) << x << "," << y;
}

using Title = GameTest;

TEST_F(Title, FirstMovementStartsTheMusicOnce) {
  start();
  moveToWindow(40, 40);
  EXPECT_EQ(music(), std::vector<std::string>{"/sou/back.mid"});
  EXPECT_TRUE(f().Timer3.enabled());
  EXPECT_FALSE(f().musicWait);
  moveToWindow(60, 50);
  EXPECT_EQ(music().size(), 1u);
}

TEST_F(Title, ButtonsHighlightWithSoundAndBanners) {
  start();
  moveTo("Picture4(0)");
  EXPECT_EQ(shows("Picture4(0)"), "start/0/lit");
  EXPECT_TRUE(visible("Image20(0)"));
  EXPECT_FALSE(visible("Image20(1)"));
  EXPECT_EQ(effects(), std::vector<std::string>{"/sou/move.wav"});
  moveTo("Picture4(0)", 5, 3);  // moving inside plays nothing more
  EXPECT_EQ(effects().size(), 1u);
  // Straight onto EXPERT MODE: the old button sees the pointer leave, then the new one highlights.
  moveTo("Picture4(1)");
  EXPECT_EQ(shows("Picture4(0)"), "start/0/normal");
  EXPECT_FALSE(visible("Image20(0)"));
  moveTo("Picture4(1)", 1, 0);
  EXPECT_EQ(shows("Picture4(1)"), "start/1/lit");
  EXPECT_TRUE(visible("Image20(1)"));
  EXPECT_FALSE(visible("Image20(0)"));
  EXPECT_EQ(effects(), (std::vector<std::string>{"/sou/move.wav", "/sou/move.wav"}));
  // Leaving hides the banners and brings back the normal picture; entering again sounds again.
  moveToWindow(20, 20);
  EXPECT_EQ(shows("Picture4(1)"), "start/1/normal");
  EXPECT_FALSE(visible("Image20(1)"));
  moveTo("Picture4(2)");
  EXPECT_EQ(shows("Picture4(2)"), "start/2/lit");
  EXPECT_FALSE(visible("Image20(0)"));
  EXPECT_FALSE(visible("Image20(1)"));
  EXPECT_EQ(effects().size(), 3u);
}

TEST_F(Title, LeftButtonHeldHighlightsSilently) {
  start();
  f().Picture4_MouseMove(1, 1, 0, 10, 10);
  EXPECT_EQ(shows("Picture4(1)"), "start/1/lit");
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(tk::GetCapture(), &f().Picture4(1));
  f().Picture4_MouseMove(1, 0, 0, 349, 44);  // the far edges still count as on the button
  EXPECT_EQ(tk::GetCapture(), &f().Picture4(1));
  f().Picture4_MouseMove(1, 0, 0, 350, 10);
  EXPECT_EQ(tk::GetCapture(), nullptr);
  EXPECT_EQ(shows("Picture4(1)"), "start/1/normal");
}

TEST_F(Title, ChoosingAModeUnrollsTheGameScreen) {
  start();
  moveToWindow(40, 40);
  media.clear();
  auto [x, y] = centre("Picture4(0)");
  app.injectMouseDown(w(), x, y, 2);  // any mouse button chooses
  app.injectMouseUp(w(), x, y, 2);
  app.processPending();
  EXPECT_TRUE(f().beginner);
  EXPECT_EQ(effects(), std::vector<std::string>{"/sou/up.wav"});
  EXPECT_FALSE(visible("Picture3"));
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(visible("Picture4(" + std::to_string(k) + ")"));
  EXPECT_EQ(f().panelPic, w().picture());
  EXPECT_TRUE(visible("Picture7"));
  EXPECT_EQ(shows("Picture7"), "panel/ready");
  for (int i = 0; i < 256; ++i) EXPECT_FALSE(f().Picture1(i).visible());
  EXPECT_TRUE(music().empty());  // the title music goes on; nothing is reopened
  // The Ready panel ignores clicks.
  click("Picture7");
  EXPECT_EQ(shows("Picture7"), "panel/ready");
  EXPECT_FALSE(f().inGame);
}

TEST_F(Title, ExpertModeWithoutMusicYet) {
  start();
  chooseMode(false);
  EXPECT_FALSE(f().beginner);
  EXPECT_TRUE(f().musicWait);  // the pointer never moved over the title picture itself
  click("Picture2(2)");
  EXPECT_EQ(music().size(), 1u);  // NEW GAME starts the game's music
}

TEST_F(Title, ExitToWindowsStopsTheMusicAndEnds) {
  start();
  moveToWindow(40, 40);
  media.clear();
  auto [x, y] = centre("Picture4(2)");
  app.injectMouseDown(w(), x, y, 1);
  app.processPending();
  EXPECT_TRUE(ended);
  ASSERT_FALSE(media.commands.empty());
  EXPECT_TRUE(media.commands.front().starts_with("Stop mid"));
  EXPECT_FALSE(fs::exists(dir / "sou" / "murrix"));  // nothing is saved here
}

using WindowStates = GameTest;

TEST_F(WindowStates, EscMinimisesAndSilencesOnEveryScreen) {
  start();
  tk::Window backdrop{tk::Window::Backdrop{}};
  backdrop.setVisible(true);
  f().setBackdrop(&backdrop);
  moveToWindow(40, 40);  // the title music plays
  media.clear();
  app.injectKey(w(), tk::Key::Escape);
  app.processPending();
  EXPECT_EQ(w().windowState(), tk::WindowState::Minimized);
  EXPECT_FALSE(backdrop.visible());
  EXPECT_TRUE(media.commands.back().starts_with("Stop mid"));
  // Restoring brings back the backdrop and restarts the current music file from its start.
  media.clear();
  app.injectRestore(w());
  app.processPending();
  EXPECT_EQ(w().windowState(), tk::WindowState::Normal);
  EXPECT_TRUE(backdrop.visible());
  EXPECT_EQ(music(), std::vector<std::string>{"/sou/back.mid"});
  // Also while the name box has the focus, and with the music switched off nothing plays on restore.
  f().Text1->setVisible(true);
  f().Text1->setFocus();
  f().Picture6_Click(0);  // the title covers the switches
  media.clear();
  app.injectKey(w(), tk::Key::Escape);
  app.processPending();
  EXPECT_EQ(w().windowState(), tk::WindowState::Minimized);
  app.injectRestore(w());
  app.processPending();
  EXPECT_TRUE(music().empty());
  f().setBackdrop(nullptr);
}

TEST_F(WindowStates, RestoringDuringTheIntroPlaysNothing) {
  start(/*introOver=*/false);
  app.injectMinimize(w());
  app.injectRestore(w());
  app.processPending();
  EXPECT_TRUE(music().empty());
}

TEST_F(WindowStates, MinimiseButtonAndTheDesktopCommands) {
  start();
  tk::Window backdrop{tk::Window::Backdrop{}};
  backdrop.setVisible(true);
  f().setBackdrop(&backdrop);
  chooseMode(false);
  // WEBSITE: minimised, the site opened, and the resize handling leaves the music playing from its start.
  click("Picture2(0)");
  EXPECT_EQ(w().windowState(), tk::WindowState::Minimized);
  EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:9/"});
  EXPECT_EQ(music(), std::vector<std::string>{"/sou/back.mid"});
  EXPECT_TRUE(backdrop.visible());
  app.injectRestore(w());
  app.processPending();
  click("Picture2(1)");
  EXPECT_EQ(opened.back(), dir.string() + "/help.chm");
  app.injectRestore(w());
  app.processPending();
  click("Picture2(10)");
  EXPECT_EQ(opened.back(), "http://127.0.0.1:9/contact-us.html");
  app.injectRestore(w());
  app.processPending();
  // The minimise button: the resize handling restarts the music, then it is stopped and the backdrop hidden.
  media.clear();
  click("Picture2(13)");
  EXPECT_EQ(w().windowState(), tk::WindowState::Minimized);
  EXPECT_FALSE(backdrop.visible());
  ASSERT_FALSE(media.commands.empty());
  EXPECT_TRUE(media.commands.back().starts_with("Stop mid"));
  f().setBackdrop(nullptr);
}

}  // namespace tresvin::testing
