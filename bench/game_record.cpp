// Prints "SCORE RECORD" for an expert game of the small random player: the score as the game sends it and the
// game's record in base64url. bench_game_record SEED [LEVELS]: LEVELS levels cleared first (default 0).
#include <cstdio>
#include <cstdlib>

#include "board/record.hpp"
#include "random_player.hpp"
#include "scores/best_scores.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_game_record SEED [LEVELS]\n");
    return 2;
  }
  std::uint64_t seed = std::strtoull(argv[1], nullptr, 10);
  const int levels = argc > 2 ? std::atoi(argv[2]) : 0;
  for (;; ++seed) {
    const auto g = tresvin::testing::playGame(seed, levels, 0);
    if (g.score <= 0) continue;  // the game sends no score below 0
    const auto bytes = tresvin::board::encodeRecord(g.record);
    std::printf("%d %s\n", tresvin::scores::displayedScore(g.score, g.levelNo),
                tresvin::board::base64urlEncode(*bytes).c_str());
    return 0;
  }
}
