// The timing of a standard MIDI file: its length in ticks and the tempo map that turns ticks into
// milliseconds. The music loop compares position and length, so both must be known the moment a song opens,
// before the synthesizer has played a single sample.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tresvin::media {

class MidiTiming {
 public:
  struct TempoChange {
    std::uint32_t tick;
    std::uint32_t microsPerQuarter;
  };

  // Reads the header and every track of a standard MIDI file; nullopt when the bytes are not one.
  static std::optional<MidiTiming> read(std::span<const unsigned char> bytes);

  // The tick of the last event of the longest track (its end-of-track marker).
  std::uint32_t totalTicks() const { return totalTicks_; }
  double msAt(std::uint32_t tick) const;
  // The first tick at or after ms; totalTicks() for ms past the end.
  std::uint32_t tickAt(double ms) const;
  double lengthMs() const { return msAt(totalTicks_); }

 private:
  // Milliseconds per tick under a tempo.
  double msPerTick(std::uint32_t microsPerQuarter) const;

  int ticksPerQuarter_ = 0;  // from the header; 0 for time-code division
  double msPerTickSmpte_ = 0.0;  // time-code division: a fixed tick length, tempo changes do not apply
  std::vector<TempoChange> tempo_;  // sorted by tick, the first at tick 0
  std::uint32_t totalTicks_ = 0;
};

}  // namespace tresvin::media
