// Program entry. The game window is not built yet: for now this deals an expert level and prints it.
#include <cstdio>

#include "board/deal.hpp"

int main() {
  using namespace tresvin::board;
  Random rng;
  Board a;
  for (int pass = 0; pass < kDealPasses; ++pass) dealPass(a, /*beginner=*/false, rng);
  std::printf("Tresvin: the game window is not built yet. A freshly dealt expert level:\n%s", a.toString().c_str());
  return 0;
}
