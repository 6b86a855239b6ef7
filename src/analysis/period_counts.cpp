/*
 * Counts numbers over the newest rows of the working table and turns the spread of those counts
 * into a whole-pixel scale. A caller counts first, then takes the range, then the scale.
 */
#include "analysis/period_counts.h"

#include <cassert>
#include <cmath>

#include "analysis/periods.h"

namespace analysis {

// Period 6 starts at row 209, past the last row, so it returns zeros.
NumberCounts CountPeriod(const data::DrawHistory& history, int period) {
  assert(period >= 1 && period <= 6);
  NumberCounts count{};
  for (int k = PeriodFirstRow[std::size_t(period)]; k <= data::kRingSlots; ++k)
    for (std::uint8_t m : history.WorkingTable(k)) ++count[m];
  return count;
}

NumberCounts CountConjunctions(const data::DrawHistory& history, int period, int tested) {
  assert(period >= 1 && period <= 6);
  assert(tested >= 1 && tested <= kPoolSize);
  NumberCounts count{};
  for (int k = PeriodFirstRow[std::size_t(period)]; k <= data::kRingSlots; ++k) {
    const data::DrawRecord& row = history.WorkingTable(k);
    bool holdsTested = false;
    for (std::uint8_t m : row) holdsTested = holdsTested || m == tested;
    // The whole row is searched before counting, because numbers ahead of the tested one must be
    // counted too.
    if (!holdsTested) continue;
    for (std::uint8_t m : row) ++count[m];
  }
  return count;
}

CountRange RangeOf(const NumberCounts& count, int skip) {
  // If the counts are all 0, the result is minimum 0 and maximum 1.
  CountRange range{32000, 1};
  for (int n = 1; n <= kPoolSize; ++n) {
    if (n == skip) continue;
    if (count[std::size_t(n)] > range.maxCount) range.maxCount = count[std::size_t(n)];
    if (count[std::size_t(n)] < range.minCount) range.minCount = count[std::size_t(n)];
  }
  return range;
}

PeriodScale ScaleOf(const CountRange& range, int fullHeight) {
  int span = range.maxCount - range.minCount;
  if (span <= 0) span = 1;  // every count equal: no spread to scale, so all bars are stubs
  PeriodScale s;
  s.scale = int(std::trunc(double(fullHeight) / span));
  if (s.scale == 0) s.scale = 1;
  // With height 300 and span 20 the scale is 15 and the step 2, so labels are 30 pixels apart; the
  // step keeps them more than 16 apart.
  s.labelStep = int(std::trunc(16.0 / s.scale)) + 1;
  return s;
}

}  // namespace analysis
