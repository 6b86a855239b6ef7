#pragma once
// The shape of one draw: how many of its numbers are odd, how many low, what they add up to, and how many
// pairs of consecutive numbers it holds; and the bands its sum is counted in.
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/pool.h"

namespace analysis {

// Numbers 1..kLowNumbers are low, the rest of the pool high.
inline constexpr int kLowNumbers = kPoolSize / 2;
// The smallest and largest sum of a draw (1 + … + 6 and 39 + … + 44), and the width of a sum band.
inline constexpr int kLeastSum = kNumbersDrawn * (kNumbersDrawn + 1) / 2;
inline constexpr int kMostSum = kNumbersDrawn * (2 * kPoolSize - kNumbersDrawn + 1) / 2;
inline constexpr int kSumBand = 10;

struct DrawShape {
  int odd = 0;
  int low = 0;
  int sum = 0;
  int consecutive = 0;  // pairs of neighbours in the ascending record that differ by one
};
// The shape of a recorded draw (six numbers, ascending).
DrawShape ShapeOf(std::span<const std::uint8_t, kNumbersDrawn> numbers);

// The sums kLeastSum..kMostSum in bands of kSumBand from kLeastSum, the last one cut at kMostSum.
struct SumBand {
  int from = 0;
  int to = 0;
};
std::vector<SumBand> SumBands();

}  // namespace analysis
