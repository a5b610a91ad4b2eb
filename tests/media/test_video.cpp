// The video player headless: a short MPEG made here with ffmpeg, frames of rising grey, drawn by SDL's
// software renderer into a surface. Every frame is shown in order at its time, the end is reported once, and
// a missing or damaged file plays nothing and never ends.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "media/audio_engine.hpp"
#include "media/video_player.hpp"
#include "media_testing.hpp"

namespace tresvin::media {
namespace {

constexpr int kFrames = 10;  // at 25 a second: 40 ms each
constexpr int kWidth = 64, kHeight = 48;

class VideoTest : public testing::DummyAudioTest {
 protected:

  void SetUp() override {
    ASSERT_TRUE(testing::writeGreyMpeg(video, kFrames));
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
  }
  void TearDown() override {
    player.releaseTexture();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
  }

  // Which frame the picture in the middle of the surface is, from its grey; -1 before any.
  int shownFrame() {
    SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect where{0, 0, kWidth, kHeight};
    player.draw(renderer, where);
    SDL_RenderFlush(renderer);
    const auto* pixels = static_cast<const Uint32*>(surface->pixels);
    const Uint32 p = pixels[(kHeight / 2) * (surface->pitch / 4) + kWidth / 2];
    const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    if (r == 255 && g == 0 && b == 255) return -1;
    EXPECT_NEAR(r, g, 3);
    EXPECT_NEAR(g, b, 3);
    return static_cast<int>(std::lround(g / (20.0 * 255.0 / 219.0)));
  }

  testing::TempDir dir;
  const std::string video = dir.file("tit.mpg");
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  VideoPlayer player{engine};
};

// Whether a library whose file name starts with `name` is mapped into this process.
bool libraryMapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("/" + name) != std::string::npos) return true;
  }
  return false;
}

TEST_F(VideoTest, EveryFrameIsShownInOrderAndTheEndComesOnce) {
  ASSERT_TRUE(player.open(video));
  EXPECT_EQ(player.width(), kWidth);
  EXPECT_EQ(player.height(), kHeight);
  for (int round = 0; round < 2; ++round) {  // and again from the top
    player.play(1000);
    std::vector<int> shown;
    std::int64_t endedAt = -1;
    for (std::int64_t t = 1000; t <= 3000 && endedAt < 0; t += 10) {
      const VideoPlayer::Tick tick = player.update(t, true);
      if (tick == VideoPlayer::Tick::NewFrame) shown.push_back(shownFrame());
      if (tick == VideoPlayer::Tick::Ended) endedAt = t - 1000;
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "round " << round;
    EXPECT_EQ(player.framesShown(), kFrames);
    EXPECT_EQ(endedAt, kFrames * 40);  // the last frame has had its 40 ms
    EXPECT_EQ(player.update(5000, true), VideoPlayer::Tick::Same);
    EXPECT_EQ(shownFrame(), 9);  // the last frame stays
  }
}

TEST_F(VideoTest, ALateClockSkipsToTheFrameThatIsDue) {
  ASSERT_TRUE(player.open(video));
  player.play(0);
  EXPECT_EQ(shownFrame(), -1);
  EXPECT_EQ(player.update(125, true), VideoPlayer::Tick::NewFrame);
  EXPECT_EQ(shownFrame(), 3);
  EXPECT_EQ(player.framesShown(), 1);
  EXPECT_EQ(player.update(10000, true), VideoPlayer::Tick::Ended);
  EXPECT_EQ(shownFrame(), 9);
}

TEST_F(VideoTest, StopHoldsThePictureAndEndsNothing) {
  ASSERT_TRUE(player.open(video));
  player.play(0);
  player.update(45, true);
  player.stop();
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(player.update(10000, true), VideoPlayer::Tick::Same);
  EXPECT_EQ(shownFrame(), 1);
}

// Closed, it also lets go of FFmpeg's libraries: they and theirs hold many megabytes of the game's memory.
TEST_F(VideoTest, CloseLetsGoOfTheVideoAndDrawsNothingMore) {
  ASSERT_TRUE(player.open(video));
  player.play(0);
  player.update(45, true);
  ASSERT_EQ(shownFrame(), 1);
  EXPECT_TRUE(libraryMapped("libavcodec.so"));
  player.close();
  EXPECT_EQ(libraryMapped("libavcodec.so"), !VideoPlayer::kUnloadsLibraries);
  EXPECT_EQ(libraryMapped("libavformat.so"), !VideoPlayer::kUnloadsLibraries);
  EXPECT_FALSE(player.playing());
  EXPECT_FALSE(player.isOpen());
  EXPECT_EQ(player.width(), 0);
  EXPECT_EQ(player.update(10000, true), VideoPlayer::Tick::Same);
  EXPECT_EQ(shownFrame(), -1);
  player.close();  // twice is harmless
  EXPECT_FALSE(player.isOpen());
}

// Loaded ahead while the program starts, the libraries serve a video opened before or after the load is done,
// and are let go once neither the ahead-load nor the video holds them.
TEST_F(VideoTest, LibrariesLoadedAheadServeTheVideoAndAreLetGoAfterIt) {
  ASSERT_FALSE(libraryMapped("libavcodec.so") && VideoPlayer::kUnloadsLibraries);
  auto ahead = std::make_unique<VideoLibrariesAhead>();
  ASSERT_TRUE(player.open(video));  // may wait for the load
  ahead.reset();
  EXPECT_TRUE(libraryMapped("libavcodec.so"));
  player.play(0);
  player.update(45, true);
  EXPECT_EQ(shownFrame(), 1);
  player.close();
  EXPECT_EQ(libraryMapped("libavcodec.so"), !VideoPlayer::kUnloadsLibraries);

  ahead = std::make_unique<VideoLibrariesAhead>();
  ahead.reset();  // loaded and let go with nothing open
  EXPECT_EQ(libraryMapped("libavcodec.so"), !VideoPlayer::kUnloadsLibraries);
}

TEST_F(VideoTest, MissingOrDamagedFilesPlayNothingAndNeverEnd) {
  ASSERT_TRUE(player.open(video));  // a picture of another file does not linger
  player.play(0);
  player.update(100, true);
  ASSERT_EQ(shownFrame(), 2);
  testing::writeBytes(dir.file("junk.mpg"), std::vector<unsigned char>(4096, 0x5a));
  testing::writeBytes(dir.file("empty.mpg"), {});
  for (const char* name : {"missing.mpg", "junk.mpg", "empty.mpg"}) {
    EXPECT_FALSE(player.open(dir.file(name))) << name;
    EXPECT_FALSE(player.isOpen());
    player.play(0);
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(player.update(60000, true), VideoPlayer::Tick::Same) << name;
    EXPECT_EQ(shownFrame(), -1) << name;
  }
}

}  // namespace
}  // namespace tresvin::media
