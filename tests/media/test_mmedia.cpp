// Mmedia against a recording command function: the exact command strings, the alias rules and the replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "media/mmedia.hpp"

namespace tresvin::media {
namespace {

// Records every command; answers queries with a reply it is given.
struct Recorder {
  struct Call {
    std::string command;
    std::uint32_t replySize;
    bool bufferWasClear;
  };
  std::vector<Call> calls;
  std::string reply;         // written into the reply buffer of a query
  bool fillPastNul = false;  // write junk after the reply's NUL, as a careless driver might

  CommandFunction function() {
    return [this](const std::string& command, char* buffer, std::uint32_t size) -> std::uint32_t {
      bool clear = true;
      if (buffer != nullptr) clear = std::all_of(buffer, buffer + size, [](char c) { return c == '\0'; });
      calls.push_back({command, size, clear});
      if (buffer != nullptr && size > 0) {
        const std::size_t n = std::min<std::size_t>(reply.size(), size);
        std::memcpy(buffer, reply.data(), n);
        if (fillPastNul && n + 1 < size) std::memset(buffer + n + 1, 'x', size - n - 1);
      }
      return 0;
    };
  }
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.command);
    return out;
  }
};

class MmediaTest : public ::testing::Test {
 protected:
  Recorder rec;
  int minute = 7;
  Mmedia media{rec.function(), [this] { return minute; }};
};

using Strings = std::vector<std::string>;

TEST_F(MmediaTest, EveryOperationSendsItsCommandByteForByte) {
  media.mmOpen("/games/tresvin/sou/po.wav");
  media.mmPlay();
  media.Wait(true);
  media.mmPlay();
  media.Wait(false);
  media.mmPause();
  media.mmStop();
  media.mmSeek(1500.0f);
  media.mmSeek(2.5f);
  media.Position(250.0f);
  media.Length();
  media.Position();
  media.Status();
  media.mmClose();
  EXPECT_EQ(rec.commands(), (Strings{
                                "Open /games/tresvin/sou/po.wav ALIAS wav7 TYPE Waveaudio wait",
                                "Play wav7",
                                "Play wav7 wait",
                                "Pause wav7",
                                "Stop wav7",
                                "Seek wav7 to 1500",
                                "Seek wav7 to 2.5",
                                "Seek wav7 to 250",
                                "Status wav7 length",
                                "Status wav7 position",
                                "Status wav7 mode",
                                "Close wav7",
                            }));
}

