#pragma once
// A strict reader for the 16-bit PCM WAV files the game ships, for the tests.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tresvin::test {

struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::vector<int> samples;  // interleaved
  double seconds() const { return channels && rate ? static_cast<double>(samples.size()) / channels / rate : 0; }
};

inline std::optional<Wav> read_wav(std::span<const unsigned char> b) {
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
  };
  auto u16 = [&](std::size_t at) { return static_cast<int>(b[at] | (b[at + 1] << 8)); };
  auto tag = [&](std::size_t at, const char* t) { return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4) == t; };
  if (b.size() < 12 || !tag(0, "RIFF") || !tag(8, "WAVE")) return std::nullopt;
  Wav w;
  bool have_format = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::uint32_t size = u32(at + 4);
    if (size > b.size() - at - 8) return std::nullopt;
    if (tag(at, "fmt ")) {
      if (size < 16 || u16(at + 8) != 1) return std::nullopt;  // PCM only
      w.channels = u16(at + 10);
      w.rate = static_cast<int>(u32(at + 12));
      w.bits = u16(at + 22);
      have_format = true;
    } else if (tag(at, "data")) {
      if (!have_format || w.bits != 16 || w.channels < 1) return std::nullopt;
      for (std::size_t i = 0; i + 1 < size; i += 2) w.samples.push_back(static_cast<std::int16_t>(u16(at + 8 + i)));
      return w;
    }
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace tresvin::test
