#pragma once
// Our own small synthesiser for the sound effects and the intro's sound track: notes with pitch glides,
// envelopes, a low-pass filter and FM, mixed into a mono buffer and written as 16-bit PCM WAV.

#include <cstdint>
#include <vector>

namespace tresvin::sound {

inline constexpr int kRate = 44100;

using Buffer = std::vector<float>;  // mono samples, nominally -1..1

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Note {
  double start = 0;        // seconds into the buffer
  double length = 0.1;     // seconds, release included
  double f0 = 440;         // frequency at the start, Hz
  double f1 = 0;           // frequency at the end (exponential glide); 0 keeps f0
  Wave wave = Wave::Sine;
  double gain = 1;
  double attack = 0.004;   // seconds of linear rise
  double decay = 0;        // exponential fall per second after the attack (0: none)
  double release = 0.02;   // seconds of linear fade at the end
  double cutoff0 = 0;      // one-pole low-pass cutoff at the start, Hz (0: no filter)
  double cutoff1 = 0;      // cutoff at the end (0 keeps cutoff0)
  double vibrato_hz = 0, vibrato_semitones = 0;
  double fm_ratio = 0, fm_index = 0;  // sine FM: modulator at f * ratio, index decaying with the envelope
  std::uint32_t seed = 1;  // noise seed
};

// The frequency of MIDI key `key` (69 = A4 = 440 Hz).
double key_hz(double key);

// Adds the note into `out`, growing it as needed.
void render(Buffer& out, const Note& note);

// The largest absolute sample.
double peak(const Buffer& b);
// The loudest short-term level: the largest RMS over 50-millisecond windows.
double loudness(const Buffer& b);
// Scales the buffer so that its short-term loudness is `target_rms`, but never above `max_peak`.
void normalise(Buffer& b, double target_rms, double max_peak);
// Fades the last `seconds` out linearly (so that a sound ends without a click).
void fade_out(Buffer& b, double seconds);

// A 16-bit PCM WAV file of the buffer (clipped to the 16-bit range), `channels` copies of the mono signal.
std::vector<unsigned char> wav_bytes(const Buffer& b, int channels = 1);

// 16-bit little-endian interleaved samples of the buffer (the same conversion as wav_bytes).
std::vector<std::int16_t> pcm16(const Buffer& b);

}  // namespace tresvin::sound
