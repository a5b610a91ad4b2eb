#include "board/board.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tresvin::board {

char cellChar(Cell v) {
  if (v == kEmpty) return '.';
  if (isBubbleOrBomb(v)) return static_cast<char>('0' + v);
  if (v == kMarked) return 'x';
  if (v == kSparkle) return '*';
  if (isPopFrame(v)) return static_cast<char>('a' + popFrameKind(v) - 1);
  return '?';
}

Cell cellFromChar(char ch) {
  if (ch == '.' || ch == ' ' || ch == '0') return kEmpty;
  if (ch >= '1' && ch <= '5') return static_cast<Cell>(ch - '0');
  if (ch == 'x') return kMarked;
  if (ch == '*') return kSparkle;
  if (ch >= 'a' && ch <= 'e') return popFrame(1 + (ch - 'a'));
  return std::numeric_limits<Cell>::min();
}

namespace {
template <typename Rows>
Board boardFromRows(const Rows& rows) {
  Board b;
  const int count = static_cast<int>(std::size(rows));
  int top = std::min(count, kSide) - 1;  // the first listed row is the highest one described
  int r = top;
  for (const auto& row : rows) {
    if (r < 0) break;
    int c = 0;
    for (char ch : std::string_view(row)) {
      if (c > N) break;
      b(r, c++) = cellFromChar(ch);
    }
    --r;
  }
  return b;
}
}  // namespace

Board Board::fromRows(std::initializer_list<std::string_view> rows) { return boardFromRows(rows); }
Board Board::fromRows(const std::vector<std::string>& rows) { return boardFromRows(rows); }

std::vector<std::string> Board::toRows() const {
  std::vector<std::string> rows;
  for (int r = N; r >= 0; --r) {
    std::string line;
    for (int c = 0; c <= N; ++c) line += cellChar((*this)(r, c));
    rows.push_back(line);
  }
  return rows;
}

std::string Board::toString() const {
  std::string s;
  for (const auto& line : toRows()) s += line + "\n";
  return s;
}

int Board::occupied() const {
  int n = 0;
  for (const auto& row : cells)
    for (Cell v : row) n += v != kEmpty;
  return n;
}

void State::AisB() {
  A = B;
  score = scoreSnap;
}

void State::BisA() {
  B = A;
  scoreSnap = score;
}

bool hasNeighbour(const Board& a, int r, int c, Cell v) {
  for (auto [dr, dc] : kOrthogonal)
    if (onBoard(r + dr, c + dc) && a(r + dr, c + dc) == v) return true;
  return false;
}

}  // namespace tresvin::board
