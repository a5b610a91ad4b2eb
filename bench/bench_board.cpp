// Board rules: one click on a full board, one whole deal, a whole game by a random player.
#include <benchmark/benchmark.h>

#include "board/deal.hpp"
#include "board/move.hpp"
#include "board/record.hpp"
#include "board/replay.hpp"
#include "board/rules.hpp"
#include "random_player.hpp"

using namespace tresvin::board;

namespace {
State dealt(std::uint64_t seed, bool beginner) {
  Random rng(seed);
  State s;
  for (int p = 0; p < kDealPasses; ++p) dealPass(s.A, beginner, rng);
  s.BisA();
  return s;
}

// A full board with a large group: the left half one kind, the right half checkered.
State bigGroup() {
  State s;
  for (int r = 0; r <= N; ++r)
    for (int c = 0; c <= N; ++c) s.A(r, c) = c < 8 ? 1 : static_cast<Cell>(3 + (r + c) % 2);
  s.BisA();
  return s;
}

// A full board with a long chain: every other cell of rows 4 to 11 a bomb in pairs.
State bombChain() {
  State s;
  for (int r = 0; r <= N; ++r)
    for (int c = 0; c <= N; ++c) s.A(r, c) = static_cast<Cell>(3 + (r + c) % 2);
  for (int c = 0; c <= N; ++c) s.A(8, c) = kBomb;
  s.BisA();
  return s;
}
}  // namespace

static void BM_ClickGroup(benchmark::State& st) {
  const State start = bigGroup();
  for (auto _ : st) {
    State s = start;
    benchmark::DoNotOptimize(playClick(s, 0, 0));
  }
}
BENCHMARK(BM_ClickGroup);

static void BM_ClickBombChain(benchmark::State& st) {
  const State start = bombChain();
  for (auto _ : st) {
    State s = start;
    benchmark::DoNotOptimize(playClick(s, 8, 0));
  }
}
BENCHMARK(BM_ClickBombChain);

static void BM_Deal21Passes(benchmark::State& st) {
  Random rng(1);
  Board a;
  for (auto _ : st) {
    for (int p = 0; p < kDealPasses; ++p) dealPass(a, false, rng);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_Deal21Passes);

static void BM_RandomPlayerWholeGame(benchmark::State& st) {
  std::uint64_t seed = 1;
  long moves = 0;
  for (auto _ : st) {
    State s = dealt(seed++, false);
    Random player(seed);
    while (areOK(s.A)) {
      // Pick a random playable cell.
      int choice[kCells];
      int n = 0;
      for (int i = 0; i < kCells; ++i)
        if (s.A(rowOf(i), colOf(i)) == kBomb || oneOK(s.A, rowOf(i), colOf(i))) choice[n++] = i;
      const int i = choice[player.below(n)];
      playClick(s, rowOf(i), colOf(i));
      ++moves;
    }
    benchmark::DoNotOptimize(s.score);
  }
  st.counters["moves/game"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RandomPlayerWholeGame);

// What the score server does for each submission that carries a game record: decode the base64url text and
// play the game again. Typical: one level of random play to Game Over; long: the first 50 levels cleared.
static void BM_ReplayRecord(benchmark::State& st) {
  const int levels = static_cast<int>(st.range(0));
  const auto g = tresvin::testing::playGame(1, levels, 0, 3000);
  const std::string text = base64urlEncode(*encodeRecord(g.record));
  for (auto _ : st) {
    const ReplayResult r = replayText(text);
    if (!r.over || r.score != g.score) st.SkipWithError("the record did not replay");
    benchmark::DoNotOptimize(r.score);
  }
  st.counters["levels"] = g.levelNo + 1;
  st.counters["moves"] = g.moves;
  st.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReplayRecord)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
