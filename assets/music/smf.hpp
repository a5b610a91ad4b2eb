#pragma once
// Our own Standard MIDI File writer (format 1), and a reader that gives a file's shape and length in seconds.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tresvin::music {

class Track {
 public:
  explicit Track(std::string name) : name_(std::move(name)) {}

  void tempo(std::uint32_t tick, double bpm);
  void time_signature(std::uint32_t tick, int numerator, int denominator_power_of_two);
  void program(std::uint32_t tick, int channel, int program);
  void control(std::uint32_t tick, int channel, int controller, int value);
  // A note from `tick` for `length` ticks. Note-offs sort before note-ons at the same tick, so repeated
  // notes never cut each other.
  void note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);

  std::uint32_t last_tick() const { return last_tick_; }
  // The "MTrk" chunk, its end-of-track at `end_tick` (or at the last event, if later).
  std::vector<unsigned char> chunk(std::uint32_t end_tick) const;

 private:
  struct Event {
    std::uint32_t tick;
    int order;  // at equal ticks: meta first, then controls, note-offs, note-ons
    std::uint32_t sequence;
    std::vector<unsigned char> bytes;
  };
  void add(std::uint32_t tick, int order, std::vector<unsigned char> bytes);

  std::string name_;
  std::vector<Event> events_;
  std::uint32_t last_tick_ = 0;
};

// A format-1 file of the tracks; every track ends at the same tick, `end_tick`.
std::vector<unsigned char> smf(const std::vector<Track>& tracks, int ticks_per_quarter, std::uint32_t end_tick);

struct NoteOn {
  std::uint32_t tick;
  int channel, key, velocity;
};

struct SmfInfo {
  int format = 0;
  int tracks = 0;
  int ticks_per_quarter = 0;
  std::uint32_t end_tick = 0;  // the latest end-of-track
  double seconds = 0;          // the length, following every tempo change
  std::vector<NoteOn> notes;   // note-ons with a velocity above zero, track by track
  std::vector<int> programs;   // program changes, in file order
};

// Reads a Standard MIDI File; nullopt when it is not one or is cut short.
std::optional<SmfInfo> read_smf(std::span<const unsigned char> bytes);

}  // namespace tresvin::music