TEST_F(MmediaTest, OnlyTheQueriesPassAClearedBufferOf255) {
  media.mmOpen("/g/back.mid");
  media.mmPlay();
  media.Length();
  media.Position();
  media.Status();
  ASSERT_EQ(rec.calls.size(), 5u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(rec.calls[i].replySize, 0u) << rec.calls[i].command;
  for (std::size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(rec.calls[i].replySize, 255u) << rec.calls[i].command;
    EXPECT_TRUE(rec.calls[i].bufferWasClear) << rec.calls[i].command;
  }
}

TEST_F(MmediaTest, DeviceTypeAndAliasFollowTheLastThreeCharacters) {
  struct Case {
    const char* file;
    int minute;
    const char* command;
  };
  const Case cases[] = {
      {"/g/sou/back.Mid", 30, "Open /g/sou/back.Mid ALIAS Mid30 TYPE Sequencer wait"},
      {"/g/sou/back1.mid", 0, "Open /g/sou/back1.mid ALIAS mid0 TYPE Sequencer wait"},
      {"/g/sou/BOMB.WAV", 59, "Open /g/sou/BOMB.WAV ALIAS WAV59 TYPE Waveaudio wait"},
      {"/g/intro.avi", 5, "Open /g/intro.avi ALIAS avi5 TYPE AviVideo wait"},
      {"/my games/sou/po.wav", 12, "Open \"/my games/sou/po.wav\" ALIAS wav12 TYPE Waveaudio wait"},
  };
  for (const Case& c : cases) {
    Recorder r;
    Mmedia m(r.function(), [&] { return c.minute; });
    m.mmOpen(c.file);
    EXPECT_EQ(r.commands(), Strings{c.command}) << c.file;
  }
}

TEST_F(MmediaTest, AnUnknownEndingOpensNothingAndClosesWhatWasOpen) {
  media.mmOpen("/g/sou/po.wav");
  media.mmOpen("/g/sou/song.mp3");
  EXPECT_EQ(rec.commands(), (Strings{"Open /g/sou/po.wav ALIAS wav7 TYPE Waveaudio wait", "Close wav7"}));
  EXPECT_EQ(media.Length(), 0.0f);
  media.mmPlay();
  EXPECT_EQ(rec.calls.size(), 2u);
}

TEST_F(MmediaTest, TwoOpensInOneMinuteReuseTheAliasAndCloseTheFirst) {
  media.mmOpen("/g/sou/po.wav");
  media.mmOpen("/g/sou/up.wav");
  minute = 8;
  media.mmOpen("/g/sou/yw.wav");
  EXPECT_EQ(rec.commands(), (Strings{
                                "Open /g/sou/po.wav ALIAS wav7 TYPE Waveaudio wait",
                                "Close wav7",
                                "Open /g/sou/up.wav ALIAS wav7 TYPE Waveaudio wait",
                                "Close wav7",
                                "Open /g/sou/yw.wav ALIAS wav8 TYPE Waveaudio wait",
                            }));
}

TEST_F(MmediaTest, WithNothingOpenQueriesAnswerNothingAndOnlySeekIsSent) {
  rec.reply = "999";
  EXPECT_EQ(media.Length(), 0.0f);
  EXPECT_EQ(media.Position(), 0.0f);
  EXPECT_EQ(media.Status(), "");
  media.mmPlay();
  media.mmPause();
  media.mmStop();
  media.mmClose();
  media.mmSeek(5.0f);
  EXPECT_EQ(rec.commands(), Strings{"Seek  to 5"});
}

TEST_F(MmediaTest, FilenameFollowsOpenAndClose) {
  EXPECT_EQ(media.Filename(), "");
  media.Filename("/g/sou/back.mid");
  EXPECT_EQ(rec.commands(), Strings{"Open /g/sou/back.mid ALIAS mid7 TYPE Sequencer wait"});
  EXPECT_EQ(media.Filename(), "/g/sou/back.mid");
  media.mmClose();
  EXPECT_EQ(media.Filename(), "");
}

TEST_F(MmediaTest, RepliesAreReadUpToTheirFirstNul) {
  media.mmOpen("/g/sou/back.mid");
  rec.fillPastNul = true;
  rec.reply = "playing";
  EXPECT_EQ(media.Status(), "playing");
  rec.reply = "61250";
  EXPECT_EQ(media.Length(), 61250.0f);
  rec.reply = std::string(300, '7');  // a reply that fills the whole buffer: all 255 characters count
  EXPECT_EQ(media.Status(), std::string(255, '7'));
  rec.reply = "";
  EXPECT_EQ(media.Position(), 0.0f);
  EXPECT_EQ(media.Status(), "");
}

TEST(LeadingNumber, ReadsTheNumberAtTheStartOfTheText) {
  struct Case {
    const char* text;
    float value;
  };
  const Case cases[] = {
      {"1500", 1500.0f}, {"  250", 250.0f},  {"\t42ms", 42.0f}, {"2.5", 2.5f},    {"-3", -3.0f},
      {"+8", 8.0f},      {"1e3", 1000.0f},   {"7e", 7.0f},      {".5", 0.5f},     {"12 34", 12.0f},
      {"", 0.0f},        {"stopped", 0.0f},  {"-", 0.0f},       {".", 0.0f},      {"x12", 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(PositionText, IsTheShortestPlainDecimal) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{1500.0f, "1500"}, {2.5f, "2.5"}, {0.0f, "0"}, {100000.0f, "100000"}, {0.1f, "0.1"},
                        {61250.0f, "61250"}, {1e7f, "10000000"}};
  for (const Case& c : cases) EXPECT_EQ(positionText(c.value), c.text) << c.value;
}

TEST(DeviceType, ByTheLastThreeCharactersInAnyCase) {
  struct Case {
    const char* file;
    const char* type;
  };
  const Case cases[] = {{"a.wav", "Waveaudio"}, {"a.WaV", "Waveaudio"}, {"a.mid", "Sequencer"}, {"A.MID", "Sequencer"},
                        {"a.avi", "AviVideo"},  {"a.mp3", ""},          {"a.midi", ""},         {"av", ""},
                        {"", ""},               {"/x/wav", "Waveaudio"}};
  for (const Case& c : cases) EXPECT_EQ(deviceTypeFor(c.file), c.type) << c.file;
}

}  // namespace
}  // namespace tresvin::media
