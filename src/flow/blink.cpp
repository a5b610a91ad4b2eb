#include "flow/blink.hpp"

#include <cmath>

#include "board/board.hpp"

namespace tresvin::flow {

int blinkCell(double u) { return board::kCells - 1 - static_cast<int>(std::floor(u * board::kCells)); }

int blinkInterval(double u) { return 4000 - static_cast<int>(std::floor(u * 3000)); }

Colour nextRowColour(Colour current) {
  constexpr Colour red = rgb(255, 0, 0), green = rgb(0, 255, 0), blue = rgb(0, 0, 255);
  if (current == red) return green;
  if (current == green) return blue;
  if (current == blue) return red;
  return green;
}

}  // namespace tresvin::flow
