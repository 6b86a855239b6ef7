/*
 * Measures a draw in one pass and lays out the sum bands.
 */
#include "analysis/draw_shape.h"

#include <algorithm>

namespace analysis {

DrawShape ShapeOf(std::span<const std::uint8_t, kNumbersDrawn> numbers) {
  DrawShape shape;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    shape.odd += numbers[i] % 2;
    shape.low += numbers[i] <= kLowNumbers;
    shape.sum += numbers[i];
    // Relies on ascending order; a run such as 7, 8, 9 counts as two pairs.
    if (i > 0 && numbers[i] == numbers[i - 1] + 1) ++shape.consecutive;
  }
  return shape;
}

std::vector<SumBand> SumBands() {
  std::vector<SumBand> bands;
  // Bands run 21..30, 31..40 and so on to 241..249.
  for (int from = kLeastSum; from <= kMostSum; from += kSumBand)
    bands.push_back({from, std::min(kMostSum, from + kSumBand - 1)});
  return bands;
}

}  // namespace analysis
