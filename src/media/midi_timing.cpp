#include "media/midi_timing.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tresvin::media {

namespace {

constexpr std::uint32_t kDefaultTempo = 500000;  // 120 beats a minute
// The synthesizer counts ticks in a signed int: longer songs are not songs we can play.
constexpr std::uint64_t kMaxTicks = 0x7fffffff;

class Reader {
 public:
  explicit Reader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  bool atEnd() const { return pos_ >= bytes_.size(); }
  std::size_t left() const { return bytes_.size() - pos_; }
  bool byte(std::uint8_t& out) {
    if (atEnd()) return false;
    out = bytes_[pos_++];
    return true;
  }
  bool peek(std::uint8_t& out) const {
    if (atEnd()) return false;
    out = bytes_[pos_];
    return true;
  }
  bool skip(std::size_t n) {
    if (n > left()) return false;
    pos_ += n;
    return true;
  }
  bool bigEndian(int n, std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < n; ++i) {
      std::uint8_t b = 0;
      if (!byte(b)) return false;
      out = (out << 8) | b;
    }
    return true;
  }
  // A variable-length quantity: at most four bytes of seven bits.
  bool quantity(std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b = 0;
      if (!byte(b)) return false;
      out = (out << 7) | (b & 0x7fu);
      if ((b & 0x80u) == 0) return true;
    }
    return false;
  }
  bool tag(const char* name) {
    if (left() < 4 || std::memcmp(bytes_.data() + pos_, name, 4) != 0) return false;
    pos_ += 4;
    return true;
  }
  Reader sub(std::size_t n) {
    Reader r(bytes_.subspan(pos_, n));
    pos_ += n;
    return r;
  }

 private:
  std::span<const unsigned char> bytes_;
  std::size_t pos_ = 0;
};

// Walks one track; adds its tempo changes and returns its length in ticks.
bool readTrack(Reader track, std::vector<MidiTiming::TempoChange>& tempo, std::uint64_t& ticks) {
  ticks = 0;
  std::uint8_t running = 0;
  while (!track.atEnd()) {
    std::uint32_t delta = 0;
    if (!track.quantity(delta)) return false;
    ticks += delta;
    if (ticks > kMaxTicks) return false;
    std::uint8_t status = 0;
    if (!track.peek(status)) return false;
    if (status < 0x80) {
      if (running == 0) return false;
      status = running;
    } else {
      track.skip(1);
    }
    if (status == 0xff) {
      std::uint8_t type = 0;
      std::uint32_t length = 0;
      if (!track.byte(type) || !track.quantity(length)) return false;
      if (type == 0x2f) return true;  // end of track: whatever follows is not played
      if (type == 0x51 && length == 3) {
        std::uint32_t micros = 0;
        if (!track.bigEndian(3, micros)) return false;
        if (micros > 0) tempo.push_back({static_cast<std::uint32_t>(ticks), micros});
      } else if (!track.skip(length)) {
        return false;
      }
      running = 0;
    } else if (status == 0xf0 || status == 0xf7) {
      std::uint32_t length = 0;
      if (!track.quantity(length) || !track.skip(length)) return false;
      running = 0;
    } else if (status >= 0xf0) {
      return false;  // system messages other than exclusive do not belong in a file
    } else {
      const std::uint8_t kind = status & 0xf0;
      if (!track.skip(kind == 0xc0 || kind == 0xd0 ? 1 : 2)) return false;
      running = status;
    }
  }
  return true;
}

}  // namespace

std::optional<MidiTiming> MidiTiming::read(std::span<const unsigned char> bytes) {
  Reader file(bytes);
  std::uint32_t headerLength = 0, format = 0, tracks = 0, division = 0;
  if (!file.tag("MThd") || !file.bigEndian(4, headerLength) || headerLength < 6 || headerLength > file.left()) {
    return std::nullopt;
  }
  Reader header = file.sub(headerLength);
  header.bigEndian(2, format);
  header.bigEndian(2, tracks);
  header.bigEndian(2, division);
  if (format > 2 || tracks == 0 || division == 0) return std::nullopt;

  MidiTiming timing;
  if (division & 0x8000u) {
    // Time code: frames a second (as a negative byte) times ticks a frame.
    const int framesPerSecond = 256 - static_cast<int>(division >> 8);
    const int ticksPerFrame = static_cast<int>(division & 0xffu);
    if (framesPerSecond <= 0 || ticksPerFrame == 0) return std::nullopt;
    timing.msPerTickSmpte_ = 1000.0 / (framesPerSecond * ticksPerFrame);
  } else {
    timing.ticksPerQuarter_ = static_cast<int>(division);
  }

  std::uint64_t longest = 0;
  std::uint32_t found = 0;
  while (found < tracks && !file.atEnd()) {
    const bool isTrack = file.tag("MTrk");
    if (!isTrack && !file.skip(4)) return std::nullopt;
    std::uint32_t length = 0;
    if (!file.bigEndian(4, length) || length > file.left()) return std::nullopt;
    if (!isTrack) {
      file.skip(length);
      continue;
    }
    std::uint64_t ticks = 0;
    if (!readTrack(file.sub(length), timing.tempo_, ticks)) return std::nullopt;
    longest = std::max(longest, ticks);
    ++found;
  }
  if (found != tracks) return std::nullopt;

  std::stable_sort(timing.tempo_.begin(), timing.tempo_.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  if (timing.tempo_.empty() || timing.tempo_.front().tick != 0) {
    timing.tempo_.insert(timing.tempo_.begin(), TempoChange{0, kDefaultTempo});
  }
  timing.totalTicks_ = static_cast<std::uint32_t>(longest);
  return timing;
}

double MidiTiming::msPerTick(std::uint32_t microsPerQuarter) const {
  if (ticksPerQuarter_ == 0) return msPerTickSmpte_;
  return microsPerQuarter / 1000.0 / ticksPerQuarter_;
}

double MidiTiming::msAt(std::uint32_t tick) const {
  double ms = 0.0;
  for (std::size_t i = 0; i < tempo_.size() && tempo_[i].tick < tick; ++i) {
    const std::uint32_t until = i + 1 < tempo_.size() ? std::min(tempo_[i + 1].tick, tick) : tick;
    ms += (until - tempo_[i].tick) * msPerTick(tempo_[i].microsPerQuarter);
  }
  return ms;
}

std::uint32_t MidiTiming::tickAt(double ms) const {
  double start = 0.0;
  for (std::size_t i = 0; i < tempo_.size(); ++i) {
    const double perTick = msPerTick(tempo_[i].microsPerQuarter);
    const std::uint32_t segmentEnd = i + 1 < tempo_.size() ? tempo_[i + 1].tick : totalTicks_;
    const double end = start + (segmentEnd - tempo_[i].tick) * perTick;
    if (ms <= end || i + 1 == tempo_.size()) {
      const double ticks = std::ceil(std::max(0.0, ms - start) / perTick - 1e-9);
      const double tick = tempo_[i].tick + ticks;
      return tick >= totalTicks_ ? totalTicks_ : static_cast<std::uint32_t>(tick);
    }
    start = end;
  }
  return totalTicks_;
}

}  // namespace tresvin::media
