/*
 * Counts pairs or triplets in a flat table indexed by the numbers themselves, and works out the
 * matching pool size and fair chance.
 */
#include "analysis/combinations.h"

#include <cassert>

namespace analysis {

// The table has 45³ = 91,125 entries for either size; pairs use just the keys whose third number
// is 0.
CombinationCounts::CombinationCounts(int size)
    : size_(size), count_(std::size_t((kPoolSize + 1) * (kPoolSize + 1) * (kPoolSize + 1)), 0) {
  assert(size == 2 || size == 3);
}

void CombinationCounts::Add(std::span<const std::uint8_t, kNumbersDrawn> n) {
  for (std::size_t i = 0; i < n.size(); ++i)
    for (std::size_t j = i + 1; j < n.size(); ++j) {
      if (size_ == 2) {
        // The input must be ascending: All reads keys with a < b, so a pair stored the other way
        // round would be missed.
        ++count_[Key(n[i], n[j], 0)];
        continue;
      }
      for (std::size_t l = j + 1; l < n.size(); ++l) ++count_[Key(n[i], n[j], n[l])];
    }
}

std::vector<Combination> CombinationCounts::All() const {
  std::vector<Combination> all;
  for (int a = 1; a <= kPoolSize; ++a)
    for (int b = a + 1; b <= kPoolSize; ++b) {
      if (size_ == 2) {
        all.push_back({{a, b, 0}, count_[Key(a, b, 0)]});
        continue;
      }
      for (int c = b + 1; c <= kPoolSize; ++c) all.push_back({{a, b, c}, count_[Key(a, b, c)]});
    }
  return all;
}

int CombinationsInPool(int size) {
  assert(size == 2 || size == 3);
  int ways = 1;
  // The division is exact at each step: 44, then 44·43/2 = 946, then 946·42/3 = 13,244.
  for (int i = 0; i < size; ++i) ways = ways * (kPoolSize - i) / (i + 1);
  return ways;
}

double FairCombinationShare(int size) {
  assert(size == 2 || size == 3);
  double drawn = 1, pool = 1;
  for (int i = 0; i < size; ++i) {
    drawn *= kNumbersDrawn - i;
    pool *= kPoolSize - i;
  }
  return drawn / pool;
}

}  // namespace analysis
