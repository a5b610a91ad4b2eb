// The pure parts of the generators: the synthesiser's WAV output and levelling, the MIDI writer and reader, and
// the rules the composer keeps.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "music/compose.hpp"
#include "music/smf.hpp"
#include "sounds/synth.hpp"
#include "wav_reader.hpp"

namespace {

using namespace tresvin;

TEST(Synth, KeysAreTunedToA440) {
  EXPECT_DOUBLE_EQ(sound::key_hz(69), 440.0);
  EXPECT_NEAR(sound::key_hz(81), 880.0, 1e-9);
  EXPECT_NEAR(sound::key_hz(60), 261.6256, 1e-3);
}

TEST(Synth, WavHeaderAndSamplesRoundTrip) {
  const sound::Buffer b = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -3.0f};
  const std::vector<unsigned char> bytes = sound::wav_bytes(b, 2);
  const auto wav = test::read_wav(bytes);
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->channels, 2);
  EXPECT_EQ(wav->rate, sound::kRate);
  EXPECT_EQ(wav->bits, 16);
  const std::vector<int> want = {0, 16384, -16384, 32767, -32767, 32767, -32767};  // over-range samples are clipped
  ASSERT_EQ(wav->samples.size(), want.size() * 2);
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(wav->samples[2 * i], want[i]) << i;
    EXPECT_EQ(wav->samples[2 * i + 1], want[i]) << i;
  }
}

TEST(Synth, BadWavFilesAreRefused) {
  const std::vector<unsigned char> good = sound::wav_bytes(sound::Buffer(10, 0.1f));
  std::vector<std::vector<unsigned char>> bad = {{}, {'R', 'I', 'F', 'F'}};
  bad.emplace_back(good.begin(), good.begin() + 40);  // cut inside the header
  auto not_wave = good;
  not_wave[8] = 'X';
  bad.push_back(not_wave);
  auto long_data = good;
  long_data[40] = 0xFF;  // claims more data than there is
  bad.push_back(long_data);
  for (const auto& b : bad) EXPECT_FALSE(test::read_wav(b));
}

TEST(Synth, NormaliseReachesTheTargetButNeverThePeakLimit) {
  sound::Buffer quiet, spiky;
  sound::render(quiet, {.length = 0.2, .f0 = 440, .gain = 0.05});
  sound::normalise(quiet, 0.2, 0.9);
  EXPECT_NEAR(sound::loudness(quiet), 0.2, 0.01);
  sound::render(spiky, {.length = 0.2, .f0 = 440, .gain = 0.05});
  spiky[100] = 1.0f;  // one spike decides the limit
  sound::normalise(spiky, 0.5, 0.9);
  EXPECT_NEAR(sound::peak(spiky), 0.9, 1e-6);
}

TEST(Synth, NotesRenderWhereTheyStartAndFadeOut) {
  sound::Buffer b;
  sound::render(b, {.start = 0.1, .length = 0.1, .f0 = 1000, .release = 0.02});
  ASSERT_EQ(b.size(), static_cast<std::size_t>(0.2 * sound::kRate));
  for (std::size_t i = 0; i < static_cast<std::size_t>(0.1 * sound::kRate); ++i) ASSERT_EQ(b[i], 0.0f);
  EXPECT_GT(sound::peak(b), 0.9);
  EXPECT_LT(std::fabs(b.back()), 1e-3);
}

