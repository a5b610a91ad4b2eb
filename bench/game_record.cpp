// Prints "SCORE RECORD" lines for expert games of the small random player (one level to Game Over): the score
// as the game sends it and the game's record in base64url. bench_game_record FIRST_SEED COUNT
#include <cstdio>
#include <cstdlib>

#include "board/record.hpp"
#include "random_player.hpp"
#include "scores/best_scores.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_game_record FIRST_SEED COUNT\n");
    return 2;
  }
  std::uint64_t seed = std::strtoull(argv[1], nullptr, 10);
  for (int printed = 0, count = std::atoi(argv[2]); printed < count; ++seed) {
    const auto g = tresvin::testing::playGame(seed, 0, 0);
    if (g.score <= 0) continue;  // the game sends no score below 0
    const auto bytes = tresvin::board::encodeRecord(g.record);
    std::printf("%d %s\n", tresvin::scores::displayedScore(g.score, g.levelNo),
                tresvin::board::base64urlEncode(*bytes).c_str());
    ++printed;
  }
  return 0;
}
