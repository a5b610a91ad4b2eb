#include "media/wave_check.hpp"

#include <cstdint>
#include <cstring>

namespace tresvin::media {

namespace {
std::uint32_t little(std::span<const unsigned char> b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}
}  // namespace

bool playableWave(std::span<const unsigned char> bytes) {
  if (bytes.size() < 12 || bytes.size() > kMaxWaveBytes || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return false;
  std::size_t at = 12;
  bool format = false;
  while (bytes.size() - at >= 8) {
    const std::uint64_t size = little(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
      if (size < 16 || bytes.size() - body < 16) return false;
      const std::uint32_t channels = little(bytes, body + 2, 2);
      const std::uint32_t rate = little(bytes, body + 4, 4);
      if (channels < 1 || channels > 8 || rate < 4000 || rate > 192000) return false;
      format = true;
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      // The mixer makes room for the length the chunk declares before it reads a byte of it.
      return format && size <= bytes.size() - body;
    }
    const std::uint64_t next = body + size + (size & 1);  // chunks are padded to an even length
    if (next > bytes.size()) return false;
    at = static_cast<std::size_t>(next);
  }
  return false;
}

}  // namespace tresvin::media
