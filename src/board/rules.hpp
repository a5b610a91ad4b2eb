// The board's rules: searches, group marking, collapse and the bomb chain.
#pragma once

#include <array>

#include "board/board.hpp"

namespace tresvin::board {

// True when (r, c) is not empty and an orthogonal neighbour holds the same code.
bool oneOK(const Board& a, int r, int c);
// True when some cell can be played: a cell that passes oneOK, or any bomb.
bool areOK(const Board& a);

// Cells of each code 1..5 (index 0 is code 1); other codes are not counted.
using Census = std::array<int, kKinds>;
Census census(const Board& a);

// Marks the group of equal bubbles that contains (r0, c0) with -1 and returns its group count: 1 plus the
// number of orthogonally adjacent pairs inside the group, which the score squares. A cell that is not a
// bubble on the board (off the board, empty, a bomb, a mark) marks nothing and gives 0.
int markGroup(Board& a, int r0, int c0);

// Sets every cell holding a negative code to v.
void moveOne(Board& a, Cell v);
// Lets the cells fall towards row 0, then closes empty columns towards column 0.
void MoveSpace(Board& a);

// Explodes the bomb at (r, c) and every bomb its blast reaches, marking destroyed cells -1 in s.A and counting
// them in s.bombCount and s.blastCount. The pair test reads the pre-move board s.B.
void BooM(State& s, int r, int c);
// A bomb with no bomb beside it: marks its non-empty orthogonal neighbours and itself -1; returns how many
// neighbours it destroyed.
int loneBomb(Board& a, int r, int c);

}  // namespace tresvin::board
