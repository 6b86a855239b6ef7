#pragma once
// How often each pair or triplet of numbers came up together in a run of draws, and what a fair draw
// gives any one of them.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/pool.h"

namespace analysis {

struct Combination {
  std::array<int, 3> numbers{};  // ascending; a pair leaves the third 0
  int count = 0;
};

// The counts of every pair (size 2) or triplet (size 3) of 1..44 over the draws added.
class CombinationCounts {
 public:
  explicit CombinationCounts(int size);
  // Counts every pair or triplet of a recorded draw (six numbers, ascending).
  void Add(std::span<const std::uint8_t, kNumbersDrawn> numbers);
  // Every pair or triplet of the pool with its count, in number order.
  std::vector<Combination> All() const;

 private:
  static std::size_t Key(int a, int b, int c) { return std::size_t((a * (kPoolSize + 1) + b) * (kPoolSize + 1) + c); }
  int size_;
  std::vector<int> count_;
};

// How many pairs (946) or triplets (13,244) the pool holds.
int CombinationsInPool(int size);
// The chance that a fair draw holds a given pair, (6·5)/(44·43), or triplet, (6·5·4)/(44·43·42).
double FairCombinationShare(int size);

}  // namespace analysis
