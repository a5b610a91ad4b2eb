// The timing of standard MIDI files: length in ticks, ticks to milliseconds through tempo changes, bad files.
#include <gtest/gtest.h>

#include <random>

#include "media/midi_timing.hpp"
#include "media_testing.hpp"

namespace tresvin::media {
namespace {

using testing::MidiTrack;
using testing::midiFile;

TEST(MidiTiming, QuarterNotesAtTheDefaultTempo) {
  MidiTrack track;  // no tempo event: 120 beats a minute
  track.noteOn(0, 0, 60).noteOff(480, 0, 60).noteOn(0, 0, 62).noteOff(960, 0, 62).end(240);
  const auto timing = MidiTiming::read(midiFile({track}));
  ASSERT_TRUE(timing);
  EXPECT_EQ(timing->totalTicks(), 1680u);
  EXPECT_DOUBLE_EQ(timing->lengthMs(), 1750.0);
  EXPECT_DOUBLE_EQ(timing->msAt(480), 500.0);
}

TEST(MidiTiming, TempoChangesFromAnyTrackShapeTheClock) {
  MidiTrack conductor;
  conductor.tempo(0, 1000000).tempo(480, 250000).end();
  MidiTrack melody;
  melody.noteOn(0, 0, 60).noteOff(960, 0, 60).end(480);  // the longest track decides the length
  const auto timing = MidiTiming::read(midiFile({conductor, melody}));
  ASSERT_TRUE(timing);
  EXPECT_EQ(timing->totalTicks(), 1440u);
  struct Case {
    std::uint32_t tick;
    double ms;
  };
  // 480 ticks at one second a quarter, then a quarter of a second a quarter.
  for (const Case c : {Case{0, 0.0}, Case{240, 500.0}, Case{480, 1000.0}, Case{960, 1250.0}, Case{1440, 1500.0}}) {
    EXPECT_DOUBLE_EQ(timing->msAt(c.tick), c.ms) << c.tick;
    EXPECT_EQ(timing->tickAt(c.ms), c.tick) << c.ms;
  }
  EXPECT_EQ(timing->tickAt(99999.0), 1440u);
  EXPECT_EQ(timing->tickAt(1000.1), 481u);  // the first tick at or after
}

TEST(MidiTiming, RunningStatusSysexAndOtherChunksAreUnderstood) {
  std::vector<unsigned char> track = {
      0x00, 0x90, 60, 100,               // note on
      0x83, 0x60, 60, 0,                 // 480 ticks later, running status: note on with velocity 0
      0x00, 0xf0, 0x03, 0x7e, 0x7f, 0xf7,  // system exclusive
      0x00, 0xc0, 5,                     // program change: one data byte
      0x00, 0xff, 0x03, 0x02, 'h', 'i',  // a track name
      0x81, 0x70, 0xff, 0x2f, 0x00,      // 240 ticks, end of track
      0x00, 0x90, 60, 100,               // after the end: never played
  };
  std::vector<unsigned char> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xe0};
  const std::vector<unsigned char> extra = {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 1, 2};
  file.insert(file.end(), extra.begin(), extra.end());
  const std::vector<unsigned char> header = {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<unsigned char>(track.size())};
  file.insert(file.end(), header.begin(), header.end());
  file.insert(file.end(), track.begin(), track.end());
  const auto timing = MidiTiming::read(file);
  ASSERT_TRUE(timing);
  EXPECT_EQ(timing->totalTicks(), 720u);
  EXPECT_DOUBLE_EQ(timing->lengthMs(), 750.0);
}

TEST(MidiTiming, TimeCodeDivisionHasFixedTicks) {
  MidiTrack track;
  track.noteOn(0, 0, 60).tempo(0, 1000000).noteOff(100, 0, 60).end();
  // 25 frames a second, 40 ticks a frame: a millisecond a tick, whatever the tempo says.
  const auto timing = MidiTiming::read(midiFile({track}, 0xe728));
  ASSERT_TRUE(timing);
  EXPECT_DOUBLE_EQ(timing->lengthMs(), 100.0);
}

TEST(MidiTiming, DamagedFilesAreRefused) {
  MidiTrack good;
  good.noteOn(0, 0, 60).noteOff(480, 0, 60).end();
  const std::vector<unsigned char> whole = midiFile({good});
  std::vector<std::vector<unsigned char>> bad = {
      {},
      {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96},
      std::vector<unsigned char>(whole.begin(), whole.end() - 4),  // track cut short
      std::vector<unsigned char>(whole.begin(), whole.begin() + 14),  // header only
  };
  std::vector<unsigned char> noDivision = whole;
  noDivision[12] = noDivision[13] = 0;
  bad.push_back(noDivision);
  std::vector<unsigned char> format3 = whole;
  format3[9] = 3;
  bad.push_back(format3);
  std::vector<unsigned char> strayData = whole;
  strayData[23] = 0x40;  // a data byte with no status before it
  bad.push_back(strayData);
  std::vector<unsigned char> endless = whole;
  endless[22] = endless[23] = endless[24] = endless[25] = 0xff;  // a delta that never ends
  bad.push_back(endless);
  for (std::size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(MidiTiming::read(bad[i])) << "case " << i;
}

// Music files come from the game's folder, where anything can end up: damaged copies of a real tune are
// refused or read into a timing that still makes sense, never read out of bounds (the sanitizer build checks).
TEST(MidiTiming, DamagedCopiesOfATuneAreSafe) {
  MidiTrack conductor;
  conductor.tempo(0, 600000).tempo(960, 300000).end();
  MidiTrack melody;
  melody.program(0, 0, 19);
  for (int key = 50; key < 62; ++key) melody.noteOn(0, 0, key).noteOff(240, 0, key);
  melody.end(60);
  const std::vector<unsigned char> tune = midiFile({conductor, melody});
  std::mt19937 rng(20240101);
  int accepted = 0;
  for (int round = 0; round < 5000; ++round) {
    std::vector<unsigned char> copy = tune;
    const int damage = 1 + static_cast<int>(rng() % 4);
    for (int d = 0; d < damage; ++d) {
      const std::size_t at = rng() % copy.size();
      switch (rng() % 3) {
        case 0: copy[at] = static_cast<unsigned char>(rng()); break;
        case 1: copy.resize(at); break;
        default: copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(at), static_cast<unsigned char>(rng())); break;
      }
      if (copy.empty()) copy.push_back(0);
    }
    const auto timing = MidiTiming::read(copy);
    if (!timing) continue;
    ++accepted;
    const double length = timing->lengthMs();
    EXPECT_GE(length, 0.0);
    EXPECT_LE(timing->msAt(timing->totalTicks() / 2), length);
    EXPECT_LE(timing->tickAt(length / 2), timing->totalTicks());
  }
  EXPECT_GT(accepted, 0);  // some damage (a changed note) leaves a playable file
}

}  // namespace
}  // namespace tresvin::media