TEST(Smf, WrittenFileReadsBackWithItsLengthAndNotes) {
  music::Track meta("meta"), notes("notes");
  meta.tempo(0, 120);           // 0.5 s a quarter
  meta.tempo(960, 60);          // from the third quarter, 1 s a quarter
  notes.program(0, 0, 12);
  notes.note(0, 480, 0, 60, 100);
  notes.note(480, 480, 0, 60, 90);  // the same key again: its note-on must follow the previous note-off
  notes.note(960, 480, 9, 36, 80);
  const auto bytes = music::smf({meta, notes}, 480, 1440);
  const auto info = music::read_smf(bytes);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->format, 1);
  EXPECT_EQ(info->tracks, 2);
  EXPECT_EQ(info->ticks_per_quarter, 480);
  EXPECT_EQ(info->end_tick, 1440u);
  EXPECT_DOUBLE_EQ(info->seconds, 0.5 + 0.5 + 1.0);
  ASSERT_EQ(info->notes.size(), 3u);
  EXPECT_EQ(info->notes[1].tick, 480u);
  EXPECT_EQ(info->notes[2].channel, 9);
  EXPECT_EQ(info->programs, std::vector<int>{12});
}

TEST(Smf, NoteOffComesBeforeANoteOnAtTheSameTick) {
  music::Track t("t");
  t.note(480, 480, 0, 64, 100);
  t.note(0, 480, 0, 64, 100);
  const auto chunk = t.chunk(960);
  // After the name event: delta 0, note-on; delta 480 (0x83 0x60), note-off (0x80) before note-on (0x90).
  std::vector<unsigned char> body(chunk.begin() + 8, chunk.end());
  const std::vector<unsigned char> after_name(body.begin() + 4 + 1, body.end());
  const std::vector<unsigned char> want = {0x00, 0x90, 64, 100, 0x83, 0x60, 0x80, 64, 64, 0x00, 0x90, 64, 100};
  ASSERT_GE(after_name.size(), want.size());
  EXPECT_TRUE(std::equal(want.begin(), want.end(), after_name.begin()));
}

TEST(Smf, DamagedFilesAreRefused) {
  music::Track t("t");
  t.note(0, 480, 0, 60, 100);
  const auto good = music::smf({t}, 480, 480);
  ASSERT_TRUE(music::read_smf(good));
  std::vector<std::vector<unsigned char>> bad = {{}, {'M', 'T', 'h', 'd'}};
  bad.emplace_back(good.begin(), good.end() - 3);  // end-of-track cut off
  auto wrong_chunk = good;
  wrong_chunk[14] = 'X';
  bad.push_back(wrong_chunk);
  auto smpte = good;
  smpte[12] = 0xE7;  // SMPTE time division
  bad.push_back(smpte);
  auto long_track = good;
  long_track[21] = 0x7F;  // track claims more bytes than the file has
  bad.push_back(long_track);
  for (const auto& b : bad) EXPECT_FALSE(music::read_smf(b));
}

// Every tune is 60 to 120 seconds of General MIDI, keeps its lead in the key and ends on the tonic.
TEST(Compose, EveryTuneHasItsLengthKeyAndEnding) {
  std::set<int> leads;
  for (const music::Song& song : music::songs()) {
    SCOPED_TRACE(song.file);
    const auto info = music::read_smf(music::compose(song));
    ASSERT_TRUE(info);
    EXPECT_GE(info->seconds, 60.0);
    EXPECT_LE(info->seconds, 120.0);
    EXPECT_GT(info->notes.size(), 300u);
    const std::set<int> major = {0, 2, 4, 5, 7, 9, 11}, minor = {0, 2, 3, 5, 7, 8, 10, 11};  // with the raised 7th
    const auto& scale = song.minor ? minor : major;
    int last_key = -1;
    for (const music::NoteOn& n : info->notes) {
      if (n.channel != 0) continue;
      EXPECT_TRUE(scale.count(((n.key - song.tonic) % 12 + 12) % 12)) << "key " << n.key << " at " << n.tick;
      last_key = n.key;
    }
    EXPECT_EQ(((last_key - song.tonic) % 12 + 12) % 12, 0);
    leads.insert(song.lead);
  }
  EXPECT_EQ(leads.size(), music::songs().size());  // each tune has its own lead voice
}

TEST(Compose, TheSameSongComposesTheSameFile) {
  for (const music::Song& song : music::songs()) EXPECT_EQ(music::compose(song), music::compose(song)) << song.file;
}

}  // namespace
