// What the media tests share: small media files they write for themselves (tones as WAV, tunes as standard
// MIDI files, a short MPEG), an engine on the dummy driver, and polling.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "media/audio_engine.hpp"

namespace tresvin::media::testing {

// Polls until the condition holds; gives up after a generous while so that a broken engine fails, not hangs.
bool eventually(const std::function<bool()>& condition);

// Tests of a suite that share one audio engine on SDL's dummy driver: silent, in real time.
class DummyAudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  static AudioEngine* engine;
};

// A folder of its own under the temp folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A sine tone, 16-bit mono PCM at the given rate.
void writeToneWav(const std::string& path, int ms, double hz, double amplitude = 0.5, int rate = 44100);

// One track of a standard MIDI file, built event by event.
class MidiTrack {
 public:
  MidiTrack& tempo(std::uint32_t delta, std::uint32_t microsPerQuarter);
  MidiTrack& program(std::uint32_t delta, int channel, int program);
  MidiTrack& noteOn(std::uint32_t delta, int channel, int key, int velocity = 100);
  MidiTrack& noteOff(std::uint32_t delta, int channel, int key);
  // The end-of-track marker, delta ticks after the last event.
  MidiTrack& end(std::uint32_t delta = 0);
  const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  void quantity(std::uint32_t value);
  std::vector<unsigned char> bytes_;
};

// The bytes of a standard MIDI file of the given tracks (format 0 for one, 1 for more).
std::vector<unsigned char> midiFile(const std::vector<MidiTrack>& tracks, int ticksPerQuarter = 480);
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// An MPEG-1 program stream made with the ffmpeg command: 64 x 48 pixels, 25 frames a second, frame n flat
// grey with luma 16 + 20 n, and a 440 Hz tone as its sound track. False when ffmpeg failed.
bool writeGreyMpeg(const std::string& path, int frames);

// A tune of quarter notes of one key at 120 beats a minute: n quarters last n * 500 ms.
std::vector<unsigned char> quarterNotes(int count, int key = 57);

}  // namespace tresvin::media::testing
