/*
 * Checks the regression chart from the geometry of one fitted line up to the drawing calls of a
 * whole paint. The direct tests fit a series of hits over a period and compare the end points of
 * the line. The trace tests append menu commands or clicks to the opening script, run it, and
 * compare the last paint under the caption with ExpectedPaint, call by call and in order.
 * ExpectedPaint takes its row values from the analysis code, so the literals in the worked
 * examples are what pin the numbers themselves.
 */
#include "analyses/regression_analyzer.h"

#include <gtest/gtest.h>

#include "analyses/chart_fixtures.h"
#include "shell/ids.h"
#include "support/golden.h"
#include "support/test_support.h"

namespace analyses {
namespace {

using namespace chart_fixtures;

const std::string kCaption = "Regression Analyzer";

TEST(RegressionAnalyzer, SixWeekWorkedExampleLine) {
  // Drawn in the 3rd and 7th draw of the last twelve (rows 199 and 203).
  const RegressionLine row = RegressionLineOf(analysis::FitPeriod(HitsAt({199, 203}), 5), 5);
  // Counting the twelve rows as 1 to 12, the mean is 1/6 and the slope -3/143, so the fit is 0.303
  // at position 0 and 0.0513 at position 12. Times 270 that is 81.8 and 13.8, cut to 81 and 13.
  EXPECT_EQ(row.y0, 81);
  EXPECT_EQ(row.yn, 13);
  EXPECT_EQ(row.d, -68);
  // The right end sits on the base line of the period, y = 161, and the left end at base + d = 161
  // - 68 = 93. Screen y grows downward, so a negative d lifts the left end and the line falls to
  // the right.
  EXPECT_EQ(row.lineStart, (platform::Point{597, 93}));
  EXPECT_EQ(row.lineEnd, (platform::Point{629, 161}));
}

TEST(RegressionAnalyzer, NumberNeverDrawnGivesFlatLines) {
  const analysis::Hits none{};
  // Periods count from 1, so index 0 is only a filler here and in the tables below. Each start is
  // 3 * first row + 6, such as 3 * 105 + 6 = 321 for the past year.
  const int startX[] = {0, 9, 321, 477, 555, 597};
  const int baseY[] = {0, 297, 263, 229, 195, 161};
  for (int p = 1; p <= 5; ++p) {
    const RegressionLine row = RegressionLineOf(analysis::FitPeriod(none, p), p);
    EXPECT_EQ(row.d, 0) << p;
    EXPECT_EQ(row.lineStart, (platform::Point{startX[p], baseY[p]})) << p;
    EXPECT_EQ(row.lineEnd, (platform::Point{629, baseY[p]})) << p;
  }
}

TEST(RegressionAnalyzer, SteepShortTrendPutsTheLineFarBelowTheChart) {
  const RegressionLine row = RegressionLineOf(analysis::FitPeriod(HitsAt({206, 207, 208}), 5), 5);
  EXPECT_EQ(row.y0, -98);  // truncated toward zero from -98.18
  EXPECT_EQ(row.yn, 207);
  EXPECT_EQ(row.d, 305);
  // 161 + 305 = 466 lies below the window frame, which ends at y = 439: the line is expected
  // unclipped.
  EXPECT_EQ(row.lineStart, (platform::Point{597, 466}));
}

// The paint of the Regression Analyzer for tested, as its steps give it; the row values come from the
// (separately checked) fit of each period.
std::vector<std::string> ExpectedPaint(const data::DrawHistory& history, int tested) {
  std::vector<std::string> l;
  // The order of the calls from here on matters, because the tests compare whole vectors for
  // equality.
  l.push_back("[" + kCaption + "] Rectangle 1 1 637 439 solid 3 ff0000 c0c0c0");
  l.push_back(TextOf(kCaption, 230, 375, "7f0000", "Frequency and Regression Chart"));
  l.push_back(TextOf(kCaption, 10, 3, "00007f", "Tested Time-Period"));
  l.push_back(TextOf(kCaption, 7, 375, "00007f", "<-Two Years Back"));
  l.push_back(TextOf(kCaption, 569, 375, "00007f", "Present->"));
  l.push_back(TextOf(kCaption, 500, 3, "00007f", "Tested Number:"));
  for (int i = 1; i <= 208; ++i) l.push_back(LineOf(kCaption, 3 * i + 6, 368, 3 * i + 6, 371, "solid", 2, "00007f"));
  l.push_back(TextOf(kCaption, 610, 3, "ffff00", (tested < 10 ? " " : "") + std::to_string(tested)));
  analysis::Hits hit{};
  // Rows and columns of the working table count from 1. The hit lines come out in row order, and
  // the same pass fills the series that the fits below need.
  for (int k = 1; k <= 208; ++k)
    for (int j = 1; j <= 6; ++j)
      if (history.WorkingTable(k, j) == tested) {
        hit[std::size_t(k)] = 1;
        l.push_back(LineOf(kCaption, 3 * k + 6, 365, 3 * k + 6, 95, "solid", 2, "7f007f"));
      }
  const char* labels[] = {"", "Past 2 Years", "Past Year", "Past 6 Months", "Past 3 Months", "Past 6 Weeks"};
  const char* colors[] = {"", "0000ff", "007f00", "7f7f7f", "ff0000", "ff00ff"};
  // Each period ends at row 208, so its first row is 208 - draws + 1: the 12 draws of the past six
  // weeks start at 197.
  const int firstRow[] = {0, 1, 105, 157, 183, 197};
  for (int p = 1; p <= 5; ++p) {
    const analysis::RegressionRow row = analysis::RegressionRowOf(hit, p);
    const RegressionLine line = RegressionLineOf(row.fit, p);
    const int y = 15 * p + 3;
    l.push_back(TextOf(kCaption, 10, y, colors[p], labels[p]));
    l.push_back(TextOf(kCaption, 280, y, colors[p], "Cor="));
    // The texts are cut to fixed widths, which shows when a value is too wide: a frequency of
    // "100.00%" has seven characters and loses its percent sign at six.
    l.push_back(TextOf(kCaption, 310, y, colors[p], row.correlation.substr(0, 8)));
    l.push_back(TextOf(kCaption, 370, y, colors[p], row.bracket.substr(0, 9)));
    l.push_back(TextOf(kCaption, 130, y, colors[p], "Reg.Factor="));
    l.push_back(TextOf(kCaption, 205, y, colors[p], row.factor.substr(0, 7)));
    l.push_back(TextOf(kCaption, 470, y, colors[p], "Freq="));
    l.push_back(TextOf(kCaption, 510, y, colors[p], row.frequency.substr(0, 6)));
    // The fair frequency, the same for every period: 6 numbers drawn out of 44 is 13.64%.
    l.push_back(TextOf(kCaption, 570, y, colors[p], "{13.64%}"));
    // The base lines are 34 pixels apart and move up with the period, from 297 for period 1 to 161
    // for period 5.
    const int base = 365 - 34 * (p + 1);
    l.push_back(LineOf(kCaption, 3 * firstRow[p] + 6, base + line.d, 629, base, "solid", 3, colors[p]));
  }
  return l;
}

std::string ChooseNumber(int n) { return testing_support::Menu(shell::kCmdNumberBase + n); }

// The number the built-in history draws, among its last twelve draws, only in the 3rd and the 7th.
int WorkedExampleNumber() {
  for (int n = 1; n <= 44; ++n) {
    const analysis::Hits hit = analysis::HitsOf(data::BuiltinHistory(), n);
    bool match = true;
    // Rows 199 and 203 must be hits and the other ten rows misses; a number with a further hit in
    // the twelve is rejected.
    for (int q = 197; q <= 208; ++q) match = match && hit[std::size_t(q)] == (q == 199 || q == 203 ? 1 : 0);
    if (match) return n;
  }
  // No number is 0, so the caller can tell a failed search from a result.
  return 0;
}

TEST(RegressionAnalyzerTrace, OpensOnTheTestedNumberOfTheBuiltInHistory) {
  const auto trace = testing_support::TraceOf(kOpenRegressionAnalyzer);
  EXPECT_EQ(LastPaint(trace, kCaption), ExpectedPaint(data::BuiltinHistory(), 1));
}

TEST(RegressionAnalyzerTrace, WorkedExampleRowOfTheBuiltInHistory) {
  const int n = WorkedExampleNumber();
  ASSERT_NE(n, 0) << "the built-in history has no number drawn only in rows 199 and 203 of the last twelve";
  const auto paint = LastPaint(testing_support::TraceOf(kOpenRegressionAnalyzer + ChooseNumber(n)), kCaption);
  EXPECT_EQ(paint, ExpectedPaint(data::BuiltinHistory(), n));
  // Literal values for the last block, which ExpectedPaint alone would not pin. The correlation is
  // -3 / sqrt(143 * 5/3) = -0.1943, its square 3.776%, the factor 1000 times the slope, and the
  // frequency 2/12 = 16.67%.
  const std::vector<std::string> sixWeeks{
      TextOf(kCaption, 10, 78, "ff00ff", "Past 6 Weeks"), TextOf(kCaption, 280, 78, "ff00ff", "Cor="),
      TextOf(kCaption, 310, 78, "ff00ff", " -0.1943"),    TextOf(kCaption, 370, 78, "ff00ff", "{ 3.776%}"),
      TextOf(kCaption, 130, 78, "ff00ff", "Reg.Factor="), TextOf(kCaption, 205, 78, "ff00ff", " -20.98"),
      TextOf(kCaption, 470, 78, "ff00ff", "Freq="),       TextOf(kCaption, 510, 78, "ff00ff", "16.67%"),
      TextOf(kCaption, 570, 78, "ff00ff", "{13.64%}"),    LineOf(kCaption, 597, 93, 629, 161, "solid", 3, "ff00ff"),
  };
  // Guards the subtraction below, which would step before the start of a shorter paint.
  ASSERT_GE(paint.size(), sixWeeks.size());
  EXPECT_EQ(std::vector<std::string>(paint.end() - long(sixWeeks.size()), paint.end()), sixWeeks);
}

TEST(RegressionAnalyzerTrace, NumberNeverDrawnInTheTwoYears) {
  const auto history = HistoryOf(CyclingRows(208, {23}));
  const auto paint =
      LastPaint(testing_support::TraceOf(kOpenRegressionAnalyzer + ChooseNumber(23), DataArgs(history)), kCaption);
  EXPECT_EQ(paint, ExpectedPaint(history, 23));
  const char* colors[] = {"", "0000ff", "007f00", "7f7f7f", "ff0000", "ff00ff"};
  const int startX[] = {0, 9, 321, 477, 555, 597};
  for (int p = 1; p <= 5; ++p) {
    const int y = 15 * p + 3, base = 365 - 34 * (p + 1);
    // Without a hit the series has no variance, so there is no correlation to show and dashes
    // stand in its place. Factor and frequency are still defined and print as zero.
    for (const std::string& line :
         {TextOf(kCaption, 310, y, colors[p], "  --.---"), TextOf(kCaption, 370, y, colors[p], "{--.---%}"),
          TextOf(kCaption, 205, y, colors[p], "   0.00"), TextOf(kCaption, 510, y, colors[p], " 0.00%"),
          LineOf(kCaption, startX[p], base, 629, base, "solid", 3, colors[p])})
      EXPECT_NE(std::find(paint.begin(), paint.end(), line), paint.end()) << line;
  }
  // A hit line ends at y = 95 with this pen, so the tail of the text is enough to find one at any
  // x.
  for (const std::string& line : paint) EXPECT_EQ(line.find("95 solid 2 7f007f"), std::string::npos) << line;
}

TEST(RegressionAnalyzerTrace, DrawnInAllTwelveRecentDrawsLosesThePercentSign) {
  Rows rows = CyclingRows(208, {31});
  // Puts 31 in all rows of period 5. A series of only ones has no variance either, hence the
  // dashes for the correlation below.
  for (int q = 197; q <= 208; ++q) PutNumber(rows, q, 31);
  const auto paint = LastPaint(
      testing_support::TraceOf(kOpenRegressionAnalyzer + ChooseNumber(31), DataArgs(HistoryOf(rows))), kCaption);
  EXPECT_NE(std::find(paint.begin(), paint.end(), TextOf(kCaption, 510, 78, "ff00ff", "100.00")), paint.end());
  EXPECT_NE(std::find(paint.begin(), paint.end(), TextOf(kCaption, 310, 78, "ff00ff", "  --.---")), paint.end());
}

TEST(RegressionAnalyzerTrace, NumberButtonsWrapAndRepaint) {
  // "Number DOWN" at 1 gives 44; "Number UP" at 44 gives 1 again.
  const std::string down = ClickAt(111, 415), up = ClickAt(319, 415);
  auto trace = testing_support::TraceOf(kOpenRegressionAnalyzer + down);
  // One paint comes from opening the window and one from the click; a larger count would mean
  // needless repaints.
  EXPECT_EQ(PaintCount(trace, kCaption), 2);
  EXPECT_EQ(LastPaint(trace, kCaption), ExpectedPaint(data::BuiltinHistory(), 44));
  trace = testing_support::TraceOf(kOpenRegressionAnalyzer + down + up);
  EXPECT_EQ(PaintCount(trace, kCaption), 3);
  EXPECT_EQ(LastPaint(trace, kCaption), ExpectedPaint(data::BuiltinHistory(), 1));
}

TEST(RegressionAnalyzerGolden, BuiltInHistory) {
  EXPECT_EQ(testing_support::GoldenOfScript(kOpenRegressionAnalyzer, "regression_analyzer"), "");
}

}  // namespace
}  // namespace analyses
