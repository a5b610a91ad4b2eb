// The command-string interpreter over the real audio engine on SDL's dummy driver: files open, play, report
// their length and position in milliseconds and their mode, and every wrong command gets its error.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "media/mci.hpp"
#include "media/mmedia.hpp"
#include "media_testing.hpp"

namespace tresvin::media {
namespace {

using namespace std::chrono_literals;
using testing::eventually;

class InterpreterTest : public testing::DummyAudioTest {
 protected:

  void SetUp() override {
    testing::writeToneWav(dir.file("tone.wav"), 500, 440.0);
    testing::writeBytes(dir.file("tune.mid"), testing::quarterNotes(2));  // 1000 ms
    testing::writeBytes(dir.file("short.mid"), testing::quarterNotes(1));  // 500 ms
    testing::writeBytes(dir.file("junk.wav"), {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
    testing::writeBytes(dir.file("junk.mid"), {'M', 'T', 'h', 'd', 0, 0});
    testing::writeToneWav(dir.file("slow.wav"), 4'000'000, 0.1, 0.5, 1);  // 4000 frames at 1 a second
  }

  // The reply of a command that must succeed.
  std::string ok(const std::string& command) {
    std::string reply;
    EXPECT_EQ(mci.execute(command, reply), MciError::None) << command;
    return reply;
  }
  MciError error(const std::string& command) {
    std::string reply;
    const MciError e = mci.execute(command, reply);
    EXPECT_EQ(reply, "") << command;
    return e;
  }
  long number(const std::string& command) { return std::stol(ok(command)); }

  testing::TempDir dir;
  CommandInterpreter mci{*engine};
};

TEST(AudioEngineStart, WithoutASoundDeviceTheGamePlaysOnSilently) {
  setenv("SDL_AUDIODRIVER", "nosuchdevice", 1);
  AudioEngine engine;
  EXPECT_EQ(engine.driver(), "dummy");
  testing::TempDir dir;
  testing::writeToneWav(dir.file("tone.wav"), 200, 440.0);
  CommandInterpreter mci(engine);
  std::string reply;
  ASSERT_EQ(mci.execute("Open " + dir.file("tone.wav") + " ALIAS wav7 TYPE Waveaudio wait", reply), MciError::None);
  ASSERT_EQ(mci.execute("Play wav7 wait", reply), MciError::None);
  ASSERT_EQ(mci.execute("Status wav7 position", reply), MciError::None);
  EXPECT_EQ(reply, "200");
}

TEST_F(InterpreterTest, TheSoundfontLoadsOnceForAllSongs) {
  for (int i = 0; i < 3; ++i) {
    ok("Open " + dir.file("tune.mid") + " ALIAS mid7 TYPE Sequencer wait");
    ok("Play mid7");
    ok("Close mid7");
  }
  EXPECT_EQ(engine->soundfontLoads(), 1);
}

TEST_F(InterpreterTest, WaveOpensPlaysStopsAndResumes) {
  ok("Open " + dir.file("tone.wav") + " ALIAS wav7 TYPE Waveaudio wait");
  EXPECT_EQ(ok("Status wav7 length"), "500");
  EXPECT_EQ(ok("Status wav7 position"), "0");
  EXPECT_EQ(ok("Status wav7 mode"), "stopped");

  ok("Play wav7");
  EXPECT_EQ(ok("Status wav7 mode"), "playing");
  EXPECT_TRUE(eventually([&] { return number("Status wav7 position") > 0; }));
  ok("Stop wav7");
  EXPECT_EQ(ok("Status wav7 mode"), "stopped");
  const long stoppedAt = number("Status wav7 position");
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(number("Status wav7 position"), stoppedAt);

  ok("Play wav7");  // resumes where it stopped
  EXPECT_GE(number("Status wav7 position"), stoppedAt);
  EXPECT_TRUE(eventually([&] { return ok("Status wav7 mode") == "stopped"; }));
  EXPECT_EQ(ok("Status wav7 position"), "500");
  ok("Close wav7");
  EXPECT_EQ(error("Status wav7 mode"), MciError::InvalidDeviceName);
}

TEST_F(InterpreterTest, PauseIsItsOwnMode) {
  ok("Open " + dir.file("tone.wav") + " ALIAS fx TYPE Waveaudio wait");
  ok("Play fx");
  ok("Pause fx");
  EXPECT_EQ(ok("Status fx mode"), "paused");
  ok("Resume fx");
  EXPECT_EQ(ok("Status fx mode"), "playing");
  ok("Pause fx");
  ok("Play fx");
  EXPECT_EQ(ok("Status fx mode"), "playing");
}

TEST_F(InterpreterTest, MidiLengthPositionAndEnd) {
  ok("Open " + dir.file("tune.mid") + " ALIAS mid30 TYPE Sequencer wait");
  EXPECT_EQ(ok("Status mid30 length"), "1000");
  EXPECT_EQ(ok("Status mid30 position"), "0");
  ok("Play mid30");
  EXPECT_TRUE(eventually([&] { return number("Status mid30 position") > 0; }));
  ok("Stop mid30");
  const long stoppedAt = number("Status mid30 position");
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(number("Status mid30 position"), stoppedAt);
  EXPECT_LT(stoppedAt, 1000);
  ok("Play mid30");
  EXPECT_GE(number("Status mid30 position"), stoppedAt);
  EXPECT_TRUE(eventually([&] { return ok("Status mid30 mode") == "stopped"; }));
  EXPECT_EQ(ok("Status mid30 position"), "1000");
}

TEST_F(InterpreterTest, PlayWaitReturnsAtTheEnd) {
  ok("Open " + dir.file("short.mid") + " ALIAS m TYPE Sequencer wait");
  ok("Play m wait");
  EXPECT_EQ(ok("Status m position"), ok("Status m length"));
  EXPECT_EQ(ok("Status m mode"), "stopped");
}

TEST_F(InterpreterTest, SeekMovesAndStops) {
  for (const char* type : {"Waveaudio", "Sequencer"}) {
    const std::string file = dir.file(std::string(type) == "Waveaudio" ? "tone.wav" : "short.mid");
    ok("Open " + file + " ALIAS s TYPE " + type + " wait");
    ok("Play s");
    ok("Seek s to 250");
    EXPECT_EQ(ok("Status s mode"), "stopped") << type;
    EXPECT_EQ(ok("Status s position"), "250") << type;
    ok("Seek s to end");
    EXPECT_EQ(ok("Status s position"), "500") << type;
    EXPECT_EQ(error("Seek s to 501"), MciError::OutOfRange) << type;
    ok("Seek s to start");
    EXPECT_EQ(ok("Status s position"), "0") << type;
    ok("Play s");
    EXPECT_TRUE(eventually([&] { return ok("Status s mode") == "stopped"; })) << type;
    EXPECT_EQ(ok("Status s position"), "500") << type;
    ok("Seek s to 100");  // after the end, a seek plays again from there
    ok("Play s");
    EXPECT_TRUE(eventually([&] { return ok("Status s mode") == "stopped"; })) << type;
    EXPECT_EQ(ok("Status s position"), "500") << type;
    ok("Close s");
  }
}

TEST_F(InterpreterTest, EffectAndMusicOpenTogetherAndReopeningReplaces) {
  ok("Open " + dir.file("tone.wav") + " ALIAS wav7 TYPE Waveaudio wait");
  ok("Open " + dir.file("tune.mid") + " ALIAS mid7 TYPE Sequencer wait");
  ok("Play wav7");
  ok("Play mid7");
  EXPECT_EQ(ok("Status wav7 mode"), "playing");
  EXPECT_EQ(ok("Status mid7 mode"), "playing");
  ok("Close wav7");
  ok("Open " + dir.file("tone.wav") + " ALIAS wav7 TYPE Waveaudio wait");
  EXPECT_EQ(ok("Status wav7 mode"), "stopped");
  EXPECT_EQ(ok("Status mid7 mode"), "playing");
  ok("Close all");
  EXPECT_EQ(error("Status mid7 mode"), MciError::InvalidDeviceName);
}

TEST_F(InterpreterTest, WrongCommandsGetTheirErrorAndNoReply) {
  ok("Open " + dir.file("tune.mid") + " ALIAS song TYPE Sequencer wait");
  struct Case {
    std::string command;
    MciError error;
  };
  const Case cases[] = {
      {"Open " + dir.file("missing.wav") + " ALIAS a TYPE Waveaudio wait", MciError::FileNotFound},
      {"Open " + dir.file("missing.mid") + " ALIAS a TYPE Sequencer wait", MciError::FileNotFound},
      {"Open " + dir.file("junk.wav") + " ALIAS a TYPE Waveaudio wait", MciError::InvalidFile},
      {"Open " + dir.file("junk.mid") + " ALIAS a TYPE Sequencer wait", MciError::InvalidFile},
      {"Open " + dir.file("tone.wav") + " ALIAS a TYPE Sequencer wait", MciError::InvalidFile},
      // Refused before the mixer decodes them: a song given as an effect would be rendered whole first, and
      // a rate of 1 frame a second would ask for gigabytes.
      {"Open " + dir.file("tune.mid") + " ALIAS a TYPE Waveaudio wait", MciError::InvalidFile},
      {"Open " + dir.file("slow.wav") + " ALIAS a TYPE Waveaudio wait", MciError::InvalidFile},
      {"Open " + dir.file("intro.avi") + " ALIAS a TYPE AviVideo wait", MciError::DeviceNotInstalled},
      {"Open " + dir.file("song.mp3") + " ALIAS a wait", MciError::ExtensionNotFound},
      {"Open " + dir.file("tone.wav") + " ALIAS SONG TYPE Waveaudio wait", MciError::DuplicateAlias},
      {"Open " + dir.file("short.mid") + " ALIAS b TYPE Sequencer wait", MciError::SequencerInUse},
      {"Play nosuch", MciError::InvalidDeviceName},
      {"Status  length", MciError::MissingParameter},  // "length" is taken for the device
      {"Seek  to 5", MciError::UnrecognizedKeyword},
      {"Play song quickly", MciError::UnrecognizedKeyword},
      {"Status song", MciError::MissingParameter},
      {"Dance song", MciError::UnrecognizedCommand},
      {"", MciError::MissingCommandString},
  };
  for (const Case& c : cases) EXPECT_EQ(error(c.command), c.error) << c.command;
  // Aliases are not case-sensitive; a failed open leaves no device behind.
  EXPECT_EQ(ok("Status SONG length"), "1000");
  EXPECT_EQ(error("Status a mode"), MciError::InvalidDeviceName);
}

TEST_F(InterpreterTest, ReplyBufferThatIsTooSmallOverflows) {
  ok("Open " + dir.file("tune.mid") + " ALIAS song TYPE Sequencer wait");
  char reply[8] = "xxxxxxx";
  EXPECT_EQ(mci.send("Status song length", reply, 4), static_cast<std::uint32_t>(MciError::ParamOverflow));
  EXPECT_EQ(mci.send("Status song length", reply, 5), 0u);
  EXPECT_STREQ(reply, "1000");
  EXPECT_EQ(mci.send("Status song mode", reply, 8), 0u);
  EXPECT_STREQ(reply, "stopped");
}

TEST_F(InterpreterTest, MmediaOverTheInterpreterLoopsMusicAsTheGameDoes) {
  Mmedia midPlayer([this](const std::string& c, char* r, std::uint32_t n) { return mci.send(c, r, n); });
  midPlayer.mmOpen(dir.file("short.mid"));
  EXPECT_EQ(midPlayer.Length(), 500.0f);
  EXPECT_EQ(midPlayer.Status(), "stopped");
  midPlayer.mmPlay();
  EXPECT_EQ(midPlayer.Status(), "playing");
  // The music watch restarts the song when position and length are equal: only at the end.
  EXPECT_LT(midPlayer.Position(), midPlayer.Length());
  EXPECT_TRUE(eventually([&] { return midPlayer.Position() == midPlayer.Length(); }));
  midPlayer.mmOpen(dir.file("short.mid"));
  midPlayer.mmPlay();
  EXPECT_LT(midPlayer.Position(), midPlayer.Length());

  // A file that cannot be opened: the alias stays and everything on it fails quietly.
  Mmedia wavPlayer([this](const std::string& c, char* r, std::uint32_t n) { return mci.send(c, r, n); });
  wavPlayer.mmOpen(dir.file("missing.wav"));
  wavPlayer.mmPlay();
  EXPECT_EQ(wavPlayer.Length(), 0.0f);
  EXPECT_EQ(wavPlayer.Position(), 0.0f);
  EXPECT_EQ(wavPlayer.Status(), "");
}

}  // namespace
}  // namespace tresvin::media
