// What actually comes out of the sound device: SDL's disk driver writes the mixed output to a file, and sox
// measures it. An effect and the music sound together; reopening the effect's alias cuts the effect off.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <thread>

#include "media/mci.hpp"
#include "media/video_player.hpp"
#include "media_testing.hpp"

namespace tresvin::media {
namespace {

using namespace std::chrono_literals;

constexpr double kBytesPerSecond = 44100.0 * 4;

using testing::eventually;

// The RMS amplitude (0..1) of a stretch of the raw output, after a sox filter such as "sinc -t 20 970-1030".
double rms(const std::string& raw, double from, double to, const std::string& filter) {
  char range[64];
  std::snprintf(range, sizeof range, "%.3f %.3f", from, to - from);
  const std::string command = "sox -t raw -r 44100 -e signed -b 16 -c 2 '" + raw + "' -n trim " + range + " " +
                              filter + " stat 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1.0;
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
  pclose(pipe);
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(R"(RMS\s+amplitude:\s+([0-9.]+))"))) {
    ADD_FAILURE() << command << "\n" << out;
    return -1.0;
  }
  return std::stod(m[1]);
}

// Seconds of output written so far: the disk driver writes in real time.
double writtenSeconds(const std::string& raw) {
  std::error_code ec;
  return static_cast<double>(std::filesystem::file_size(raw, ec)) / kBytesPerSecond;
}

TEST(Mixing, EffectAndMusicSoundTogetherAndReopeningCutsTheEffect) {
  testing::TempDir dir;
  const std::string raw = dir.file("out.raw");
  testing::writeToneWav(dir.file("long.wav"), 10000, 1000.0);
  testing::MidiTrack organ;  // one held low C on an organ: steady, and far below the effect's tone
  organ.tempo(0, 500000).program(0, 0, 16).noteOn(0, 0, 48, 110).noteOff(480 * 8, 0, 48).end();
  testing::writeBytes(dir.file("organ.mid"), testing::midiFile({organ}));

  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  auto engine = std::make_unique<AudioEngine>();
  ASSERT_EQ(engine->driver(), "disk");
  auto mci = std::make_unique<CommandInterpreter>(*engine);
  std::string reply;
  auto run = [&](const std::string& command) { ASSERT_EQ(mci->execute(command, reply), MciError::None) << command; };
  auto position = [&](const std::string& alias) {
    return mci->execute("Status " + alias + " position", reply) == MciError::None ? std::stol(reply) : -1L;
  };

  run("Open " + dir.file("long.wav") + " ALIAS wav7 TYPE Waveaudio wait");
  run("Open " + dir.file("organ.mid") + " ALIAS mid7 TYPE Sequencer wait");
  run("Play mid7");
  run("Play wav7");
  const double bothFrom = writtenSeconds(raw);
  ASSERT_TRUE(eventually([&] { return position("wav7") >= 800; }));
  // The game's next effect: the old one is closed, the new one opened on the same alias and left silent.
  run("Close wav7");
  run("Open " + dir.file("long.wav") + " ALIAS wav7 TYPE Waveaudio wait");
  const double cutAt = writtenSeconds(raw);
  const long musicAtCut = position("mid7");
  ASSERT_TRUE(eventually([&] { return position("mid7") >= musicAtCut + 800; }));
  run("Stop mid7");
  const double stoppedAt = writtenSeconds(raw);
  std::this_thread::sleep_for(400ms);
  mci.reset();
  engine.reset();  // closes the device and its file
  const double end = writtenSeconds(raw);
  ASSERT_GT(end, stoppedAt + 0.3);

  const double margin = 0.15;
  const double effectTogether = rms(raw, bothFrom + margin, cutAt - margin, "sinc -t 20 970-1030");
  const double musicTogether = rms(raw, bothFrom + margin, cutAt - margin, "sinc -t 50 -300");
  const double effectAfterCut = rms(raw, cutAt + margin, stoppedAt - margin, "sinc -t 20 970-1030");
  const double musicAfterCut = rms(raw, cutAt + margin, stoppedAt - margin, "sinc -t 50 -300");
  const double afterStop = rms(raw, stoppedAt + margin, end, "");
  std::printf("effect %.4f music %.4f together; after the cut effect %.4f music %.4f; after stop %.5f\n",
              effectTogether, musicTogether, effectAfterCut, musicAfterCut, afterStop);
  EXPECT_GT(effectTogether, 0.2);  // the 0.5 sine: RMS 0.35
  EXPECT_GT(musicTogether, 0.01);
  EXPECT_LT(effectAfterCut, effectTogether / 20);
  EXPECT_GT(musicAfterCut, 0.01);
  EXPECT_LT(afterStop, 0.001);
}

