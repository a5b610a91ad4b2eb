#include "flow/blink.hpp"

#include <cmath>

namespace tresvin::flow {

int blinkCell(double u) { return 255 - static_cast<int>(std::floor(u * 256)); }

int blinkInterval(double u) { return 4000 - static_cast<int>(std::floor(u * 3000)); }

}  // namespace tresvin::flow
