// The look at a WAV file before the mixer gets it: only RIFF WAVE files with a sensible format chunk pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/wave_check.hpp"

namespace tresvin::media {
namespace {

void put(std::vector<unsigned char>& out, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void tag(std::vector<unsigned char>& out, const char* t) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(t[i]));
}

// A RIFF WAVE file: an optional chunk before the format, the format, and a few bytes of sound.
std::vector<unsigned char> wave(std::uint32_t channels, std::uint32_t rate, bool listFirst = false) {
  std::vector<unsigned char> out;
  tag(out, "RIFF");
  put(out, 0, 4);
  tag(out, "WAVE");
  if (listFirst) {
    tag(out, "LIST");
    put(out, 3, 4);
    tag(out, "abc");  // three bytes and the padding to an even length
  }
  tag(out, "fmt ");
  put(out, 16, 4);
  put(out, 1, 2);
  put(out, channels, 2);
  put(out, rate, 4);
  put(out, rate * channels * 2, 4);
  put(out, channels * 2, 2);
  put(out, 16, 2);
  tag(out, "data");
  put(out, 4, 4);
  put(out, 0, 4);
  return out;
}

TEST(PlayableWave, OnlyRiffWaveWithASensibleFormat) {
  const std::vector<unsigned char> midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0};
  std::vector<unsigned char> cut = wave(1, 44100);
  cut.resize(30);  // the format chunk ends early
  std::vector<unsigned char> badChunk = wave(1, 44100);
  badChunk[16] = 0xFF;  // "fmt " renamed: its huge size leads past the end
  badChunk[12] = 'x';
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    bool playable;
  };
  std::vector<unsigned char> longData = wave(1, 44100);
  longData[longData.size() - 5] = 0xFF;  // the data chunk says 4 GB; the file holds 4 bytes
  std::vector<unsigned char> noData = wave(1, 44100);
  noData.resize(noData.size() - 8);
  const Case cases[] = {
      {"mono 44100", wave(1, 44100), true},
      {"stereo 22050", wave(2, 22050), true},
      {"a chunk before the format", wave(2, 48000, true), true},
      {"8 channels at 192000", wave(8, 192000), true},
      {"a rate of 1 (the mixer would need gigabytes)", wave(1, 1), false},
      {"a rate of 3999", wave(1, 3999), false},
      {"a rate of 192001", wave(1, 192001), false},
      {"no channel", wave(0, 44100), false},
      {"9 channels", wave(9, 44100), false},
      {"a MIDI file (the mixer would render the whole song)", midi, false},
      {"cut inside the format", cut, false},
      {"sound longer than the file (the mixer would ask for 4 GB)", longData, false},
      {"no sound at all", noData, false},
      {"a chunk longer than the file", badChunk, false},
      {"nothing", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(playableWave(c.bytes), c.playable) << c.what;
}

}  // namespace
}  // namespace tresvin::media
