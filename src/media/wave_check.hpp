// A look at a WAV file before the mixer decodes it: the mixer takes any format it knows and converts it to
// the engine's rate at once, so that a song given as an effect is rendered whole before it can be refused,
// and a header with an absurd rate or sound length asks for more memory than there is.
#pragma once

#include <cstddef>
#include <span>

namespace tresvin::media {

// The largest WAV file an effect may be: a minute of CD-quality stereo is 10 MB.
inline constexpr std::size_t kMaxWaveBytes = 32u << 20;

// True for a RIFF WAVE file whose format chunk names 1 to 8 channels at 4,000 to 192,000 frames a second,
// followed by a data chunk no longer than what the file holds.
bool playableWave(std::span<const unsigned char> bytes);

}  // namespace tresvin::media
