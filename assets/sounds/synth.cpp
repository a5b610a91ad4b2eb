#include "sounds/synth.hpp"

#include <algorithm>
#include <cmath>

namespace tresvin::sound {

namespace {

constexpr double kTwoPi = 2 * M_PI;

// Band-limited square and saw from their harmonics below the Nyquist frequency, so high notes do not alias.
double additive(double phase, double f, bool square) {
  double sum = 0;
  const int limit = std::max(1, std::min(40, static_cast<int>((kRate / 2.0 - 500) / std::max(f, 1.0))));
  for (int h = 1; h <= limit; ++h) {
    if (square && h % 2 == 0) continue;
    sum += std::sin(phase * h) / h;
  }
  return square ? sum * (4 / M_PI) * 0.8 : sum * (2 / M_PI);
}

double triangle(double phase) {
  const double x = std::fmod(phase / kTwoPi, 1.0);
  return x < 0.5 ? 4 * x - 1 : 3 - 4 * x;
}

struct Xorshift {
  std::uint32_t s;
  double next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s / 2147483648.0 - 1.0;
  }
};

double glide(double a, double b, double t) {
  if (b <= 0 || b == a) return a;
  return a * std::pow(b / a, t);
}

}  // namespace

double key_hz(double key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

void render(Buffer& out, const Note& n) {
  const auto first = static_cast<std::size_t>(std::lround(n.start * kRate));
  const auto count = static_cast<std::size_t>(std::lround(n.length * kRate));
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  Xorshift noise{n.seed ? n.seed : 1};
  double phase = 0, mod_phase = 0, filtered = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double u = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
    double f = glide(n.f0, n.f1, u);
    if (n.vibrato_hz > 0) f *= std::pow(2.0, n.vibrato_semitones / 12 * std::sin(kTwoPi * n.vibrato_hz * t));
    // Envelope.
    double env = n.attack > 0 ? std::min(1.0, t / n.attack) : 1.0;
    if (n.decay > 0 && t > n.attack) env *= std::exp(-n.decay * (t - n.attack));
    const double left = n.length - t;
    if (n.release > 0 && left < n.release) env *= std::max(0.0, left / n.release);
    // Oscillator.
    double fm = 0;
    if (n.fm_ratio > 0) {
      mod_phase += kTwoPi * f * n.fm_ratio / kRate;
      fm = n.fm_index * env * std::sin(mod_phase);
    }
    phase += kTwoPi * f / kRate;
    double s = 0;
    switch (n.wave) {
      case Wave::Sine: s = std::sin(phase + fm); break;
      case Wave::Triangle: s = triangle(phase + fm); break;
      case Wave::Square: s = additive(phase, f, true); break;
      case Wave::Saw: s = additive(phase, f, false); break;
      case Wave::Noise: s = noise.next(); break;
    }
    // One-pole low-pass.
    if (n.cutoff0 > 0) {
      const double cutoff = glide(n.cutoff0, n.cutoff1, u);
      const double a = 1 - std::exp(-kTwoPi * cutoff / kRate);
      filtered += a * (s - filtered);
      s = filtered;
    }
    out[first + i] += static_cast<float>(s * env * n.gain);
  }
}

double peak(const Buffer& b) {
  double p = 0;
  for (float s : b) p = std::max(p, static_cast<double>(std::fabs(s)));
  return p;
}

double loudness(const Buffer& b) {
  // Only whole windows count (a sound shorter than one window is one window): a lone sharp sample at the start
  // must not pass for a loud sound.
  const std::size_t window = std::min<std::size_t>(kRate / 20, b.size());
  double best = 0, sum = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    sum += static_cast<double>(b[i]) * b[i];
    if (i >= window) sum -= static_cast<double>(b[i - window]) * b[i - window];
    if (i + 1 >= window) best = std::max(best, std::sqrt(std::max(0.0, sum) / static_cast<double>(window)));
  }
  return best;
}

void normalise(Buffer& b, double target_rms, double max_peak) {
  const double level = loudness(b), top = peak(b);
  if (level <= 0 || top <= 0) return;
  const double gain = std::min(target_rms / level, max_peak / top);
  for (float& s : b) s = static_cast<float>(s * gain);
}

void fade_out(Buffer& b, double seconds) {
  const auto n = std::min(b.size(), static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = b.size() - n + i;
    b[at] = static_cast<float>(b[at] * (1.0 - static_cast<double>(i + 1) / static_cast<double>(n)));
  }
}

std::vector<std::int16_t> pcm16(const Buffer& b) {
  std::vector<std::int16_t> out(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double v = std::clamp(static_cast<double>(b[i]), -1.0, 1.0) * 32767.0;
    out[i] = static_cast<std::int16_t>(std::lround(v));
  }
  return out;
}

std::vector<unsigned char> wav_bytes(const Buffer& b, int channels) {
  const std::vector<std::int16_t> samples = pcm16(b);
  const auto data_size = static_cast<std::uint32_t>(samples.size() * 2 * channels);
  std::vector<unsigned char> out(44 + data_size);
  std::size_t at = 0;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at++] = static_cast<unsigned char>(v >> (8 * i));
  };
  auto tag = [&](const char (&s)[5]) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<unsigned char>(s[i]);
  };
  tag("RIFF");
  put(36 + data_size, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(static_cast<std::uint32_t>(channels), 2);
  put(kRate, 4);
  put(static_cast<std::uint32_t>(kRate * 2 * channels), 4);
  put(static_cast<std::uint32_t>(2 * channels), 2);
  put(16, 2);
  tag("data");
  put(data_size, 4);
  for (std::int16_t s : samples)
    for (int c = 0; c < channels; ++c) put(static_cast<std::uint16_t>(s), 2);
  return out;
}

}  // namespace tresvin::sound