// Nothing playing: the device pauses (it costs CPU to mix silence), and after a longer silence it closes (a
// paused device still wakes for every buffer to write silence; a closed one writes nothing). The first effect
// after either silence wakes it, reopened when closed, and comes out whole, from its first sample to its last;
// the device pauses again after it. The disk driver starts a new file when the device opens again.
TEST(Mixing, TheDevicePausesThenClosesInSilenceAndTheFirstEffectAfterItIsWhole) {
  testing::TempDir dir;
  constexpr int kToneMs = 300;
  constexpr double kAmplitude = 0.5;
  testing::writeToneWav(dir.file("short.wav"), kToneMs, 1000.0, kAmplitude);
  struct Case {
    const char* silence;
    bool closed;
  };
  for (const Case& c : {Case{"paused", false}, Case{"closed", true}}) {
    SCOPED_TRACE(c.silence);
    const std::string first = dir.file(std::string(c.silence) + "-before.raw");
    const std::string raw = c.closed ? dir.file("closed-after.raw") : first;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", first.c_str(), 1);
    auto engine = std::make_unique<AudioEngine>();
    ASSERT_EQ(engine->driver(), "disk");
    ASSERT_TRUE(eventually([&] { return engine->paused(); }));
    if (c.closed) {
      ASSERT_TRUE(eventually([&] { return engine->closed(); }));
      const double closedAt = writtenSeconds(first);
      std::this_thread::sleep_for(300ms);
      EXPECT_EQ(writtenSeconds(first), closedAt);  // nothing written: the audio thread is gone
      setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    } else {
      EXPECT_FALSE(engine->closed());
    }
    auto mci = std::make_unique<CommandInterpreter>(*engine);
    std::string reply;
    auto run = [&](const std::string& command) { ASSERT_EQ(mci->execute(command, reply), MciError::None) << command; };
    run("Open " + dir.file("short.wav") + " ALIAS wav7 TYPE Waveaudio wait");
    const double playFrom = writtenSeconds(raw);
    run("Play wav7");
    EXPECT_FALSE(engine->paused());
    EXPECT_FALSE(engine->closed());
    ASSERT_TRUE(eventually([&] { return engine->paused(); }));
    mci.reset();
    engine.reset();
    const double end = writtenSeconds(raw);
    ASSERT_GT(end, playFrom + kToneMs / 1000.0 + 0.2);

    // The tone's whole energy is in the output after the play: none of its start or end is missing.
    const double from = std::max(0.0, playFrom - 0.1);
    const double level = rms(raw, from, end, "");
    const double energy = level * level * (end - from);
    const double whole = kAmplitude * kAmplitude / 2 * kToneMs / 1000.0;
    std::printf("the effect after the device was %s: %.1f %% of its energy\n", c.silence, 100 * energy / whole);
    EXPECT_GT(energy, whole * 0.97);
    EXPECT_LT(energy, whole * 1.03);
  }
}

TEST(Mixing, TheVideoSoundTrackPlaysThroughTheEngine) {
  testing::TempDir dir;
  const std::string raw = dir.file("out.raw");
  ASSERT_TRUE(testing::writeGreyMpeg(dir.file("tit.mpg"), 25));  // one second

  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  auto engine = std::make_unique<AudioEngine>();
  ASSERT_EQ(engine->driver(), "disk");
  auto player = std::make_unique<VideoPlayer>(engine.get());
  ASSERT_TRUE(player->open(dir.file("tit.mpg")));
  const auto start = std::chrono::steady_clock::now();
  const auto now = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  const double playFrom = writtenSeconds(raw);
  player->play(now());
  ASSERT_TRUE(eventually([&] { return player->update(now()) == VideoPlayer::Tick::Ended; }));
  const double endedAt = writtenSeconds(raw);
  player->stop();
  const double stoppedAt = writtenSeconds(raw);
  std::this_thread::sleep_for(400ms);
  player.reset();
  engine.reset();
  const double end = writtenSeconds(raw);

  const double during = rms(raw, playFrom + 0.25, endedAt - 0.25, "sinc -t 20 410-470");
  const double after = rms(raw, stoppedAt + 0.15, end, "");
  std::printf("the video's tone %.4f while it played; %.5f after\n", during, after);
  EXPECT_GT(during, 0.05);  // ffmpeg's tone is at 1/8, spread over two channels: RMS 0.0625
  EXPECT_LT(after, 0.001);
}

}  // namespace
}  // namespace tresvin::media
