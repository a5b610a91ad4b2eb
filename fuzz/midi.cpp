// The MIDI reader and its tempo map: any bytes read as a standard MIDI file; a file that reads gives a
// length and a map from ticks to milliseconds that only ever goes forward.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.hpp"
#include "media/midi_timing.hpp"

using tresvin::fuzz::require;
using tresvin::media::MidiTiming;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto timing = MidiTiming::read(std::span<const unsigned char>(data, size));
  if (!timing) return 0;
  const std::uint32_t total = timing->totalTicks();
  const double length = timing->lengthMs();
  require(std::isfinite(length) && length >= 0, "the length is a finite number of milliseconds");
  // Tolerances below cover only the rounding of doubles over songs of billions of ticks.
  require(timing->tickAt(length * (1 + 1e-9) + 1) == total, "past the end is the end");
  require(timing->tickAt(-1) == 0 && timing->tickAt(0) == 0, "the start is tick 0");
  double before = -1;
  for (int step = 0; step <= 16; ++step) {
    const auto tick = static_cast<std::uint32_t>(static_cast<std::uint64_t>(total) * static_cast<unsigned>(step) / 16);
    const double ms = timing->msAt(tick);
    require(std::isfinite(ms) && ms >= before, "time goes forward with the ticks");
    require(timing->tickAt(ms) <= tick + 1ull, "the first tick at a tick's time is no later than that tick");
    before = ms;
  }
  return 0;
}
