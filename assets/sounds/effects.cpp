// Writes the game's 19 sound effects into sou/ as 16-bit PCM WAV.
//
// usage: tresvin-gen-sounds SOU_DIR

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "sounds/synth.hpp"

namespace fs = std::filesystem;
using namespace tresvin::sound;

namespace {

// Every effect is levelled to the same short-term loudness and kept well below clipping.
constexpr double kLoudness = 0.2;
constexpr double kMaxPeak = 0.85;

struct Effect {
  std::string name;
  Buffer samples;
};

Buffer finish(Buffer b, double level = kLoudness) {
  fade_out(b, 0.005);
  normalise(b, level, kMaxPeak);
  return b;
}

// A bubble pop: a quick downward sine chirp over a tiny click. Played 21 times while a level is dealt, so short.
Buffer po() {
  Buffer b;
  render(b, {.length = 0.055, .f0 = 1100, .f1 = 420, .attack = 0.001, .decay = 45, .release = 0.01});
  render(b, {.length = 0.012, .wave = Wave::Noise, .gain = 0.35, .attack = 0.0005, .release = 0.008,
             .cutoff0 = 5000, .seed = 7});
  return finish(b);
}

// A soft rising blip when the pointer enters a title button.
Buffer move() {
  Buffer b;
  render(b, {.length = 0.07, .f0 = 620, .f1 = 930, .wave = Wave::Triangle, .attack = 0.003, .decay = 25,
             .release = 0.02});
  render(b, {.start = 0.03, .length = 0.05, .f0 = 1240, .gain = 0.3, .attack = 0.002, .decay = 40});
  return finish(b, kLoudness * 0.8);
}

// A rising sweep with a sparkle on top: a mode was chosen.
Buffer up() {
  Buffer b;
  render(b, {.length = 0.34, .f0 = 220, .f1 = 880, .wave = Wave::Square, .gain = 0.5, .attack = 0.01,
             .release = 0.08, .cutoff0 = 900, .cutoff1 = 5000});
  const double keys[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    render(b, {.start = 0.08 + i * 0.06, .length = 0.22, .f0 = key_hz(keys[i]), .gain = 0.35, .attack = 0.002,
               .decay = 12, .fm_ratio = 3.5, .fm_index = 1.2});
  return finish(b);
}

// Removing a group: one sound per kind, each in the character of its face.
Buffer down(int kind) {
  Buffer b;
  switch (kind) {
    case 1:  // wide eyes: a bright, surprised double chirp upwards
      render(b, {.length = 0.1, .f0 = 600, .f1 = 1300, .attack = 0.002, .decay = 18, .release = 0.02});
      render(b, {.start = 0.07, .length = 0.12, .f0 = 900, .f1 = 1900, .gain = 0.8, .attack = 0.002, .decay = 18,
                 .release = 0.03});
      break;
    case 2:  // sunglasses: a cool, low "bwop" through an opening filter
      render(b, {.length = 0.2, .f0 = 196, .f1 = 294, .wave = Wave::Saw, .attack = 0.005, .decay = 9,
                 .release = 0.04, .cutoff0 = 300, .cutoff1 = 2400});
      render(b, {.length = 0.18, .f0 = 98, .gain = 0.5, .attack = 0.005, .decay = 12, .release = 0.04});
      break;
    case 3:  // plain: a round wooden plonk
      render(b, {.length = 0.16, .f0 = 392, .f1 = 370, .attack = 0.001, .decay = 28, .release = 0.02,
                 .fm_ratio = 1.41, .fm_index = 1.5});
      render(b, {.length = 0.015, .wave = Wave::Noise, .gain = 0.3, .attack = 0.0005, .release = 0.01,
                 .cutoff0 = 2500, .seed = 11});
      break;
    default:  // bow: a sweet two-note chime
      render(b, {.length = 0.22, .f0 = key_hz(88), .attack = 0.002, .decay = 14, .release = 0.04, .fm_ratio = 2,
                 .fm_index = 1.1});
      render(b, {.start = 0.08, .length = 0.26, .f0 = key_hz(95), .gain = 0.85, .attack = 0.002, .decay = 12,
                 .release = 0.05, .fm_ratio = 2, .fm_index = 1.1});
      break;
  }
  return finish(b);
}

// An explosion of a given size: a low thump, a filtered noise blast and, for bigger ones, rumble and debris.
Buffer explosion(double size) {
  Buffer b;
  const double len = 0.3 + 0.55 * size;
  render(b, {.length = len * 0.8, .f0 = 140, .f1 = 32, .gain = 1.0, .attack = 0.002, .decay = 4.5 / size,
             .release = 0.1});
  render(b, {.length = len, .wave = Wave::Noise, .gain = 1.6, .attack = 0.002, .decay = 3.5 / size,
             .release = 0.15, .cutoff0 = 3500, .cutoff1 = 180, .seed = 3});
  if (size > 1) {
    render(b, {.start = 0.12, .length = len - 0.12, .wave = Wave::Noise, .gain = 1.3, .attack = 0.02,
               .decay = 2.2 / size, .release = 0.3, .cutoff0 = 400, .cutoff1 = 90, .seed = 5});
    std::uint32_t seed = 17;
    for (int i = 0; i < static_cast<int>(6 * size); ++i) {  // debris crackle
      seed = seed * 1664525u + 1013904223u;
      const double at = 0.15 + (seed >> 8) / 16777216.0 * (len * 0.6);
      render(b, {.start = at, .length = 0.02, .wave = Wave::Noise, .gain = 0.5, .attack = 0.0005, .release = 0.015,
                 .cutoff0 = 6000, .seed = seed});
    }
  }
  fade_out(b, 0.08);
  return finish(b, kLoudness * (1.0 + 0.12 * size));
}

// A lone bubble cannot be played: a short "uh-uh", pitched and coloured by kind.
Buffer error(int kind) {
  Buffer b;
  struct Voice {
    double hi, lo;
    Wave wave;
    double cutoff;
  };
  static constexpr Voice kVoices[4] = {
      {659.3, 523.3, Wave::Triangle, 0},  // wide eyes: light and high
      {233.1, 174.6, Wave::Square, 1400}, // sunglasses: low and buzzy
      {392.0, 392.0, Wave::Square, 900},  // plain: flat, two equal dull beeps
      {880.0, 698.5, Wave::Sine, 0},      // bow: soft and high
  };
  const Voice& v = kVoices[kind - 1];
  render(b, {.length = 0.09, .f0 = v.hi, .wave = v.wave, .attack = 0.003, .release = 0.02, .cutoff0 = v.cutoff});
  render(b, {.start = 0.11, .length = 0.13, .f0 = v.lo, .f1 = v.lo * 0.97, .wave = v.wave, .attack = 0.003,
             .release = 0.04, .cutoff0 = v.cutoff});
  return finish(b, kLoudness * 0.9);
}

// A bell-like note for the jingles.
void bell(Buffer& b, double start, double key, double length, double gain = 1) {
  render(b, {.start = start, .length = length, .f0 = key_hz(key), .gain = gain, .attack = 0.003, .decay = 3.2,
             .release = 0.08, .fm_ratio = 3.5, .fm_index = 1.4});
  render(b, {.start = start, .length = length, .f0 = key_hz(key - 12), .gain = gain * 0.35, .attack = 0.004,
             .decay = 2.5, .release = 0.08});
}

// A soft brass-like chord note for fanfares.
void brass(Buffer& b, double start, double key, double length, double gain = 1) {
  render(b, {.start = start, .length = length, .f0 = key_hz(key), .wave = Wave::Saw, .gain = gain,
             .attack = 0.03, .decay = 0.8, .release = 0.12, .cutoff0 = 2600, .cutoff1 = 1400,
             .vibrato_hz = 5.5, .vibrato_semitones = 0.08});
}

// Level cleared: a bright rising arpeggio that lands on a chord.
Buffer yw() {
  Buffer b;
  const double keys[] = {72, 76, 79, 84, 88};
  for (int i = 0; i < 5; ++i) bell(b, i * 0.09, keys[i], 0.5, 0.8);
  for (double k : {72.0, 76.0, 79.0, 84.0}) bell(b, 0.5, k, 1.0, 0.55);
  return finish(b);
}

// On to the next level: a whoosh upwards and a ding.
Buffer next() {
  Buffer b;
  render(b, {.length = 0.35, .wave = Wave::Noise, .gain = 0.8, .attack = 0.15, .release = 0.15, .cutoff0 = 400,
             .cutoff1 = 6000, .seed = 23});
  bell(b, 0.28, 84, 0.45, 0.9);
  bell(b, 0.28, 91, 0.45, 0.5);
  return finish(b);
}

// Game over: a slow, sad descent with a wobble, ending low.
Buffer gameover() {
  Buffer b;
  const double keys[] = {67, 66, 65, 64};
  const double lengths[] = {0.3, 0.3, 0.3, 0.9};
  double t = 0;
  for (int i = 0; i < 4; ++i) {
    const bool last = i == 3;
    render(b, {.start = t, .length = lengths[i], .f0 = key_hz(keys[i]), .f1 = last ? key_hz(keys[i] - 0.6) : 0,
               .wave = Wave::Saw, .gain = 0.9, .attack = 0.02, .release = last ? 0.3 : 0.06, .cutoff0 = 1200,
               .cutoff1 = last ? 500.0 : 0.0, .vibrato_hz = last ? 6.0 : 0.0, .vibrato_semitones = last ? 0.3 : 0});
    render(b, {.start = t, .length = lengths[i], .f0 = key_hz(keys[i] - 24), .gain = 0.4, .attack = 0.02,
               .release = 0.1});
    t += lengths[i];
  }
  return finish(b);
}

// A best score: a short fanfare, I - IV - V - I, with a sparkle on top.
Buffer clear() {
  Buffer b;
  const double chords[4][3] = {{60, 64, 67}, {65, 69, 72}, {67, 71, 74}, {72, 76, 79}};
  const double starts[4] = {0, 0.22, 0.44, 0.7};
  const double lengths[4] = {0.2, 0.2, 0.24, 1.1};
  for (int c = 0; c < 4; ++c)
    for (double k : chords[c]) brass(b, starts[c], k, lengths[c], 0.45);
  for (int i = 0; i < 6; ++i) bell(b, 0.7 + i * 0.07, 84 + (i % 3) * 4 + (i / 3) * 12, 0.4, 0.35);
  return finish(b);
}

std::vector<Effect> all_effects() {
  std::vector<Effect> out;
  out.push_back({"po", po()});
  for (int k = 1; k <= 4; ++k) out.push_back({"down" + std::to_string(k), down(k)});
  out.push_back({"down5", explosion(0.5)});
  out.push_back({"bomb", explosion(1.3)});
  out.push_back({"bigbomb", explosion(2.4)});
  for (int k = 1; k <= 4; ++k) out.push_back({"error" + std::to_string(k), error(k)});
  out.push_back({"yw", yw()});
  out.push_back({"next", next()});
  out.push_back({"gameover", gameover()});
  out.push_back({"clear", clear()});
  out.push_back({"up", up()});
  out.push_back({"move", move()});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = tresvin::gen::operandsOrExit(
      argc, argv, "SOU_DIR",
      "Synthesises the game's sound effects into SOU_DIR (WAV).", 1, 1);
  try {
    const fs::path dir = args[0];
    fs::create_directories(dir);
    for (const Effect& e : all_effects()) {
      const std::vector<unsigned char> bytes = wav_bytes(e.samples);
      std::ofstream out(dir / (e.name + ".wav"), std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out) throw std::runtime_error("cannot write " + e.name + ".wav");
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tresvin-gen-sounds: %s\n", e.what());
    return 1;
  }
}
