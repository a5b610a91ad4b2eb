// Taking command strings apart: every form Mmedia sends, and malformed strings refused with their error.
#include <gtest/gtest.h>

#include "media/mci.hpp"

namespace tresvin::media {
namespace {

TEST(ParseCommand, OpenWithPlainOrQuotedPath) {
  Command c;
  ASSERT_EQ(parseCommand("Open /g/sou/po.wav ALIAS wav7 TYPE Waveaudio wait", c), MciError::None);
  EXPECT_EQ(c.verb, Verb::Open);
  EXPECT_EQ(c.device, "/g/sou/po.wav");
  EXPECT_EQ(c.alias, "wav7");
  EXPECT_EQ(c.type, "waveaudio");
  EXPECT_TRUE(c.wait);

  ASSERT_EQ(parseCommand("open \"/my games/sou/back.Mid\" alias Mid30 type Sequencer", c), MciError::None);
  EXPECT_EQ(c.device, "/my games/sou/back.Mid");
  EXPECT_EQ(c.alias, "Mid30");
  EXPECT_EQ(c.type, "sequencer");
  EXPECT_FALSE(c.wait);
}

TEST(ParseCommand, PlayStopSeekAndStatus) {
  struct Case {
    const char* text;
    Verb verb;
    bool wait;
  };
  const Case cases[] = {{"Play wav7", Verb::Play, false}, {"PLAY wav7 WAIT", Verb::Play, true},
                        {"Pause wav7", Verb::Pause, false}, {"Resume wav7", Verb::Resume, false},
                        {"Stop  wav7 ", Verb::Stop, false},  {"Close wav7", Verb::Close, false}};
  for (const Case& k : cases) {
    Command c;
    ASSERT_EQ(parseCommand(k.text, c), MciError::None) << k.text;
    EXPECT_EQ(c.verb, k.verb) << k.text;
    EXPECT_EQ(c.device, "wav7") << k.text;
    EXPECT_EQ(c.wait, k.wait) << k.text;
  }

  Command c;
  ASSERT_EQ(parseCommand("Seek mid5 to 1500", c), MciError::None);
  EXPECT_EQ(c.seekTo, SeekTo::Position);
  EXPECT_EQ(c.position, 1500u);
  ASSERT_EQ(parseCommand("seek mid5 to END", c), MciError::None);
  EXPECT_EQ(c.seekTo, SeekTo::End);
  ASSERT_EQ(parseCommand("seek mid5 to start", c), MciError::None);
  EXPECT_EQ(c.seekTo, SeekTo::Start);

  const std::pair<const char*, StatusItem> items[] = {{"Status mid5 length", StatusItem::Length},
                                                      {"Status mid5 position", StatusItem::Position},
                                                      {"status mid5 MODE", StatusItem::Mode}};
  for (const auto& [text, item] : items) {
    ASSERT_EQ(parseCommand(text, c), MciError::None) << text;
    EXPECT_EQ(c.verb, Verb::Status);
    EXPECT_EQ(c.item, item) << text;
  }
}

TEST(ParseCommand, MalformedStringsAreRefused) {
  struct Case {
    const char* text;
    MciError error;
  };
  const Case cases[] = {
      {"", MciError::MissingCommandString},
      {"   ", MciError::MissingCommandString},
      {"Jump wav7", MciError::UnrecognizedCommand},
      {"Play", MciError::MissingDeviceName},
      {"Open \"\" alias a", MciError::MissingDeviceName},
      {"Open \"/my games/po.wav alias a", MciError::NoClosingQuote},
      {"Open a.wav alias", MciError::MissingStringArgument},
      {"Open a.wav type", MciError::MissingStringArgument},
      {"Open a.wav alias x alias y", MciError::DuplicateFlags},
      {"Play wav7 wait wait", MciError::DuplicateFlags},
      {"Play wav7 fast", MciError::UnrecognizedKeyword},
      {"Stop wav7 alias x", MciError::UnrecognizedKeyword},
      {"Seek wav7", MciError::MissingParameter},
      {"Seek wav7 to", MciError::MissingParameter},
      {"Seek wav7 to 2.5", MciError::BadInteger},
      {"Seek wav7 to -1", MciError::BadInteger},
      {"Seek wav7 to 99999999999", MciError::BadInteger},
      {"Seek  to 5", MciError::UnrecognizedKeyword},  // an empty alias: "to" is taken for the device
      {"Status wav7", MciError::MissingParameter},
      {"Status wav7 volume", MciError::UnrecognizedKeyword},
      {"Status wav7 length mode", MciError::FlagsNotCompatible},
  };
  for (const Case& k : cases) {
    Command c;
    c.device = "untouched";
    EXPECT_EQ(parseCommand(k.text, c), k.error) << '"' << k.text << '"';
    EXPECT_EQ(c.device, "untouched") << k.text;
  }
}

}  // namespace
}  // namespace tresvin::media
