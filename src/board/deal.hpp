// Dealing a level.
#pragma once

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
// The pause after pass p of the dealing effect, in milliseconds.
inline constexpr int dealPause(int pass) { return pass * 10; }

}  // namespace tresvin::board
