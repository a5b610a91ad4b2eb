// The idle blink of Timer4: which cell blinks, with which pictures for how long, and when the next tick comes.
#pragma once

#include <array>

#include "flow/layout.hpp"

namespace tresvin::flow {

// The cell index 255 - floor(256 u), 0..255.
int blinkCell(double u);
// The next interval of Timer4: 4000 - floor(3000 u) milliseconds, 1001..4000.
int blinkInterval(double u);

// The blink of a bubble or bomb: shrunk 100 ms, highlighted 150 ms, shrunk 100 ms, then its normal picture.
enum class BlinkLook { Shrunk, Highlighted, Normal };
struct BlinkFrame {
  BlinkLook look;
  int holdMs;
};
inline constexpr std::array<BlinkFrame, 4> kBlinkFrames = {{
    {BlinkLook::Shrunk, 100},
    {BlinkLook::Highlighted, 150},
    {BlinkLook::Shrunk, 100},
    {BlinkLook::Normal, 0},
}};

// Timer2: the next text colour of a new ranking row: red -> green -> blue -> red; any other colour -> green.
Colour nextRowColour(Colour current);

}  // namespace tresvin::flow
