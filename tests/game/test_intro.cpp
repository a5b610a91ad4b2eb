// The intro window: locked for three seconds, then skipped by the events of its table; a video that plays to
// its end ends the intro by itself.
#include <cstdlib>

#include "app/form2.hpp"
#include "app/intro_rules.hpp"
#include "game_fixture.hpp"

namespace tresvin::testing {

class Intro : public GameTest {
 protected:
  void startIntro() {
    intro = std::make_unique<app::Form2>(dir, nullptr);
    intro->Form_Load();
    intro->window().setVisible(true);
    start(/*introOver=*/false);
    intro->setGame(&f());
    f().setBackdrop(&intro->window());
    app.processPending();
  }
  bool over() { return f().Picture2(5).visible(); }
  void clickIntro(int x, int y) {
    app.injectClick(intro->window(), x, y);
    app.processPending();
  }
  ~Intro() override {
    if (form) form->setBackdrop(nullptr);
    intro.reset();
  }
  std::unique_ptr<app::Form2> intro;
};

TEST_F(Intro, LockedForThreeSecondsThenSkippable) {
  startIntro();  // there is no tit.mpg: nothing ends the intro by itself
  const tk::Size screen = tk::screenSize();
  const app::Point at = app::videoPlace(screen.width, screen.height);
  EXPECT_EQ(intro->MediaPlayer1.left(), at.x);
  EXPECT_EQ(intro->MediaPlayer1.top(), at.y);
  EXPECT_EQ(intro->MediaPlayer1.width(), 640);
  EXPECT_TRUE(intro->window().topmost());
  EXPECT_FALSE(intro->skipAllowed);
  clickIntro(2, 2);
  app.injectDoubleClick(intro->window(), 2, 2);
  app.injectKey(intro->window(), tk::Key::Escape);
  app.runFor(2900);
  EXPECT_FALSE(over());
  EXPECT_TRUE(music().empty());
  app.runFor(200);
  EXPECT_TRUE(intro->skipAllowed);
  // Any key but Esc, and a single click on the video, do nothing.
  app.injectText(intro->window(), "a");
  clickIntro(at.x + 320, at.y + 240);
  app.runFor(10000);
  EXPECT_FALSE(over());
  // A click on the black area ends it.
  clickIntro(2, 2);
  EXPECT_TRUE(over());
  EXPECT_FALSE(intro->window().topmost());
  EXPECT_TRUE(w().topmost());
  EXPECT_FALSE(intro->MediaPlayer1.visible());
  EXPECT_EQ(intro->MediaPlayer1.top(), -480);
  // Later clicks on the backdrop repeat the steps harmlessly and bring the game back to its normal state.
  w().setWindowState(tk::WindowState::Minimized);
  clickIntro(2, 2);
  EXPECT_EQ(w().windowState(), tk::WindowState::Normal);
  EXPECT_TRUE(over());
}

TEST_F(Intro, EscOrADoubleClickOnTheVideoSkips) {
  startIntro();
  app.runFor(3000);
  app.injectKey(intro->window(), tk::Key::Escape);
  app.processPending();
  EXPECT_TRUE(over());
  // The game's resize handling now restarts the music on every change of state, minimising included.
  app.injectMinimize(w());
  app.injectRestore(w());
  app.processPending();
  EXPECT_EQ(music(), (std::vector<std::string>{"/sou/back.mid", "/sou/back.mid"}));

  form.reset();
  intro.reset();
  startIntro();
  app.runFor(3100);
  const tk::Element& video = intro->MediaPlayer1;
  app.injectDoubleClick(intro->window(), video.left() + 10, video.top() + 10);
  app.processPending();
  EXPECT_TRUE(over());
}

TEST_F(Intro, AVideoThatEndsEndsTheIntro) {
  const std::string make =
      "ffmpeg -loglevel error -y -f lavfi -i color=c=0x3366cc:s=640x480:r=25:d=1 "
      "-c:v mpeg1video -f mpeg '" +
      (dir / "tit.mpg").string() + "'";
  ASSERT_EQ(std::system(make.c_str()), 0) << "ffmpeg is needed to make the test video";
  startIntro();
  tk::Rgb middle{};
  const tk::Element& video = intro->MediaPlayer1;
  app.at(app.now() + 500, [&] { middle = intro->window().snapshot().at(video.left() + 320, video.top() + 240); });
  app.runFor(700);
  EXPECT_FALSE(over());
  EXPECT_GT(intro->framesShown(), 0);
  EXPECT_NEAR(middle.r, 0x33, 8);
  EXPECT_NEAR(middle.g, 0x66, 8);
  EXPECT_NEAR(middle.b, 0xcc, 8);
  app.runFor(1500);
  EXPECT_TRUE(over());  // no input was needed
  EXPECT_FALSE(intro->MediaPlayer1.visible());
}

}  // namespace tresvin::testing
