// The video player control in a headless toolkit window on the virtual clock: every frame of a short MPEG
// appears in order in the player's rectangle, scaled to its size, and the end comes as one event; a missing
// file shows nothing and never ends; stop, hide and move behave as the intro expects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "media/media_player.hpp"
#include "media_testing.hpp"
#include "toolkit/toolkit.hpp"

namespace tresvin::media {
namespace {

namespace tk = tresvin::toolkit;

constexpr int kFrames = 10;
const tk::Rgb kBack = tk::RGB(255, 0, 255);  // not a grey: the first frame is black

class MediaPlayerTest : public testing::DummyAudioTest {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    ASSERT_TRUE(testing::writeGreyMpeg(video, kFrames));
    app = std::make_unique<tk::App>(tk::AppOptions{.virtualClock = true});
    form = std::make_unique<tk::Window>("Tresvin", 320, 240);
    form->setBackColor(kBack);
    player = std::make_unique<MediaPlayer>(*form, 100, 60, 128, 96, engine);
    player->onEndOfStream = [this] { ends.push_back(app->now()); };
    form->setVisible(true);
    app->processPending();
  }
  void TearDown() override {
    player.reset();
    form.reset();
    app.reset();
  }

  // The frame seen at (x, y) of the window, from its grey; -1 for the window itself.
  int frameAt(int x, int y) {
    const tk::Rgb c = form->snapshot().at(x, y);
    if (c == kBack) return -1;
    return static_cast<int>(std::lround(c.g / (20.0 * 255.0 / 219.0)));
  }

  testing::TempDir dir;
  const std::string video = dir.file("tit.mpg");
  std::unique_ptr<tk::App> app;
  std::unique_ptr<tk::Window> form;
  std::unique_ptr<MediaPlayer> player;
  std::vector<std::int64_t> ends;
};

TEST_F(MediaPlayerTest, EveryFrameInOrderScaledIntoItsRectangleThenOneEnd) {
  player->setFileName(video);
  EXPECT_EQ(player->fileName(), video);
  const std::int64_t start = app->now();
  player->play();
  std::vector<int> seen;
  while (ends.empty() && app->now() < start + 3000) {
    app->runFor(5);
    const int f = frameAt(100 + 127, 60 + 95);  // the far corner of the 64 x 48 video stretched to 128 x 96
    if (f >= 0 && (seen.empty() || seen.back() != f)) seen.push_back(f);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_EQ(ends.size(), 1u);
  // The last frame's 40 ms are over at 400 ms; the player looks every 15 ms.
  EXPECT_GE(ends[0] - start, kFrames * 40);
  EXPECT_LT(ends[0] - start, kFrames * 40 + tk::Timer::kMinimumPeriod + 5);
  EXPECT_EQ(frameAt(99, 59), -1);  // nothing outside the rectangle
  EXPECT_EQ(frameAt(228, 156), -1);
  app->runFor(2000);
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_EQ(frameAt(160, 100), 9);  // the last frame stays until the intro hides the player
}

TEST_F(MediaPlayerTest, StopHideAndMoveOutOfTheWindow) {
  player->setFileName(video);
  player->play();
  app->runFor(100);
  player->stop();
  EXPECT_FALSE(player->playing());
  const int held = frameAt(160, 100);
  EXPECT_GE(held, 1);
  app->runFor(1000);
  EXPECT_EQ(frameAt(160, 100), held);
  EXPECT_TRUE(ends.empty());
  player->setVisible(false);
  player->move(100, -480);
  app->processPending();
  EXPECT_EQ(frameAt(160, 100), -1);
}

TEST_F(MediaPlayerTest, AMissingOrDamagedFileShowsNothingAndNeverEnds) {
  testing::writeBytes(dir.file("junk.mpg"), std::vector<unsigned char>(4096, 0x5a));
  for (const char* name : {"missing.mpg", "junk.mpg"}) {
    player->setFileName(dir.file(name));
    player->play();
    EXPECT_FALSE(player->playing());
    app->runFor(5000);
    EXPECT_TRUE(ends.empty()) << name;
    EXPECT_EQ(frameAt(160, 100), -1) << name;
  }
}

TEST_F(MediaPlayerTest, PlaysAgainFromTheStart) {
  player->setFileName(video);
  player->play();
  app->runFor(1000);
  ASSERT_EQ(ends.size(), 1u);
  player->play();
  app->runFor(20);
  EXPECT_EQ(frameAt(160, 100), 0);
  app->runFor(1000);
  EXPECT_EQ(ends.size(), 2u);
}

}  // namespace
}  // namespace tresvin::media
