#include "analysis/draw_shape.h"

#include <gtest/gtest.h>

#include "data/draw_history.h"

namespace analysis {
namespace {

TEST(DrawShape, OddLowSumAndConsecutivePairs) {
  struct Case {
    data::DrawRecord numbers;
    int odd, low, sum, consecutive;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6}, 3, 6, 21, 5},         // the smallest sum, one run of six
      {{39, 40, 41, 42, 43, 44}, 3, 0, 249, 5},  // the largest sum
      {{22, 23, 30, 31, 33, 44}, 3, 1, 183, 2},  // 22 is the last low number, 23 the first high one
      {{1, 3, 5, 7, 9, 11}, 6, 6, 36, 0},        // a difference of two is no pair
      {{2, 4, 24, 26, 42, 44}, 0, 2, 142, 0},
      {{11, 14, 21, 25, 28, 33}, 4, 3, 132, 0},  // the first draw of the built-in history
  };
  for (const Case& c : cases) {
    const DrawShape shape = ShapeOf(c.numbers);
    EXPECT_EQ(shape.odd, c.odd) << c.sum;
    EXPECT_EQ(shape.low, c.low) << c.sum;
    EXPECT_EQ(shape.sum, c.sum);
    EXPECT_EQ(shape.consecutive, c.consecutive) << c.sum;
  }
}

TEST(DrawShape, SumBandsCoverEverySumOnceInTens) {
  EXPECT_EQ(kLeastSum, 21);
  EXPECT_EQ(kMostSum, 249);
  const std::vector<SumBand> bands = SumBands();
  ASSERT_FALSE(bands.empty());
  EXPECT_EQ(bands.front().from, 21);
  EXPECT_EQ(bands.front().to, 30);
  EXPECT_EQ(bands.back().from, 241);
  EXPECT_EQ(bands.back().to, 249);  // cut at the largest sum
  EXPECT_EQ(bands.size(), 23u);
  for (std::size_t i = 1; i < bands.size(); ++i) {
    EXPECT_EQ(bands[i].from, bands[i - 1].to + 1) << i;
    EXPECT_LE(bands[i].to - bands[i].from + 1, kSumBand) << i;
  }
}

}  // namespace
}  // namespace analysis
