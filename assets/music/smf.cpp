#include "music/smf.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace tresvin::music {

namespace {

void put_varlen(std::vector<unsigned char>& out, std::uint32_t v) {
  unsigned char buf[5];
  int n = 0;
  buf[n++] = static_cast<unsigned char>(v & 0x7F);
  while ((v >>= 7) != 0) buf[n++] = static_cast<unsigned char>(0x80 | (v & 0x7F));
  while (n > 0) out.push_back(buf[--n]);
}

void put_u32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void put_u16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v & 0xFF));
}

unsigned char byte(int v) { return static_cast<unsigned char>(std::clamp(v, 0, 127)); }

}  // namespace

void Track::add(std::uint32_t tick, int order, std::vector<unsigned char> bytes) {
  events_.push_back({tick, order, static_cast<std::uint32_t>(events_.size()), std::move(bytes)});
  last_tick_ = std::max(last_tick_, tick);
}

void Track::tempo(std::uint32_t tick, double bpm) {
  const auto usec = static_cast<std::uint32_t>(std::lround(60'000'000.0 / bpm));
  add(tick, 0, {0xFF, 0x51, 0x03, static_cast<unsigned char>(usec >> 16), static_cast<unsigned char>(usec >> 8),
                static_cast<unsigned char>(usec)});
}

void Track::time_signature(std::uint32_t tick, int numerator, int denominator_power_of_two) {
  add(tick, 0, {0xFF, 0x58, 0x04, byte(numerator), byte(denominator_power_of_two), 24, 8});
}

void Track::program(std::uint32_t tick, int channel, int program) {
  add(tick, 1, {static_cast<unsigned char>(0xC0 | (channel & 0x0F)), byte(program)});
}

void Track::control(std::uint32_t tick, int channel, int controller, int value) {
  add(tick, 1, {static_cast<unsigned char>(0xB0 | (channel & 0x0F)), byte(controller), byte(value)});
}

void Track::note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity) {
  add(tick, 3, {static_cast<unsigned char>(0x90 | (channel & 0x0F)), byte(key), byte(std::max(1, velocity))});
  add(tick + length, 2, {static_cast<unsigned char>(0x80 | (channel & 0x0F)), byte(key), 64});
}

std::vector<unsigned char> Track::chunk(std::uint32_t end_tick) const {
  std::vector<Event> sorted = events_;
  std::sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
  });
  std::vector<unsigned char> body;
  put_varlen(body, 0);
  body.push_back(0xFF);
  body.push_back(0x03);
  put_varlen(body, static_cast<std::uint32_t>(name_.size()));
  body.insert(body.end(), name_.begin(), name_.end());
  std::uint32_t now = 0;
  for (const Event& e : sorted) {
    put_varlen(body, e.tick - now);
    now = e.tick;
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  put_varlen(body, std::max(end_tick, now) - now);
  body.insert(body.end(), {0xFF, 0x2F, 0x00});
  std::vector<unsigned char> out = {'M', 'T', 'r', 'k'};
  put_u32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<unsigned char> smf(const std::vector<Track>& tracks, int ticks_per_quarter, std::uint32_t end_tick) {
  std::vector<unsigned char> out = {'M', 'T', 'h', 'd'};
  put_u32(out, 6);
  put_u16(out, 1);
  put_u16(out, static_cast<std::uint32_t>(tracks.size()));
  put_u16(out, static_cast<std::uint32_t>(ticks_per_quarter));
  for (const Track& t : tracks) {
    const std::vector<unsigned char> c = t.chunk(end_tick);
    out.insert(out.end(), c.begin(), c.end());
  }
  return out;
}

std::optional<SmfInfo> read_smf(std::span<const unsigned char> bytes) {
  std::size_t at = 0;
  auto need = [&](std::size_t n) { return at + n <= bytes.size(); };
  auto u32 = [&] {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | bytes[at++];
    return v;
  };
  auto u16 = [&] {
    const std::uint32_t v = (static_cast<std::uint32_t>(bytes[at]) << 8) | bytes[at + 1];
    at += 2;
    return v;
  };
  if (!need(14) || std::string(bytes.begin(), bytes.begin() + 4) != "MThd") return std::nullopt;
  at = 4;
  if (u32() != 6) return std::nullopt;
  SmfInfo info;
  info.format = static_cast<int>(u16());
  info.tracks = static_cast<int>(u16());
  info.ticks_per_quarter = static_cast<int>(u16());
  if (info.ticks_per_quarter <= 0 || (info.ticks_per_quarter & 0x8000)) return std::nullopt;  // no SMPTE time
  std::map<std::uint32_t, std::uint32_t> tempos;  // tick -> microseconds per quarter
  for (int t = 0; t < info.tracks; ++t) {
    if (!need(8) || std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4) !=
                        "MTrk")
      return std::nullopt;
    at += 4;
    const std::uint32_t length = u32();
    if (!need(length)) return std::nullopt;
    const std::size_t end = at + length;
    std::uint32_t tick = 0;
    unsigned char status = 0;
    bool ended = false;
    auto varlen = [&]() -> std::optional<std::uint32_t> {
      std::uint32_t v = 0;
      for (int i = 0; i < 4; ++i) {
        if (at >= end) return std::nullopt;
        const unsigned char b = bytes[at++];
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) return v;
      }
      return std::nullopt;
    };
    while (at < end && !ended) {
      const auto delta = varlen();
      if (!delta || at >= end) return std::nullopt;
      tick += *delta;
      unsigned char b = bytes[at];
      if (b & 0x80) {
        ++at;
        if (b < 0xF0) status = b;
      } else if (status == 0) {
        return std::nullopt;  // running status without a status
      } else {
        b = status;
      }
      if (b == 0xFF) {
        if (at >= end) return std::nullopt;
        const unsigned char type = bytes[at++];
        const auto len = varlen();
        if (!len || at + *len > end) return std::nullopt;
        if (type == 0x51 && *len == 3)
          tempos[tick] = (static_cast<std::uint32_t>(bytes[at]) << 16) | (bytes[at + 1] << 8) | bytes[at + 2];
        if (type == 0x2F) ended = true;
        at += *len;
      } else if (b == 0xF0 || b == 0xF7) {
        const auto len = varlen();
        if (!len || at + *len > end) return std::nullopt;
        at += *len;
      } else {
        const int kind = b & 0xF0;
        const std::size_t data = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (at + data > end) return std::nullopt;
        if (kind == 0x90 && bytes[at + 1] > 0) info.notes.push_back({tick, b & 0x0F, bytes[at], bytes[at + 1]});
        if (kind == 0xC0) info.programs.push_back(bytes[at]);
        at += data;
      }
    }
    if (!ended) return std::nullopt;
    info.end_tick = std::max(info.end_tick, tick);
    at = end;
  }
  // Seconds: walk the tempo map up to the end.
  double seconds = 0;
  std::uint32_t from = 0, usec = 500'000;
  for (const auto& [tick, value] : tempos) {
    if (tick >= info.end_tick) break;
    seconds += static_cast<double>(tick - from) * usec / 1e6 / info.ticks_per_quarter;
    from = tick;
    usec = value;
  }
  seconds += static_cast<double>(info.end_tick - from) * usec / 1e6 / info.ticks_per_quarter;
  info.seconds = seconds;
  return info;
}

}  // namespace tresvin::music
