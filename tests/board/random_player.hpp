// A small random player for tests and benchmarks: it clicks playable cells at random, and when asked to clear
// a level it first looks for a clearing line by random playouts on a copy of the board.
#pragma once

#include <cstdint>
#include <vector>

#include "board/deal.hpp"
#include "board/move.hpp"
#include "board/record.hpp"
#include "board/rules.hpp"

namespace tresvin::testing {

// The cells whose click changes the board: bombs, and bubbles beside one of their kind.
inline std::vector<int> playableCells(const board::Board& a) {
  std::vector<int> cells;
  for (int i = 0; i < board::kCells; ++i) {
    const int r = board::rowOf(i), c = board::colOf(i);
    if (a(r, c) == board::kBomb || board::oneOK(a, r, c)) cells.push_back(i);
  }
  return cells;
}

// Clicks that clear the level from `s`, found by up to `tries` random playouts; empty when none cleared it.
inline std::vector<int> findClearing(const board::State& s, board::Random& rng, int tries) {
  for (int t = 0; t < tries; ++t) {
    board::State copy = s;
    std::vector<int> line;
    for (;;) {
      const std::vector<int> cells = playableCells(copy.A);
      if (cells.empty()) break;
      const int cell = cells[static_cast<std::size_t>(rng.below(static_cast<int>(cells.size())))];
      line.push_back(cell);
      const board::LevelOutcome o = board::playClick(copy, board::rowOf(cell), board::colOf(cell));
      if (o.end == board::LevelEnd::Cleared) return line;
      if (o.end == board::LevelEnd::Lost) break;
    }
  }
  return {};
}

// The board and score just before action `upTo` of a record that replays, played with the same rules.
inline board::State stateBefore(const board::GameRecord& record, std::size_t upTo) {
  using namespace board;
  State s;
  for (int cell : record.priorBombs) s.A(rowOf(cell), colOf(cell)) = kBomb;
  bool first = true;
  for (std::size_t i = 0; i < upTo && i < record.actions.size(); ++i) {
    const Action& a = record.actions[i];
    if (a.kind == ActionKind::Deal) {
      Random deal(a.seed);
      if (first) {
        dealLevel(s.A, false, deal);
      } else {
        dealNextLevel(s.A, false, deal);
      }
      first = false;
      s.BisA();
    } else if (a.kind == ActionKind::Undo) {
      s.AisB();
    } else if (playClick(s, rowOf(a.cell), colOf(a.cell)).end == LevelEnd::Cleared) {
      takeLevelBonus(s);
    }
  }
  return s;
}

// A playable cell of another kind than `cell` on `a`: another move, not the same group clicked elsewhere.
inline int otherMove(const board::Board& a, int cell) {
  const board::Cell code = a(board::rowOf(cell), board::colOf(cell));
  for (int other : playableCells(a))
    if (a(board::rowOf(other), board::colOf(other)) != code) return other;
  return -1;
}

struct PlayedGame {
  board::GameRecord record;
  std::int32_t score = 0;  // at Game Over
  int levelNo = 0;         // levels cleared
  int moves = 0;
};

// An expert game played with the board's rules the way the game plays them, from an empty board: the first
// `levelsToClear` levels are cleared when a clearing line is found in `tries` playouts, the rest played at random
// to Game Over.
// With undoOneIn > 0, about one move in that many is taken back with UNDO (and once after each cleared level).
inline PlayedGame playGame(std::uint64_t seed, int levelsToClear, int undoOneIn = 0, int tries = 400) {
  using namespace board;
  Random game(seed), pick(seed ^ 0x9e3779b97f4a7c15ULL);
  PlayedGame g;
  State s;
  for (int level = 0;; ++level) {
    const std::uint64_t dealSeed = game.next64();
    g.record.actions.push_back({ActionKind::Deal, 0, dealSeed});
    Random deal(dealSeed);
    if (level == 0) {
      dealLevel(s.A, false, deal);
    } else {
      dealNextLevel(s.A, false, deal);
    }
    s.BisA();
    std::vector<int> plan = g.levelNo < levelsToClear ? findClearing(s, pick, tries) : std::vector<int>{};
    std::size_t next = 0;
    LevelEnd end = LevelEnd::None;
    int lastPlanned = -1;  // index in plan of the last click, while it can be taken back
    while (end == LevelEnd::None) {
      if (undoOneIn > 0 && g.moves > 0 && pick.below(undoOneIn) == 0) {
        g.record.actions.push_back({ActionKind::Undo, 0, 0});
        s.AisB();
        if (lastPlanned >= 0) next = static_cast<std::size_t>(lastPlanned);
        continue;
      }
      int cell;
      if (next < plan.size()) {
        lastPlanned = static_cast<int>(next);
        cell = plan[next++];
      } else {
        const std::vector<int> cells = playableCells(s.A);
        cell = cells[static_cast<std::size_t>(pick.below(static_cast<int>(cells.size())))];
        lastPlanned = -1;
      }
      g.record.actions.push_back({ActionKind::Click, cell, 0});
      ++g.moves;
      end = playClick(s, rowOf(cell), colOf(cell)).end;
    }
    if (end == LevelEnd::Lost) break;
    ++g.levelNo;
    takeLevelBonus(s);
    if (undoOneIn > 0) {
      // UNDO under the You Win! panel: the board before the last move comes back, the bonus goes.
      g.record.actions.push_back({ActionKind::Undo, 0, 0});
      s.AisB();
    }
  }
  g.score = s.score;
  return g;
}

}  // namespace tresvin::testing
