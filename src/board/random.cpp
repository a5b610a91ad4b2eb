#include "board/random.hpp"

#include <chrono>

namespace tresvin::board {

namespace {
std::uint64_t clockTicks() {
  return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}
}  // namespace

Random::Random() {
  std::random_device device;
  const std::uint64_t t = clockTicks();
  std::seed_seq seq{device(), device(), device(), device(), static_cast<unsigned>(t),
                    static_cast<unsigned>(t >> 32)};
  engine_.seed(seq);
}

Random::Random(std::uint64_t seed) : engine_(seed) {}

Random Random::reproducible(std::uint64_t seed) {
  Random r(seed);
  r.clock_ = false;
  return r;
}

double Random::uniform() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }

int Random::below(int n) { return static_cast<int>(uniform() * n); }

void Random::reseed() {
  const std::uint64_t t = clock_ ? clockTicks() : 0;
  const std::uint64_t a = engine_(), b = engine_();
  std::seed_seq seq{static_cast<unsigned>(a), static_cast<unsigned>(a >> 32), static_cast<unsigned>(b),
                    static_cast<unsigned>(b >> 32), static_cast<unsigned>(t), static_cast<unsigned>(t >> 32)};
  engine_.seed(seq);
}

}  // namespace tresvin::board
