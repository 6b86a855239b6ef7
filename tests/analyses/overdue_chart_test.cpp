#include "analyses/overdue_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "analyses/chart_fixtures.h"
#include "support/golden.h"
#include "support/test_support.h"

namespace analyses {
namespace {

using namespace chart_fixtures;

const std::string kCaption = "'OVERDUE' Chart";

// rowCount draws in which number 1 is drawn ones times and number 2 never; the other numbers share the
// rest as evenly as the rows allow.
Rows RowsOfSegment(int rowCount, int ones) {
  std::array<int, 45> c{};
  c[1] = ones;
  int rest = 6 * rowCount - ones;
  for (int n = 3; n <= 44; ++n) c[std::size_t(n)] = rest / 42 + (n - 3 < rest % 42 ? 1 : 0);
  return RowsWithCounts(c, rowCount);
}

// Number 1 drawn 14, 7, 4, 2 and 1 times in the five segments; number 2 never drawn.
data::DrawHistory WorkedExampleHistory() {
  return HistoryOf(Concat({RowsOfSegment(104, 14), RowsOfSegment(52, 7), RowsOfSegment(26, 4), RowsOfSegment(14, 2),
                           RowsOfSegment(12, 1)}));
}

TEST(OverdueChart, SegmentsCutTheTwoYears) {
  const SegmentRows expected[] = {{1, 104}, {105, 156}, {157, 182}, {183, 196}, {197, 208}};
  for (int p = 1; p <= 5; ++p) {
    EXPECT_EQ(SegmentOf(p).first, expected[p - 1].first) << p;
    EXPECT_EQ(SegmentOf(p).last, expected[p - 1].last) << p;
  }
}

TEST(OverdueChart, RawRatingsWeighTheNewerSegmentsMore) {
  const OverdueRatings raw = RawOverdueRatings(WorkedExampleHistory());
  EXPECT_NEAR(raw[1], -0.26865, 1e-5);
  // Never drawn: 15 × 6/44, the highest possible rating.
  EXPECT_NEAR(raw[2], 15 * 6.0 / 44, 1e-12);
  for (int n = 1; n <= 44; ++n) EXPECT_LE(raw[std::size_t(n)], raw[2] + 1e-12) << n;
  // Segments 4 and 5 are divided by less than their draws, so the ratings always add up to the same.
  double sum = 0;
  for (int n = 1; n <= 44; ++n) sum += raw[std::size_t(n)];
  EXPECT_NEAR(sum, -(4 * 6.0 / 13 + 5 * 6), 1e-9);
}

TEST(OverdueChart, ShiftScaleAndBarsOfTheWorkedExample) {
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

TEST(OverdueChart, BarHeightsAreMultiplesOfFourUpTo328) {
  for (const data::DrawHistory& history :
       {WorkedExampleHistory(), data::BuiltinHistory(), HistoryOf(CyclingRows(208, {1, 2, 3}))}) {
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

TEST(OverdueChart, ScaleEdgeCases) {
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

// Reads "[caption] LineTo X0 Y0 X1 Y1 STYLE W COLOR" into its numbers; false for another line.
bool ParseLine(const std::string& line, int v[4], std::string& rest) {
  const std::string head = "[" + kCaption + "] LineTo ";
  if (line.rfind(head, 0) != 0) return false;
  std::istringstream in(line.substr(head.size()));
  in >> v[0] >> v[1] >> v[2] >> v[3];
  std::getline(in, rest);
  return true;
}

TEST(OverdueChartTrace, BuiltInHistoryDrawsItsRatings) {
  const auto paint = LastPaint(testing_support::TraceOf(kOpenOverdueChart), kCaption);
  ASSERT_FALSE(paint.empty());
  // Frame, axes and the 88 label characters come first, all labels yellow.
  ASSERT_GT(paint.size(), 91u);
  EXPECT_EQ(paint[1], LineOf(kCaption, 38, 357, 630, 357, "solid", 3, "007f00"));
  for (int n = 1; n <= 44; ++n) {
    std::string t = n < 10 ? " " + std::to_string(n) : std::to_string(n);
    EXPECT_EQ(paint[std::size_t(2 * n)], TextOf(kCaption, 13 * n + 40, 363, "ffff00", t.substr(0, 1)));
    EXPECT_EQ(paint[std::size_t(2 * n + 1)], TextOf(kCaption, 13 * n + 40, 376, "ffff00", t.substr(1, 1)));
  }
  EXPECT_EQ(paint[90], LineOf(kCaption, 40, 5, 40, 356, "solid", 3, "007f00"));
  // The fixed rating axis: 0 without a tick, then a blue tick and a label for each of 1..10.
  std::vector<std::string> axis{TextOf(kCaption, 18, 347, "00007f", " 0")};
  for (int k = 1; k <= 10; ++k) {
    axis.push_back(LineOf(kCaption, 36, 355 - 33 * k, 39, 355 - 33 * k, "solid", 1, "0000ff"));
    axis.push_back(TextOf(kCaption, 18, 347 - 33 * k, "00007f", k < 10 ? " " + std::to_string(k) : "10"));
  }
  EXPECT_EQ(std::vector<std::string>(paint.begin() + 91, paint.begin() + 91 + long(axis.size())), axis);

  // Then the bars, right to left, each with a guide just above its top when it is not a stub.
  const OverduePicture p = OverduePictureOf(data::BuiltinHistory());
  std::size_t i = 91 + axis.size();
  for (int n = 44; n >= 1; --n) {
    ASSERT_LT(i, paint.size());
    int v[4];
    std::string rest;
    ASSERT_TRUE(ParseLine(paint[i], v, rest)) << paint[i];
    const int x = 13 * n + 44;
    EXPECT_EQ(v[0], x);
    EXPECT_EQ(v[1], 355);
    EXPECT_EQ(v[2], x);
    EXPECT_EQ(rest, " solid 3 7f0000");
    const int h = v[3] == 356 ? 0 : 355 - v[3];
    EXPECT_EQ(h % 4, 0) << "number " << n << " bar " << h;
    EXPECT_LE(h, 328) << n;
    EXPECT_EQ(h, p.height[std::size_t(n)]) << n;
    ++i;
    if (h > 0) {
      ASSERT_LT(i, paint.size());
      EXPECT_EQ(paint[i], LineOf(kCaption, 45, v[3] - 1, x, v[3] - 1, "dot", 1, "ff00ff"));
      ++i;
    }
  }
  EXPECT_EQ(i, paint.size());
}

TEST(OverdueChartTrace, NeverDrawnNumberIsTheColdest) {
  const auto history = WorkedExampleHistory();
  const auto paint = LastPaint(testing_support::TraceOf(kOpenOverdueChart, DataArgs(history)), kCaption);
  const OverduePicture p = OverduePictureOf(history);
  const int h2 = p.height[2];
  EXPECT_EQ(*std::max_element(p.height.begin() + 1, p.height.end()), h2);
  EXPECT_NE(std::find(paint.begin(), paint.end(), LineOf(kCaption, 70, 355, 70, 355 - h2, "solid", 3, "7f0000")),
            paint.end());
}

TEST(OverdueChartGolden, BuiltInHistory) {
  EXPECT_EQ(testing_support::GoldenOfScript(kOpenOverdueChart, "overdue_chart"), "");
}

}  // namespace
}  // namespace analyses
