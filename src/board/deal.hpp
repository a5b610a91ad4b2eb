// Dealing a level.
#pragma once

#include <functional>

#include "board/board.hpp"
#include "board/random.hpp"

namespace tresvin::board {

inline constexpr int kDealPasses = 21;

// The code for one roll: beginner mode maps u to 1..9 (bomb 1/9), expert mode to 1..17 (bomb 1/17).
Cell rollValue(double u, bool beginner);
// Rolls the cell (r, c) of a. In expert mode a bomb is rolled again while an orthogonal neighbour holds a bomb
// at that moment.
void rollCell(Board& a, int r, int c, bool beginner, Random& rng);
// One pass: every cell rolled, rows outer and columns inner, in place, so that the expert re-roll sees the
// cells above and to the right as they were before the pass.
void dealPass(Board& a, bool beginner, Random& rng);
// Deals a level: kDealPasses passes, each followed by afterPass(p) (where the game draws it and pauses).
// Each level's deal draws from a generator of its own, seeded from the game's generator, so that the seed and
// the board it starts from reproduce the deal.
using PassHook = std::function<void(int pass)>;
void dealLevel(Board& a, bool beginner, Random& deal, const PassHook& afterPass = {});
// The deal of a level after a cleared one: whole deals, each followed by afterDeal(), until the board has a
// move.
void dealNextLevel(Board& a, bool beginner, Random& deal, const PassHook& afterPass = {},
                   const std::function<void()>& afterDeal = {});
// The pause after pass p of the dealing effect, in milliseconds.
inline constexpr int dealPause(int pass) { return pass * 10; }

}  // namespace tresvin::board
