// The board: 16 x 16 cell codes, row 0 at the bottom of the screen, column 0 at the left.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tresvin::board {

using Cell = std::int16_t;

inline constexpr int N = 15;         // largest row and column index
inline constexpr int kSide = N + 1;  // cells per row and column
inline constexpr int kCells = kSide * kSide;

// Cell codes. Codes 1 to 4 are the four bubble kinds and 5 the bomb; the negative codes stand only during the
// removal animation of one move.
inline constexpr Cell kEmpty = 0;
inline constexpr Cell kBomb = 5;
inline constexpr Cell kMarked = -1;
inline constexpr Cell kSparkle = -2;
inline constexpr int kKinds = 5;  // the four bubble kinds and the bomb, codes 1 to 5
inline constexpr Cell popFrame(int kind) { return static_cast<Cell>(-10 - kind); }
inline constexpr bool isBubble(Cell v) { return v >= 1 && v <= 4; }
inline constexpr bool isBubbleOrBomb(Cell v) { return v >= 1 && v <= kKinds; }
inline constexpr bool isPopFrame(Cell v) { return v <= popFrame(1) && v >= popFrame(kKinds); }
// The kind (1 to 5) whose pop frame the code is.
inline constexpr int popFrameKind(Cell v) { return -10 - v; }

inline constexpr bool onBoard(int r, int c) { return r >= 0 && r <= N && c >= 0 && c <= N; }

// The orthogonal neighbours as row and column steps, in the rules' order: below, left, above, right.
inline constexpr std::array<std::array<int, 2>, 4> kOrthogonal{{{-1, 0}, {0, -1}, {1, 0}, {0, 1}}};

// Index of the board cell picture that shows (r, c), and back.
inline constexpr int cellIndex(int r, int c) { return r * kSide + c; }
inline constexpr int rowOf(int index) { return index / kSide; }
inline constexpr int colOf(int index) { return index % kSide; }

struct Board {
  std::array<std::array<Cell, kSide>, kSide> cells{};

  Cell& operator()(int r, int c) { return cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; }
  Cell operator()(int r, int c) const { return cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; }
  bool operator==(const Board&) const = default;

  // Boards in tests and tools are drawn as text, top row first. Characters: '.' 0, '1'..'5' the codes,
  // 'x' -1, '*' -2, 'a'..'e' the pop frames -11..-15. Rows shorter than 16 are padded with empty cells; fewer
  // than 16 rows describe the bottom rows of the board.
  static Board fromRows(std::initializer_list<std::string_view> rows);
  static Board fromRows(const std::vector<std::string>& rows);
  // All 16 rows, top row first, in the same characters.
  std::vector<std::string> toRows() const;
  std::string toString() const;  // toRows joined by newlines

  int occupied() const;  // cells that are not empty
};

// Character of a cell code in the text form, and back ('?' and -32768 for anything unknown).
char cellChar(Cell v);
Cell cellFromChar(char ch);

// The game's state for one level: the live board, the undo snapshot, the score and the move tallies.
struct State {
  Board A;               // the live board
  Board B;               // the undo snapshot of A
  std::int32_t score = 0;
  std::int32_t scoreSnap = 0;
  // Valid moves of the current level. Wider than the classic 16 bits: undone moves count too, so a patient
  // player could otherwise run it past 32767.
  std::int32_t moveCount = 0;
  std::int16_t bombCount = 0;
  std::int16_t blastCount = 0;

  // Undo: restore the snapshot and its score.
  void AisB();
  // Take the snapshot.
  void BisA();
};

// True when an orthogonal neighbour of (r, c) on the board holds the code v.
bool hasNeighbour(const Board& a, int r, int c, Cell v);

// A score formed in 64 bits, kept inside the 32-bit range of scores instead of wrapping round.
inline constexpr std::int32_t clampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Adds points to a score without ever leaving the 32-bit range.
inline constexpr std::int32_t addPoints(std::int32_t score, std::int64_t points) {
  return clampToInt32(std::int64_t{score} + points);
}

}  // namespace tresvin::board
