#include "flow/sounds.hpp"

#include <cmath>

namespace tresvin::flow {

std::string gameMusic(int midNo) { return "/sou/back" + std::to_string(midNo) + ".mid"; }

int musicNumber(double u) { return 5 - static_cast<int>(std::floor(u * 5)); }

}  // namespace tresvin::flow
