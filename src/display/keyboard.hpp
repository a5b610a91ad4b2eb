// Playing with the keyboard: the keyboard cursor on the board and what the game's keys mean.
#pragma once

#include "board/board.hpp"

namespace tresvin::display {

struct KeyCell {
  int row = board::N;  // row 0 is the bottom row
  int col = 0;
  bool operator==(const KeyCell&) const = default;
};

enum class Arrow { Left, Right, Up, Down };

// An arrow moves the cursor to the next occupied cell that way along its row or column, over holes; with
// none that way it stays.
KeyCell arrowStep(const board::Board& A, KeyCell at, Arrow arrow);

// After a move the cursor stays on the board: on its own cell when that is still occupied, otherwise on the
// nearest occupied cell (fewest steps; of equal ones the lowest row, then the leftmost column). On an empty
// board it stays where it is.
KeyCell settle(const board::Board& A, KeyCell at);

enum class KeyAction { None, Click, Undo, NewGame, Yes, No };

// What a typed key means on the game screen: Space or Enter clicks under the cursor, Backspace or U undoes,
// Y answers yes to a shown question and N no, or starts a new game when no question is shown.
KeyAction keyAction(int keyAscii, bool questionShown);

}  // namespace tresvin::display
