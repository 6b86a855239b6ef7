#include "data/random_set.h"

#include <cassert>
#include <chrono>

namespace data {

namespace {

// SplitMix64's finaliser: spreads the clock's low-order changes over all 64 bits of the seed.
std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

RandomSource::RandomSource() { Reseed(); }

RandomSource::RandomSource(std::uint64_t seed) : fixed_(true), nextSeed_(seed) {}

void RandomSource::Reseed() {
  if (fixed_) {
    engine_.seed(nextSeed_++);
    return;
  }
  // The counter keeps two reseeds apart even when the clock reads the same twice.
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch();
  const auto ns = std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  engine_.seed(Mix(ns ^ Mix(++nextSeed_ * 0x9E3779B97F4A7C15ull)));
}

int RandomSource::Uniform(int n) {
  assert(n > 0);
  // Rejection instead of a standard distribution, whose results differ between libraries: a fixed seed
  // gives the same sets everywhere.
  const std::uint64_t range = std::uint64_t(n);
  const std::uint64_t limit = engine_.max() - engine_.max() % range;
  std::uint64_t v;
  do {
    v = engine_();
  } while (v >= limit);
  return int(v % range);
}

std::array<std::uint8_t, 6> DrawRandomSet(RandomSource& random) {
  random.Reseed();
  std::array<std::uint8_t, 6> set{};
  for (int i = 0; i < 6; ++i) {
    bool repeated;
    do {
      set[i] = std::uint8_t(1 + random.Uniform(44));
      repeated = false;
      for (int k = 0; k < i; ++k) repeated = repeated || set[k] == set[i];
    } while (repeated);
  }
  return set;
}

}  // namespace data
