/*
 * Checks the Conjunction Analyzer at two levels. The first tests call its picking, tick and
 * picture functions directly on small built histories; the later ones script clicks into the
 * headless program and read back its trace and its state lines. ExpectedPaint links the two: it
 * counts the draws and works out the scale itself, taking only the period title from the analyzer,
 * so a traced paint meets an independently computed answer. Paints are compared line by line in
 * order, so a change to the screen's drawing order needs the same change in ExpectedPaint.
 */
#include "analyses/conjunction_analyzer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "analyses/chart_fixtures.h"
#include "shell/ids.h"
#include "support/golden.h"
#include "support/test_support.h"

using testing_support::Command;

namespace analyses {
namespace {

using namespace chart_fixtures;

const std::string kCaption = "Conjunction Analyzer";

// 208 draws in which number 1 is drawn 30 times, with 2 twelve times, 3 three times, 4..15 four times
// and 16..44 three times; no other draw holds number 1.
data::DrawHistory WorkedExampleHistory() {
  // Indexed by the number itself, so entry 0 stays 0. The counts must fill 30 draws of six
  // exactly: 30 + 12 + 3 + 12 * 4 + 29 * 3 = 180. With the 178 filler rows in front the history
  // has the 208 draws of the two-year period.
  std::array<int, 45> c{};
  c[1] = 30, c[2] = 12, c[3] = 3;
  for (int n = 4; n <= 44; ++n) c[std::size_t(n)] = n <= 15 ? 4 : 3;
  return HistoryOf(Concat({CyclingRows(178, {1}), RowsWithCounts(c, 30)}));
}

TEST(ConjunctionAnalyzer, PickingAreaAndColumns) {
  struct Case {
    int x, y;
    bool accepted;
  };
  // Pairs on either side of each edge: x is accepted from 50 to 621 and y from 31 to 392, both
  // ends included. The last case lies outside on both axes.
  const Case cases[] = {{49, 200, false}, {50, 200, true},   {62, 200, true},  {63, 200, true},
                        {621, 200, true}, {622, 200, false}, {300, 30, false}, {300, 31, true},
                        {300, 392, true}, {300, 393, false}, {49, 30, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsConjunctionPick(c.x, c.y), c.accepted) << c.x << "," << c.y;
    EXPECT_EQ(ConjunctionClickAfter(c.x, c.y), c.accepted ? c.x : kNoConjunctionClick) << c.x << "," << c.y;
  }
  // The column comes from (x - 37) / 13 with the fraction dropped: 62 gives 25 / 13 = 1, 63 gives
  // 26 / 13 = 2, and 621 gives 584 / 13 = 44.
  EXPECT_EQ(ConjunctionPickedNumber(50), 1);
  EXPECT_EQ(ConjunctionPickedNumber(62), 1);
  EXPECT_EQ(ConjunctionPickedNumber(63), 2);
  EXPECT_EQ(ConjunctionPickedNumber(609), 44);
  EXPECT_EQ(ConjunctionPickedNumber(621), 44);
  // Number n owns the column 13n + 37 ..13n + 49, over its label and its bar.
  for (int n = 1; n <= 44; ++n) {
    EXPECT_EQ(ConjunctionPickedNumber(13 * n + 37), n);
    EXPECT_EQ(ConjunctionPickedNumber(13 * n + 49), n);
  }
  // No pending click leaves the tested number alone.
  EXPECT_EQ(ConjunctionTestedNumber(kNoConjunctionClick, 17), 17);
  EXPECT_EQ(ConjunctionTestedNumber(63, 17), 2);
}

TEST(ConjunctionAnalyzer, PictureLeavesTheTestedNumberOut) {
  const auto history = SixWeekConjunctions();
  const ConjunctionPicture p = ConjunctionPictureOf(history, 5, 7);
  // The draws that hold number 7 are still reported here, although its own entry in count is 0;
  // the two must not be taken for one another.
  EXPECT_EQ(p.drawnCount, 2);
  EXPECT_EQ(p.count[7], 0);  // the tested number has no bar of its own
  EXPECT_EQ(p.range.minCount, 0);
  EXPECT_EQ(p.range.maxCount, 2);
}

TEST(ConjunctionAnalyzer, TwoYearWorkedExample) {
  const ConjunctionPicture p = ConjunctionPictureOf(WorkedExampleHistory(), 1, 1);
  EXPECT_EQ(p.drawnCount, 30);
  EXPECT_EQ(TimesWord(p.drawnCount), "Times");
  EXPECT_EQ(p.range.minCount, 3);
  EXPECT_EQ(p.range.maxCount, 12);
  // The span is 12 - 3 = 9 and 317 / 9 rounds down to 35 pixels per draw. The label step 16 / 35 +
  // 1 is 1, so every value gets a label.
  EXPECT_EQ(p.scale.scale, 35);
  EXPECT_EQ(p.scale.labelStep, 1);
  // Heights 35..315 for 4..12; the loop reaches 350 (13), not below 340, and stops.
  ASSERT_EQ(p.ticks.size(), 9u);
  for (std::size_t i = 0; i < p.ticks.size(); ++i) {
    EXPECT_EQ(p.ticks[i].height, 35 * int(i + 1));
    EXPECT_EQ(p.ticks[i].value, 4 + int(i));
  }
  // Number 2 stands 12 - 3 = 9 draws above the minimum, so its top is 355 - 9 * 35 = 40. Number 3
  // is at the minimum and becomes a stub ending at 356, without a guide.
  EXPECT_EQ(p.bars[2].top, 40);
  EXPECT_TRUE(p.bars[2].guide);
  EXPECT_EQ(p.bars[3].top, 356);
  EXPECT_FALSE(p.bars[3].guide);
  EXPECT_FALSE(p.bars[44].guide);  // shares the minimum with many others
}

// Labelled ticks stand only below height 340: a tick landing exactly on 340 is left out, one on 339 is
// drawn.
TEST(ConjunctionAnalyzer, TicksStopAtTheLabelLimit) {
  struct Case {
    analysis::CountRange range;
    int scale, labelStep;
    std::size_t ticks;
    int lastHeight, lastValue;
  };
  const Case cases[] = {
      {{0, 18}, 17, 1, 19, 323, 19},   // step 20 lands on 340 and is not drawn; step 21 (357) ends the loop
      {{1, 101}, 3, 6, 19, 339, 114},  // step 113 lands on 339 with the value 114, a multiple of 6: drawn
  };
  for (const Case& c : cases) {
    // The two ranges are chosen to come out on either side of the limit: 317 / 18 gives scale 17
    // and 17 * 20 = 340, while 317 / 100 gives scale 3 and 3 * 113 = 339. The scale and step are
    // asserted first, since the tick figures mean nothing if they differ.
    const analysis::PeriodScale s = analysis::ScaleOf(c.range, 317);
    ASSERT_EQ(s.scale, c.scale);
    ASSERT_EQ(s.labelStep, c.labelStep);
    const auto ticks = ConjunctionTicks(c.range.minCount, s);
    // Only labelled ticks are in the list. In the second case these are the multiples of 6 from 6
    // to 114, which makes 19 of them, not 113.
    ASSERT_EQ(ticks.size(), c.ticks) << "scale " << c.scale;
    EXPECT_EQ(ticks.back().height, c.lastHeight) << "scale " << c.scale;
    EXPECT_EQ(ticks.back().value, c.lastValue) << "scale " << c.scale;
  }
}

TEST(ConjunctionAnalyzer, TestedNumberNotDrawnInThePeriod) {
  const auto history = HistoryOf(Concat({CyclingRows(196), CyclingRows(12, {5})}));
  const ConjunctionPicture p = ConjunctionPictureOf(history, 5, 5);
  EXPECT_EQ(p.drawnCount, 0);
  EXPECT_EQ(TimesWord(0), "Times");
  EXPECT_EQ(p.range.minCount, 0);
  // No draw holds 5, so all counts are 0, yet the maximum never falls below 1. That gives a span
  // of 1, the full scale of 317 and one tick; the next height, 634, is past the end.
  EXPECT_EQ(p.range.maxCount, 1);
  EXPECT_EQ(p.scale.scale, 317);
  EXPECT_EQ(p.scale.labelStep, 1);
  ASSERT_EQ(p.ticks.size(), 1u);
  EXPECT_EQ(p.ticks[0].height, 317);
  EXPECT_EQ(p.ticks[0].value, 1);
  for (int n = 1; n <= 44; ++n) {
    EXPECT_EQ(p.bars[std::size_t(n)].top, 356) << n;
    EXPECT_FALSE(p.bars[std::size_t(n)].guide) << n;
  }
  EXPECT_EQ(TimesWord(1), "Time");
  EXPECT_EQ(TimesWord(2), "Times");
}

TEST(ConjunctionAnalyzer, AllOtherCountsEqualGivesStubsAtTheFullScale) {
  // Number 9 in 43 draws, each other number with it exactly 5 times: no spread to scale.
  std::array<int, 45> c{};
  // The counts again fill whole draws: 43 + 43 * 5 = 258 = 43 * 6. The 165 filler rows, built
  // without number 9, bring the history to 208 draws.
  for (int n = 1; n <= 44; ++n) c[std::size_t(n)] = n == 9 ? 43 : 5;
  const auto history = HistoryOf(Concat({CyclingRows(165, {9}), RowsWithCounts(c, 43)}));
  const ConjunctionPicture p = ConjunctionPictureOf(history, 1, 9);
  EXPECT_EQ(p.drawnCount, 43);
  EXPECT_EQ(p.range.minCount, 5);
  EXPECT_EQ(p.range.maxCount, 5);
  // A span of 0 is treated as 1, which avoids a division by zero and leaves the scale at 317.
  EXPECT_EQ(p.scale.scale, 317);
  for (int n = 1; n <= 44; ++n) EXPECT_EQ(p.bars[std::size_t(n)].top, 356) << n;
}

// The paint of the Conjunction Analyzer as its steps give it, for the tested number and the period.
std::vector<std::string> ExpectedPaint(const data::DrawHistory& history, int tested, int period) {
  std::vector<std::string> l;
  l.push_back("[" + kCaption + "] Rectangle 1 1 637 439 solid 3 ff0000 c0c0c0");
  l.push_back(LineOf(kCaption, 38, 357, 630, 357, "solid", 3, "007f00"));
  auto pad = [](int v, std::size_t w) {
    std::string s = std::to_string(v);
    // Taking the smaller of the two widths keeps the unsigned subtraction from wrapping when the
    // text is longer than w; such a text is returned whole.
    return std::string(w - std::min(w, s.size()), ' ') + s;
  };
  for (int n = 1; n <= 44; ++n) {
    const char* color = n == tested ? "ffff00" : "7f0000";
    // The two digits of a label are written one above the other, each by its own TextOut. For 1 to
    // 9 the upper one is a blank, which is still expected in the trace.
    l.push_back(TextOf(kCaption, 13 * n + 40, 363, color, pad(n, 2).substr(0, 1)));
    l.push_back(TextOf(kCaption, 13 * n + 40, 376, color, pad(n, 2).substr(1, 1)));
  }
  l.push_back(LineOf(kCaption, 40, 5, 40, 356, "solid", 3, "007f00"));
  l.push_back(TextOf(kCaption, 230, 5, "7f0000", std::string(PeriodTitle(period))));
  std::array<int, 45> count{};
  // First WorkingTable row of each period, by period number; entry 0 is unused. Every period ends
  // at row 208, so period 5 covers 197 to 208, which is 12 draws.
  const int first[] = {0, 1, 105, 157, 183, 197};
  for (int k = first[period]; k <= 208; ++k) {
    bool holds = false;
    // The whole row has to be searched before anything is counted, because the tested number may
    // stand in any of the six places.
    for (int j = 1; j <= 6; ++j) holds = holds || history.WorkingTable(k, j) == tested;
    if (holds)
      for (int j = 1; j <= 6; ++j) ++count[history.WorkingTable(k, j)];
  }
  // Each counted row holds the tested number once, so its own count is the number of draws it
  // appeared in. It is saved before the entry is cleared.
  const int drawn = count[std::size_t(tested)];
  count[std::size_t(tested)] = 0;
  l.push_back(TextOf(kCaption, 480, 5, "ffff00", pad(tested, 2)));
  l.push_back(TextOf(kCaption, 558, 5, "ffff00", pad(drawn, 3)));
  l.push_back(TextOf(kCaption, 420, 5, "7f007f", "Number:"));
  l.push_back(TextOf(kCaption, 510, 5, "7f007f", "Drawn:"));
  l.push_back(TextOf(kCaption, 590, 5, "7f007f", drawn == 1 ? "Time" : "Times"));
  int lo = 32000, hi = 1;
  for (int n = 1; n <= 44; ++n)
    if (n != tested) lo = std::min(lo, count[std::size_t(n)]), hi = std::max(hi, count[std::size_t(n)]);
  // The inner limit guards the division when all counts are equal; the outer one keeps the scale
  // at 1 or more, without which the tick loop below would not advance.
  const int scale = std::max(1, 317 / std::max(1, hi - lo));
  const int step = 16 / scale + 1;
  // Heights from 340 up to 359 still pass through the loop but draw nothing. A height y lies at
  // screen row 355 - y, with its label 8 pixels higher.
  for (int y = scale, v = lo + 1; y < 360; y += scale, ++v)
    if (v % step == 0 && y < 340) {
      l.push_back(TextOf(kCaption, 8, 347 - y, "7f007f", pad(v, 3)));
      l.push_back(LineOf(kCaption, 36, 355 - y, 40, 355 - y, "solid", 1, "7f007f"));
    }
  l.push_back(TextOf(kCaption, 8, 348, "7f007f", pad(lo, 3)));
  // Bars go from right to left, and each guide directly follows its own bar.
  for (int n = 44; n >= 1; --n) {
    if (n == tested) continue;
    const int h = (count[std::size_t(n)] - lo) * scale;
    // A bar without height still runs from 355 down to 356, so the number shows as a stub.
    const int top = h == 0 ? 356 : 355 - h;
    l.push_back(LineOf(kCaption, 13 * n + 44, 355, 13 * n + 44, top, "solid", 3, "00007f"));
    if (h != 0) l.push_back(LineOf(kCaption, 44, top, 13 * n + 44, top, "dot", 1, "ff00ff"));
  }
  return l;
}

// The TestedNumber a "state" line reports.
int TestedNumberIn(const std::string& stateLine) {
  auto at = stateLine.find("TestedNumber=");
  if (at == std::string::npos) return -1;
  // The 13 is the length of the text searched for; stoi then stops at the first character after
  // the digits.
  return std::stoi(stateLine.substr(at + 13));
}

std::vector<int> TestedNumbersReported(const std::string& out) {
  std::vector<int> numbers;
  std::istringstream lines(out);
  // Output lines other than state reports are passed over, so the result has one entry per "state"
  // command, in script order.
  for (std::string line; std::getline(lines, line);)
    if (line.find("ViewState=") != std::string::npos) numbers.push_back(TestedNumberIn(line));
  return numbers;
}

TEST(ConjunctionAnalyzerTrace, OpensOnTwoYearsForTheTestedNumber) {
  const auto trace = testing_support::TraceOf(kOpenConjunctionAnalyzer);
  EXPECT_EQ(LastPaint(trace, kCaption), ExpectedPaint(data::BuiltinHistory(), 1, 1));
}

TEST(ConjunctionAnalyzerTrace, ClicksPickTheNumberOfTheirColumn) {
  // A first click on 2 makes every later outcome visible; desktop x is client x + 1.
  struct Case {
    int x;
    int tested;  // after the click
    int paints;  // of the screen, in all
  };
  // Opening paints once and the first click paints again, so an ignored click leaves 2 paints and
  // an accepted one makes 3. The count is what tells x = 63 from an ignored click, since both end
  // on number 2.
  const Case cases[] = {{49, 2, 2}, {50, 1, 3}, {62, 1, 3}, {63, 2, 3}, {621, 44, 3}, {622, 2, 2}};
  for (const Case& c : cases) {
    const std::string dir = testing_support::MakeTempDir();
    const std::string script =
        "trace " + dir + "/t\n" + kOpenConjunctionAnalyzer + ClickAt(63, 200) + ClickAt(c.x, 200) + "state\n";
    const auto run = testing_support::RunHalvern(script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(TestedNumbersReported(run.out), std::vector<int>{c.tested}) << "x = " << c.x;
    const auto trace = testing_support::ReadLines(dir + "/t");
    EXPECT_EQ(PaintCount(trace, kCaption), c.paints) << "x = " << c.x;
    EXPECT_EQ(LastPaint(trace, kCaption), ExpectedPaint(data::BuiltinHistory(), c.tested, 1)) << "x = " << c.x;
  }
}

TEST(ConjunctionAnalyzerTrace, RememberedClickOutlivesOtherChangesUntilCancelled) {
  // After a click on 44, a period button keeps 44, and so does a command that sets another number:
  // the paint applies the click again. A click outside the area cancels that, keeping 44 itself.
  const std::string pick44 = kOpenConjunctionAnalyzer + ClickAt(621, 200);
  auto run =
      testing_support::RunHalvern(pick44 + ClickPeriod(5) + "state\n" + Command(shell::kCmdNumberBase + 5) + "state\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(TestedNumbersReported(run.out), (std::vector<int>{44, 44}));
  run = testing_support::RunHalvern(pick44 + ClickAt(300, 393) + "state\n" + Command(shell::kCmdNumberBase + 5) +
                                    "state\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(TestedNumbersReported(run.out), (std::vector<int>{44, 5}));

  const auto trace = testing_support::TraceOf(pick44 + ClickPeriod(5));
  EXPECT_EQ(LastPaint(trace, kCaption), ExpectedPaint(data::BuiltinHistory(), 44, 5));
}

TEST(ConjunctionAnalyzerTrace, NumberNotDrawnInTheSixWeeks) {
  const auto history = HistoryOf(Concat({CyclingRows(196), CyclingRows(12, {5})}));
  const auto paint =
      LastPaint(testing_support::TraceOf(kOpenConjunctionAnalyzer + ClickAt(13 * 5 + 40, 200) + ClickPeriod(5),
                                         DataArgs(history)),
                kCaption);
  EXPECT_EQ(paint, ExpectedPaint(history, 5, 5));
  // These lines are spelled out so that the edge case does not rest on ExpectedPaint alone. The
  // single tick of height 317 lies at 355 - 317 = 38 and its label at 347 - 317 = 30.
  for (const std::string& line :
       {TextOf(kCaption, 558, 5, "ffff00", "  0"), TextOf(kCaption, 590, 5, "7f007f", "Times"),
        TextOf(kCaption, 8, 30, "7f007f", "  1"), LineOf(kCaption, 36, 38, 40, 38, "solid", 1, "7f007f"),
        TextOf(kCaption, 8, 348, "7f007f", "  0")})
    EXPECT_NE(std::find(paint.begin(), paint.end(), line), paint.end()) << line;
}

TEST(ConjunctionAnalyzerGolden, BuiltInHistoryAfterAClick) {
  EXPECT_EQ(
      testing_support::GoldenOfScript(kOpenConjunctionAnalyzer + ClickAt(13 * 12 + 40, 200), "conjunction_analyzer"),
      "");
}

}  // namespace
}  // namespace analyses
