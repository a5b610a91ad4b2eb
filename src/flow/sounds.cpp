#include "flow/sounds.hpp"

#include <cmath>

namespace tresvin::flow {

std::string moveSound(const board::MoveResult& move) {
  using board::MoveKind;
  const std::string kind = std::to_string(move.clicked);
  switch (move.kind) {
    case MoveKind::Group:
      return "/sou/down" + kind + ".wav";
    case MoveKind::LoneBomb:
      return "/sou/down5.wav";
    case MoveKind::BombChain:
      return move.chainBombs < 6 ? "/sou/down5.wav" : move.chainBombs <= 12 ? "/sou/bomb.wav" : "/sou/bigbomb.wav";
    case MoveKind::LoneBubble:
      return board::isBubble(move.clicked) ? "/sou/error" + kind + ".wav" : std::string();
  }
  return {};
}

std::string gameMusic(int midNo) { return "/sou/back" + std::to_string(midNo) + ".mid"; }

int musicNumber(double u) { return 5 - static_cast<int>(std::floor(u * 5)); }

}  // namespace tresvin::flow
