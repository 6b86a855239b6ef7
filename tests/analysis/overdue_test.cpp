#include "analysis/overdue.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/history_fixtures.h"

namespace analysis {
namespace {

using namespace history_fixtures;

TEST(OverdueRating, SegmentsCutTheTwoYears) {
  const SegmentRows expected[] = {{1, 104}, {105, 156}, {157, 182}, {183, 196}, {197, 208}};
  for (int p = 1; p <= 5; ++p) {
    EXPECT_EQ(SegmentOf(p).first, expected[p - 1].first) << p;
    EXPECT_EQ(SegmentOf(p).last, expected[p - 1].last) << p;
  }
}

TEST(OverdueRating, RawRatingsWeighTheNewerSegmentsMore) {
  const OverdueRatings raw = RawOverdueRatings(OverdueWorkedExample());
  EXPECT_NEAR(raw[1], -0.26865, 1e-5);
  // Never drawn: 15 × 6/44, the highest possible rating.
  EXPECT_NEAR(raw[2], 15 * 6.0 / 44, 1e-12);
  for (int n = 1; n <= 44; ++n) EXPECT_LE(raw[std::size_t(n)], raw[2] + 1e-12) << n;
  // Segments 4 and 5 are divided by less than their draws, so the ratings always add up to the same.
  double sum = 0;
  for (int n = 1; n <= 44; ++n) sum += raw[std::size_t(n)];
  EXPECT_NEAR(sum, -(4 * 6.0 / 13 + 5 * 6), 1e-9);
}

TEST(OverdueRating, ShiftScaleAndBarsOfTheWorkedExample) {
  OverdueRatings raw{};
  raw.fill(-1.0);
  raw[1] = -3.4962;           // the hottest
  raw[2] = 1.6031;            // the coldest
  raw[3] = -0.26865;          // the example number
  raw[4] = -3.4962 + 0.1699;  // just above the hottest
  raw[5] = -3.4962 + 0.06;    // above the hottest, but less than one step of 4 pixels
  const OverduePicture p = OverduePictureOf(raw);
  EXPECT_EQ(p.lowRating, 0);
  EXPECT_NEAR(p.highRating, 5.0993, 1e-12);
  EXPECT_EQ(p.scale, 64);
  EXPECT_NEAR(p.rating[3], 3.22755, 1e-12);
  EXPECT_EQ(p.height[3], 204);
  EXPECT_EQ(p.height[2], 324);
  EXPECT_EQ(p.height[4], 8);
  EXPECT_EQ(p.height[1], 0);
  EXPECT_GT(p.rating[5], 0);
  EXPECT_EQ(p.height[5], 0);
}

TEST(OverdueRating, BarHeightsAreMultiplesOfFourUpTo328) {
  for (const data::DrawHistory& history :
       {OverdueWorkedExample(), data::BuiltinHistory(), HistoryOf(CyclingRows(208, {1, 2, 3}))}) {
    const OverduePicture p = OverduePictureOf(history);
    int highest = 0;
    for (int n = 1; n <= 44; ++n) {
      const int h = p.height[std::size_t(n)];
      EXPECT_EQ(h % 4, 0) << n;
      EXPECT_GE(h, 0) << n;
      EXPECT_LE(h, 328) << n;
      EXPECT_LE(p.scale * p.rating[std::size_t(n)], 331 + 1e-9) << n;
      highest = std::max(highest, h);
    }
    // The coldest bar ends close to level 10: its rating × scale is above 331 − highRating.
    EXPECT_GT(highest, 331 - p.highRating - 4);
    // The hottest number is a stub.
    EXPECT_EQ(*std::min_element(p.height.begin() + 1, p.height.end()), 0);
  }
}

TEST(OverdueRating, ScaleEdgeCases) {
  EXPECT_EQ(OverdueScale(0, 5.0993), 64);
  EXPECT_EQ(OverdueScale(0, 331), 1);
  EXPECT_EQ(OverdueScale(0, 1000), 1);  // below one pixel a unit: still 1
  EXPECT_EQ(OverdueScale(0, 0), 331);   // every rating equal: taken as a span of 1
  EXPECT_EQ(OverdueBarHeight(0.1699, 64), 8);
  EXPECT_EQ(OverdueBarHeight(0.06, 64), 0);
  EXPECT_EQ(OverdueBarHeight(5.0993, 64), 324);
  // Every raw rating equal: the shift makes them all 0, every bar a stub.
  OverdueRatings equal{};
  equal.fill(-31.846 / 44);
  const OverduePicture p = OverduePictureOf(equal);
  EXPECT_EQ(p.scale, 331);
  for (int n = 1; n <= 44; ++n) EXPECT_EQ(p.height[std::size_t(n)], 0) << n;
}

}  // namespace
}  // namespace analysis
