#pragma once
#include <array>
#include <cstdint>
#include <random>

namespace data {

// The generator behind RandomSet: reseeded before every set from a fine clock, or, with a fixed seed
// (headless runs), from that seed advanced by one for each new set.
class RandomSource {
 public:
  RandomSource();  // seeds from the clock
  explicit RandomSource(std::uint64_t seed);
  void Reseed();       // the clock, or the next fixed seed
  int Uniform(int n);  // 0..n-1

 private:
  std::mt19937_64 engine_;
  bool fixed_ = false;
  std::uint64_t nextSeed_ = 0;
};

// Draws six different numbers 1..44 in the order drawn: reseed, then for each slot take 1 + uniform(44)
// and retry while an earlier slot holds it.
std::array<std::uint8_t, 6> DrawRandomSet(RandomSource& random);

}  // namespace data
