// The game's one random generator: uniform numbers in [0, 1).
#pragma once

#include <cstdint>
#include <random>

namespace tresvin::board {

class Random {
 public:
  // Seeded from the clock and std::random_device.
  Random();
  // A fixed seed, for tests and benchmarks.
  explicit Random(std::uint64_t seed);
  // A fixed seed whose reseeds leave the clock out, so that a whole game replays the same draws: for tests of
  // the game's flow.
  static Random reproducible(std::uint64_t seed);

  // 0 <= u < 1.
  double uniform();
  // A whole number in [0, n).
  int below(int n);
  // A raw 64-bit draw: the seed of a level's deal, which then has a generator of its own.
  std::uint64_t next64() { return engine_(); }
  // Stirs the clock into the state. The old code reseeded from the clock at several places; with a modern
  // generator, two reseeds within one clock tick would repeat the same draws, so a reseed here keeps the
  // current state and only adds to it: draws never repeat.
  void reseed();

 private:
  std::mt19937_64 engine_;
  bool clock_ = true;
};

}  // namespace tresvin::board
