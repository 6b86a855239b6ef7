#include "analyses/overdue_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "analyses/chart_fixtures.h"
#include "analysis/overdue.h"
#include "support/golden.h"
#include "support/test_support.h"

namespace analyses {
namespace {

using namespace chart_fixtures;

const std::string kCaption = "'OVERDUE' Chart";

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
  const analysis::OverduePicture p = analysis::OverduePictureOf(data::BuiltinHistory());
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
  const auto history = OverdueWorkedExample();
  const auto paint = LastPaint(testing_support::TraceOf(kOpenOverdueChart, DataArgs(history)), kCaption);
  const analysis::OverduePicture p = analysis::OverduePictureOf(history);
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
