/*
 * Pins the least-squares fit of a number's hits, 0 or 1 for a draw, against the draw's place in
 * its period, and the padded texts made from that fit. Most tests build the hits directly and
 * compare both the fit's fields and the strings of RegressionRowOf; the last one calls the text
 * functions alone with chosen values.
 */
#include "analysis/regression.h"

#include <gtest/gtest.h>

#include "analysis/history_fixtures.h"

namespace analysis {
namespace {

using namespace history_fixtures;

TEST(RegressionFit, HitsMarkTheRowsThatHoldTheNumber) {
  // Number 9 is left out of the cycle because PutNumber refuses a number the row already holds;
  // the three rows below are then its only hits, both ends of the table among them.
  Rows rows = CyclingRows(208, {9});
  PutNumber(rows, 1, 9);
  PutNumber(rows, 199, 9);
  PutNumber(rows, 208, 9);
  const Hits hit = HitsOf(HistoryOf(rows), 9);
  for (int q = 1; q <= 208; ++q) EXPECT_EQ(hit[std::size_t(q)], (q == 1 || q == 199 || q == 208) ? 1 : 0) << q;
}

TEST(RegressionFit, SixWeekWorkedExample) {
  // Drawn in the 3rd and 7th draw of the last twelve (rows 199 and 203).
  const RegressionRow row = RegressionRowOf(HitsAt({199, 203}), 5);
  // Rows 197 to 208 count as x = 1 to 12, so the hits lie at 3 and 7: Sxy = 10 - 12 × 6.5 / 6 = -3
  // and Sxx = 143, which give b = -3 / 143 and a = 1/6 - 6.5b.
  const RegressionFit& f = row.fit;
  EXPECT_EQ(f.n, 12);
  EXPECT_DOUBLE_EQ(f.xMean, 6.5);
  EXPECT_NEAR(f.yMean, 2.0 / 12, 1e-12);
  EXPECT_NEAR(f.sxx, 143, 1e-9);
  EXPECT_NEAR(f.sxy, -3, 1e-9);
  EXPECT_NEAR(f.syy, 1.66667, 1e-5);
  EXPECT_NEAR(f.b, -0.020979, 1e-6);
  EXPECT_NEAR(f.a, 0.303030, 1e-6);
  // The covariance and both deviations divide by n, not by n - 1: -3 / 12 = -0.25.
  EXPECT_NEAR(f.cov, -0.25, 1e-12);
  EXPECT_NEAR(f.sigmaX, 3.45205, 1e-5);
  EXPECT_NEAR(f.sigmaY, 0.372678, 1e-6);
  ASSERT_TRUE(f.hasCorrelation);
  EXPECT_NEAR(f.r, -0.19433, 1e-5);
  EXPECT_NEAR(100 * f.r * f.r, 3.7763, 1e-4);
  EXPECT_NEAR(f.yHat0, 0.303030, 1e-6);
  EXPECT_NEAR(f.yHatN, 0.051282, 1e-6);
  EXPECT_EQ(row.factor, " -20.98");
  EXPECT_EQ(row.correlation, " -0.1943");
  EXPECT_EQ(row.bracket, "{ 3.776%}");
  EXPECT_EQ(row.frequency, "16.67%");
}

TEST(RegressionFit, NumberNeverDrawnGivesDashes) {
  const Hits none{};
  for (int p = 1; p <= 5; ++p) {
    // Without a hit Syy is 0 and r would divide by zero, so dashes stand for it, while slope and
    // frequency still print as 0.
    const RegressionRow row = RegressionRowOf(none, p);
    EXPECT_FALSE(row.fit.hasCorrelation) << p;
    EXPECT_EQ(row.correlation, "  --.---") << p;
    EXPECT_EQ(row.bracket, "{--.---%}") << p;
    EXPECT_EQ(row.factor, "   0.00") << p;
    EXPECT_EQ(row.frequency, " 0.00%") << p;
  }
}

TEST(RegressionFit, DrawnInEveryRecentDrawHasNoCorrelationAndAFullFrequency) {
  const RegressionRow row = RegressionRowOf(HitsAt({197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208}), 5);
  EXPECT_FALSE(row.fit.hasCorrelation);
  EXPECT_EQ(row.correlation, "  --.---");
  EXPECT_EQ(row.bracket, "{--.---%}");
  // Seven characters, of which the screen writes six: the percent sign is lost.
  EXPECT_EQ(row.frequency, "100.00%");
  EXPECT_EQ(row.frequency.substr(0, kFrequencyChars), "100.00");
}

TEST(RegressionFit, SteepShortTrend) {
  // Hits at x = 10 to 12 give b = 13.5 / 143, so the line starts below zero; the fitted values are
  // not held to 0..1.
  const RegressionRow row = RegressionRowOf(HitsAt({206, 207, 208}), 5);
  EXPECT_NEAR(row.fit.a, -0.363636, 1e-6);
  EXPECT_NEAR(row.fit.yHatN, 0.769231, 1e-6);
}

TEST(RegressionFit, SlightlyNegativeSlopeKeepsItsMinusSign) {
  // One draw just before the middle of the two years: the slope is -0.5 / Sxx, far below 0.005 per 1000.
  const RegressionRow row = RegressionRowOf(HitsAt({104}), 1);
  // 1000b is about -0.00067: the digits round to zero but the sign stays.
  EXPECT_LT(row.fit.b, 0);
  EXPECT_EQ(row.factor, "  -0.00");
  // The same draw, a little after the middle, rises as little.
  EXPECT_EQ(RegressionRowOf(HitsAt({105}), 1).factor, "   0.00");
}

TEST(RegressionFit, TextFormsRoundHalvesAwayFromZeroAndPadToTheirWidths) {
  struct Case {
    double value;
    const char* factor;
    const char* frequency;
  };
  const Case cases[] = {
      {0.125, "   0.13", " 0.13%"},  {-0.125, "  -0.13", "-0.13%"}, {0.375, "   0.38", " 0.38%"},
      {-0.004, "  -0.00", "-0.00%"}, {2.5, "   2.50", " 2.50%"},    {-20.979, " -20.98", "-20.98%"},
      {100, " 100.00", "100.00%"},   {0, "   0.00", " 0.00%"},      {-999.999, "-1000.00", "-1000.00%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FactorText(c.value), c.factor) << c.value;
    EXPECT_EQ(FrequencyText(c.value), c.frequency) << c.value;
  }
  RegressionFit fit;
  // The flag must be set, or the texts would be dashes whatever r holds.
  fit.hasCorrelation = true;
  const struct {
    double r;
    const char* correlation;
    const char* bracket;
  } correlations[] = {
      {0.5, "  0.5000", "{25.000%}"},      {-0.00004, " -0.0000", "{ 0.000%}"},
      {-0.19433, " -0.1943", "{ 3.776%}"}, {1, "  1.0000", "{100.000%}"},  // ten characters; the screen writes nine
      {-1, " -1.0000", "{100.000%}"},
  };
  for (const auto& c : correlations) {
    fit.r = c.r;
    EXPECT_EQ(CorrelationText(fit), c.correlation) << c.r;
    EXPECT_EQ(BracketText(fit), c.bracket) << c.r;
  }
}

}  // namespace
}  // namespace analysis
