#include "analysis/period_counts.h"

#include <gtest/gtest.h>

#include <numeric>

#include "analysis/history_fixtures.h"

namespace analysis {
namespace {

using namespace history_fixtures;

TEST(CountPeriod, CountsOnlyTheRowsOfThePeriod) {
  // 196 older draws without the numbers 1..5, then the six-week counts.
  const auto history = HistoryOf(Concat({CyclingRows(196, {1, 2, 3, 4, 5}), RowsWithCounts(SixWeekCounts(), 12)}));
  const NumberCounts six = CountPeriod(history, 5);
  const auto expected = SixWeekCounts();
  for (int n = 1; n <= 44; ++n) EXPECT_EQ(six[std::size_t(n)], expected[std::size_t(n)]) << n;
  const NumberCounts two = CountPeriod(history, 1);
  EXPECT_EQ(two[2], 5);  // the older rows never hold 1..5
  EXPECT_EQ(std::accumulate(two.begin() + 1, two.end(), 0), 6 * 208);
  // Period 6 starts past row 208: nothing is counted.
  const NumberCounts none = CountPeriod(history, 6);
  EXPECT_EQ(std::accumulate(none.begin(), none.end(), 0), 0);
}

TEST(CountConjunctions, CountsOnlyTheDrawsThatHoldTheTestedNumber) {
  const auto history = SixWeekConjunctions();
  const NumberCounts six = CountConjunctions(history, 5, 7);
  EXPECT_EQ(six[7], 2);
  EXPECT_EQ(six[2], 2);
  EXPECT_EQ(six[1], 1);
  EXPECT_EQ(six[22], 0);
  EXPECT_EQ(std::accumulate(six.begin(), six.end(), 0), 12);
  EXPECT_EQ(CountConjunctions(history, 1, 7)[2], 3);
  const NumberCounts none = CountConjunctions(history, 6, 7);  // period 6 starts past row 208
  EXPECT_EQ(std::accumulate(none.begin(), none.end(), 0), 0);
}

TEST(RangeOf, FloorsAndSkip) {
  NumberCounts zero{};
  EXPECT_EQ(RangeOf(zero).minCount, 0);
  EXPECT_EQ(RangeOf(zero).maxCount, 1);
  NumberCounts c{};
  for (int n = 1; n <= 44; ++n) c[std::size_t(n)] = std::int16_t(10 + n % 5);
  c[0] = 99;  // the zero records' counter is never looked at
  c[7] = 2;
  EXPECT_EQ(RangeOf(c).minCount, 2);
  EXPECT_EQ(RangeOf(c).maxCount, 14);
  EXPECT_EQ(RangeOf(c, 7).minCount, 10);
}

TEST(PeriodScale, WholePixelsPerCountAndTheLabelStep) {
  struct Case {
    CountRange range;
    int scale, labelStep;
  };
  const Case cases[] = {
      {{18, 39}, 15, 2},  {{0, 5}, 66, 1}, {{7, 8}, 331, 1},  // a span of 1: the full height
      {{0, 1}, 331, 1},                                       // every count 0: maxCount stays at its floor 1
      {{0, 400}, 1, 17},                                      // a span above the height still gives one pixel a count
      {{20, 20}, 331, 1},                                     // every count equal: taken as a span of 1
  };
  for (const Case& c : cases) {
    const PeriodScale s = ScaleOf(c.range, 331);
    EXPECT_EQ(s.scale, c.scale) << c.range.minCount << ".." << c.range.maxCount;
    EXPECT_EQ(s.labelStep, c.labelStep) << c.range.minCount << ".." << c.range.maxCount;
  }
}

}  // namespace
}  // namespace analysis
