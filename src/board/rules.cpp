#include "board/rules.hpp"

namespace tresvin::board {

namespace {
// Diagonal neighbours in the blast's order: lower left, lower right, upper right, upper left.
constexpr std::array<std::array<int, 2>, 4> kDiagonal{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
}  // namespace

bool oneOK(const Board& a, int r, int c) {
  const Cell v = a(r, c);
  return v != kEmpty && hasNeighbour(a, r, c, v);
}

bool areOK(const Board& a) {
  for (int r = 0; r <= N; ++r)
    for (int c = 0; c <= N; ++c)
      if (a(r, c) == kBomb || oneOK(a, r, c)) return true;
  return false;
}

Census census(const Board& a) {
  Census counts{};
  for (int r = 0; r <= N; ++r)
    for (int c = 0; c <= N; ++c)
      if (isBubbleOrBomb(a(r, c))) ++counts[static_cast<std::size_t>(a(r, c) - 1)];
  return counts;
}

int markGroup(Board& a, int r0, int c0) {
  // Only a bubble on the board has a group; anything else (an empty cell, a bomb, a mark of a move under
  // way) would fill without end.
  if (!onBoard(r0, c0) || !isBubble(a(r0, c0))) return 0;
  const Cell kind = a(r0, c0);
  // Depth-first fill. The group count follows from the pairs inside the group, which is exactly what the
  // classic repeated sweep tallies as it marks cell after cell.
  std::array<bool, kCells> inGroup{};
  std::array<int, kCells> stack{};
  std::size_t top = 0;
  auto take = [&](int r, int c) {
    a(r, c) = kMarked;
    inGroup[static_cast<std::size_t>(cellIndex(r, c))] = true;
    stack[top++] = cellIndex(r, c);
  };
  take(r0, c0);
  while (top > 0) {
    const int index = stack[--top];
    const int r = rowOf(index), c = colOf(index);
    for (auto [dr, dc] : kOrthogonal)
      if (onBoard(r + dr, c + dc) && a(r + dr, c + dc) == kind) take(r + dr, c + dc);
  }
  auto member = [&](int r, int c) { return inGroup[static_cast<std::size_t>(cellIndex(r, c))]; };
  int pairs = 0;
  for (int r = 0; r <= N; ++r)
    for (int c = 0; c <= N; ++c) {
      if (!member(r, c)) continue;
      if (c < N && member(r, c + 1)) ++pairs;
      if (r < N && member(r + 1, c)) ++pairs;
    }
  return 1 + pairs;
}

void moveOne(Board& a, Cell v) {
  for (auto& row : a.cells)
    for (Cell& cell : row)
      if (cell < 0) cell = v;
}

void MoveSpace(Board& a) {
  // Gravity: each column keeps its cells in order and packs them onto row 0.
  for (int c = 0; c <= N; ++c) {
    int to = 0;
    for (int r = 0; r <= N; ++r) {
      const Cell v = a(r, c);
      if (v == kEmpty) continue;
      a(r, c) = kEmpty;
      a(to++, c) = v;
    }
  }
  // Close empty columns: non-empty columns keep their order and pack onto column 0.
  int to = 0;
  for (int c = 0; c <= N; ++c) {
    if (a(0, c) == kEmpty) continue;
    if (to != c) {
      for (int r = 0; r <= N; ++r) {
        a(r, to) = a(r, c);
        a(r, c) = kEmpty;
      }
    }
    ++to;
  }
}

namespace {
void blast(State& s, int r, int c) {
  const Cell v = s.A(r, c);
  if (v == kBomb) {
    BooM(s, r, c);
  } else if (v != kEmpty && v != kMarked) {
    ++s.blastCount;
    s.A(r, c) = kMarked;
  }
}
}  // namespace

void BooM(State& s, int r, int c) {
  Cell& self = s.A(r, c);
  if (self != kMarked) {
    if (self == kBomb) {
      ++s.bombCount;
    } else {
      ++s.blastCount;
    }
    self = kMarked;
  }
  for (auto [dr, dc] : kOrthogonal)
    if (onBoard(r + dr, c + dc)) blast(s, r + dr, c + dc);

  // Only a bomb that had a bomb beside it before the move tears open its diagonals too.
  if (!hasNeighbour(s.B, r, c, kBomb)) return;

  for (auto [dr, dc] : kDiagonal)
    if (onBoard(r + dr, c + dc)) blast(s, r + dr, c + dc);
}

int loneBomb(Board& a, int r, int c) {
  int destroyed = 0;
  for (auto [dr, dc] : kOrthogonal) {
    const int nr = r + dr, nc = c + dc;
    if (onBoard(nr, nc) && a(nr, nc) != kEmpty) {
      a(nr, nc) = kMarked;
      ++destroyed;
    }
  }
  a(r, c) = kMarked;
  return destroyed;
}

}  // namespace tresvin::board
