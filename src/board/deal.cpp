#include "board/deal.hpp"

#include "board/rules.hpp"

namespace tresvin::board {

Cell rollValue(double u, bool beginner) {
  const int range = beginner ? 9 : 17;
  const int v = range - static_cast<int>(u * range);  // 1..range
  if (v <= 5) return static_cast<Cell>(v);
  return static_cast<Cell>((v - 6) % 4 + 1);  // 6, 10, 14 -> 1; 7, 11, 15 -> 2; ...
}

void rollCell(Board& a, int r, int c, bool beginner, Random& rng) {
  do {
    a(r, c) = rollValue(rng.uniform(), beginner);
  } while (!beginner && a(r, c) == kBomb && hasNeighbour(a, r, c, kBomb));
}

void dealPass(Board& a, bool beginner, Random& rng) {
  for (int r = 0; r <= N; ++r)
    for (int c = 0; c <= N; ++c) rollCell(a, r, c, beginner, rng);
}

void dealLevel(Board& a, bool beginner, Random& deal, const PassHook& afterPass) {
  for (int p = 0; p < kDealPasses; ++p) {
    dealPass(a, beginner, deal);
    if (afterPass) afterPass(p);
  }
}

void dealNextLevel(Board& a, bool beginner, Random& deal, const PassHook& afterPass,
                   const std::function<void()>& afterDeal) {
  do {
    dealLevel(a, beginner, deal, afterPass);
    if (afterDeal) afterDeal();
  } while (!areOK(a));
}

}  // namespace tresvin::board
