#include "display/keyboard.hpp"

#include <cstdlib>

namespace tresvin::display {

namespace {
bool occupied(const board::Board& A, int r, int c) { return board::onBoard(r, c) && A(r, c) != board::kEmpty; }
}  // namespace

KeyCell arrowStep(const board::Board& A, KeyCell at, Arrow arrow) {
  int dr = 0;
  int dc = 0;
  switch (arrow) {
    case Arrow::Left: dc = -1; break;
    case Arrow::Right: dc = 1; break;
    case Arrow::Up: dr = 1; break;
    case Arrow::Down: dr = -1; break;
  }
  for (int r = at.row + dr, c = at.col + dc; board::onBoard(r, c); r += dr, c += dc) {
    if (occupied(A, r, c)) return {r, c};
  }
  return at;
}

KeyCell settle(const board::Board& A, KeyCell at) {
  if (occupied(A, at.row, at.col)) return at;
  KeyCell best = at;
  int bestSteps = -1;
  for (int r = 0; r <= board::N; ++r) {
    for (int c = 0; c <= board::N; ++c) {
      if (!occupied(A, r, c)) continue;
      const int steps = std::abs(r - at.row) + std::abs(c - at.col);
      if (bestSteps < 0 || steps < bestSteps) {
        best = {r, c};
        bestSteps = steps;
      }
    }
  }
  return best;
}

KeyAction keyAction(int keyAscii, bool questionShown) {
  switch (keyAscii) {
    case ' ':
    case 13: return KeyAction::Click;
    case 8:
    case 'u':
    case 'U': return KeyAction::Undo;
    case 'y':
    case 'Y': return questionShown ? KeyAction::Yes : KeyAction::None;
    case 'n':
    case 'N': return questionShown ? KeyAction::No : KeyAction::NewGame;
    default: return KeyAction::None;
  }
}

}  // namespace tresvin::display
