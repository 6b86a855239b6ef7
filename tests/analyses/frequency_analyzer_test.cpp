/*
 * Checks the Frequency Analyzer from its arithmetic up to its finished paint. Direct tests pin the
 * titles, scale, ticks and bars on histories with chosen counts; the trace tests then open the
 * screen in the headless program, press its period buttons and compare the last paint with
 * ExpectedPaint. That function takes the counts of a period as given and derives the scale and
 * every drawing call from them. The comparison covers the order of the calls as well as their
 * contents.
 */
#include "analyses/frequency_analyzer.h"

#include <gtest/gtest.h>

#include "analyses/chart_fixtures.h"
#include "support/golden.h"
#include "support/test_support.h"

namespace analyses {
namespace {

using namespace chart_fixtures;

const std::string kCaption = "Frequency Analyzer";

// Counts 18..39 over all 208 draws: 1 is drawn 18 times, 2 39 times, 3..17 29 times, the rest 28 times.
std::array<int, 45> TwoYearCounts() {
  // The total must be 208 draws of six numbers: 18 + 39 + 15 * 29 + 27 * 28 = 1248. Changing one
  // count means balancing it in another.
  std::array<int, 45> c{};
  c[1] = 18, c[2] = 39;
  for (int n = 3; n <= 44; ++n) c[std::size_t(n)] = n <= 17 ? 29 : 28;
  return c;
}

TEST(FrequencyAnalyzer, PeriodTitles) {
  EXPECT_EQ(PeriodTitle(1), "Past 2 Years - 208 Draws");
  EXPECT_EQ(PeriodTitle(2), "Past Year - 104 Draws");
  EXPECT_EQ(PeriodTitle(3), "Past 6 Months - 52 Draws");
  EXPECT_EQ(PeriodTitle(4), "Past 3 Months - 26 Draws");
  EXPECT_EQ(PeriodTitle(5), "Past 6 Weeks - 12 Draws");
  // Periods outside 1 to 5 give an empty title.
  for (int p : {0, 6, 7}) EXPECT_EQ(PeriodTitle(p), "") << p;
  // The title lengths the screen writes.
  EXPECT_EQ(PeriodTitle(2).size(), 21u);
  EXPECT_EQ(PeriodTitle(5).size(), 23u);
}

TEST(FrequencyAnalyzer, SixWeekPeriodWithCountsFromZeroToFive) {
  const auto history = HistoryOf(Concat({CyclingRows(196), RowsWithCounts(SixWeekCounts(), 12)}));
  const FrequencyPicture p = FrequencyPictureOf(history, 5);
  EXPECT_EQ(p.range.minCount, 0);
  EXPECT_EQ(p.range.maxCount, 5);
  // 331 / 5 rounds down to 66 pixels per draw, and 16 / 66 + 1 gives a label step of 1.
  EXPECT_EQ(p.scale.scale, 66);
  EXPECT_EQ(p.scale.labelStep, 1);
  ASSERT_EQ(p.ticks.size(), 5u);  // the next height, 396, ends the loop
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(p.ticks[std::size_t(k - 1)].height, 66 * k);
    EXPECT_EQ(p.ticks[std::size_t(k - 1)].value, k);
    EXPECT_TRUE(p.ticks[std::size_t(k - 1)].labelled);
  }
  // Number 1 alone holds the minimum: a stub without a guide.
  EXPECT_EQ(p.bars[1].x, 57);
  EXPECT_EQ(p.bars[1].top, 356);
  EXPECT_FALSE(p.bars[1].guide);
  // Number 2 holds the maximum of 5, so its bar is 5 * 66 = 330 pixels high.
  EXPECT_EQ(p.bars[2].top, 355 - 330);
  EXPECT_TRUE(p.bars[2].guide);
  EXPECT_EQ(p.bars[44].x, 616);
  EXPECT_EQ(p.bars[44].top, 355 - 66);
}

TEST(FrequencyAnalyzer, TwoYearWorkedExample) {
  const FrequencyPicture p = FrequencyPictureOf(HistoryOf(RowsWithCounts(TwoYearCounts(), 208)), 1);
  EXPECT_EQ(p.range.minCount, 18);
  EXPECT_EQ(p.range.maxCount, 39);
  // The span is 39 - 18 = 21, so the scale is 331 / 21 = 15 and the label step 16 / 15 + 1 = 2.
  // Even values are labelled and odd ones get a bare tick.
  EXPECT_EQ(p.scale.scale, 15);
  EXPECT_EQ(p.scale.labelStep, 2);
  // Heights 15..330 for the values 19..40; height 345 (value 41) is passed but not drawn.
  ASSERT_EQ(p.ticks.size(), 22u);
  for (std::size_t i = 0; i < p.ticks.size(); ++i) {
    EXPECT_EQ(p.ticks[i].height, 15 * int(i + 1));
    EXPECT_EQ(p.ticks[i].value, 19 + int(i));
    EXPECT_EQ(p.ticks[i].labelled, p.ticks[i].value % 2 == 0) << p.ticks[i].value;
  }
  EXPECT_EQ(p.bars[2].top, 40);  // 39 draws: 315 pixels
  EXPECT_TRUE(p.bars[2].guide);
  EXPECT_EQ(p.bars[1].top, 356);  // 18 draws: a stub
  EXPECT_FALSE(p.bars[1].guide);
  // Number 3 has 29 draws, 11 above the minimum of 18.
  EXPECT_EQ(p.bars[3].top, 355 - 11 * 15);
}

TEST(FrequencyAnalyzer, TickAndBarEdgeCases) {
  // A span of 1: one labelled tick at height 331, for maxCount.
  const auto ticks = FrequencyTicks(7, analysis::ScaleOf({7, 8}, 331));
  // Height 331 is below the drawing limit of 335, and the next height, 662, is beyond the end of
  // the loop.
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].height, 331);
  EXPECT_EQ(ticks[0].value, 8);
  EXPECT_TRUE(ticks[0].labelled);
  // Counts equal to the minimum give stubs without guides, however many share it.
  for (int n : {1, 17, 44}) {
    // The count passed in equals both ends of the range, so the height is 0 whatever the scale.
    // The x position depends on the number alone.
    const shell::ChartBar b = BarOf(n, 20, {20, 20}, analysis::ScaleOf({20, 20}, 331));
    EXPECT_EQ(b.x, 13 * n + 44);
    EXPECT_EQ(b.top, 356);
    EXPECT_FALSE(b.guide);
  }
}

// Ticks are drawn only below height 335: a tick landing exactly on 335 is left out, one on 334 is drawn.
TEST(FrequencyAnalyzer, TicksStopAtTheDrawingLimit) {
  struct Case {
    analysis::CountRange range;
    int scale;
    std::size_t ticks;
    int lastHeight, lastValue;
  };
  const Case cases[] = {
      {{0, 60}, 5, 66, 330, 66},     // k = 67 lands on 335 and is not drawn
      {{0, 150}, 2, 167, 334, 167},  // k = 167 lands on 334, just below the limit, and is drawn
  };
  for (const Case& c : cases) {
    // 331 / 60 gives scale 5 and 331 / 150 gives scale 2, so the limit of 335 is met exactly in
    // one case and missed by one pixel in the other.
    const analysis::PeriodScale s = analysis::ScaleOf(c.range, 331);
    ASSERT_EQ(s.scale, c.scale);
    const auto ticks = FrequencyTicks(c.range.minCount, s);
    // Unlabelled ticks are in this list too, so its size is the number of steps below the limit
    // and the last value is minCount plus that size.
    ASSERT_EQ(ticks.size(), c.ticks) << "scale " << c.scale;
    EXPECT_EQ(ticks.back().height, c.lastHeight) << "scale " << c.scale;
    EXPECT_EQ(ticks.back().value, c.lastValue) << "scale " << c.scale;
  }
}

// The paint of the Frequency Analyzer as its steps give it, from the counts of the period.
std::vector<std::string> ExpectedPaint(const analysis::NumberCounts& count, int period) {
  std::vector<std::string> l;
  l.push_back("[" + kCaption + "] Rectangle 1 1 637 439 solid 3 ff0000 c0c0c0");
  l.push_back(LineOf(kCaption, 38, 357, 630, 357, "solid", 3, "007f00"));
  for (int n = 1; n <= 44; ++n) {
    // The leading blank makes every label two characters long, so both substr calls below have a
    // character to take.
    std::string t = n < 10 ? " " + std::to_string(n) : std::to_string(n);
    l.push_back(TextOf(kCaption, 13 * n + 40, 363, "ffff00", t.substr(0, 1)));
    l.push_back(TextOf(kCaption, 13 * n + 40, 376, "ffff00", t.substr(1, 1)));
  }
  l.push_back(LineOf(kCaption, 40, 5, 40, 356, "solid", 3, "007f00"));
  l.push_back(TextOf(kCaption, 450, 5, "7f0000", std::string(PeriodTitle(period))));
  int lo = 32000, hi = 1;
  for (int n = 1; n <= 44; ++n)
    lo = std::min<int>(lo, count[std::size_t(n)]), hi = std::max<int>(hi, count[std::size_t(n)]);
  // The rounded-down scale keeps the tallest bar within 331 pixels: a span of 21 gives 15 and a
  // bar of 315. The lower limit of 1 keeps the tick heights rising when the span is large.
  int scale = std::max(1, 331 / (hi - lo));
  int step = 16 / scale + 1;
  auto pad3 = [](int v) {
    std::string s = std::to_string(v);
    // The size is capped at 3 before the subtraction because the types are unsigned and a longer
    // text would make it wrap.
    return std::string(3 - std::min<std::size_t>(3, s.size()), ' ') + s;
  };
  for (int k = 1; k * scale < 350; ++k) {
    int y = k * scale;
    // Steps from 335 to 349 belong to the loop but leave no mark. At scale 15, height 345 is such
    // a step.
    if (y >= 335) continue;
    // Whether a tick is labelled depends on its value, not on its place in the sequence: with a
    // minimum of 18 and a step of 2 the first label is 20, on the second tick. Labelled ticks
    // start two pixels further left than the bare ones.
    if ((lo + k) % step == 0) {
      l.push_back(TextOf(kCaption, 8, 347 - y, "00007f", pad3(lo + k)));
      l.push_back(LineOf(kCaption, 35, 355 - y, 39, 355 - y, "solid", 1, "7f007f"));
    } else {
      l.push_back(LineOf(kCaption, 37, 355 - y, 39, 355 - y, "solid", 1, "7f007f"));
    }
  }
  // The minimum is written at 350, not at the 347 that a height of 0 would give.
  l.push_back(TextOf(kCaption, 8, 350, "00007f", pad3(lo)));
  for (int n = 44; n >= 1; --n) {
    int h = (count[std::size_t(n)] - lo) * scale;
    // A number at the minimum gets a stub from 355 to 356 and no guide line.
    int top = h == 0 ? 356 : 355 - h;
    l.push_back(LineOf(kCaption, 13 * n + 44, 355, 13 * n + 44, top, "solid", 3, "7f007f"));
    if (h != 0) l.push_back(LineOf(kCaption, 41, top, 13 * n + 44, top, "dot", 1, "ff00ff"));
  }
  return l;
}

TEST(FrequencyAnalyzerTrace, OpensOnTwoYearsOfTheBuiltInHistory) {
  const auto trace = testing_support::TraceOf(kOpenFrequencyAnalyzer);
  const auto paint = LastPaint(trace, kCaption);
  const analysis::NumberCounts count = analysis::CountPeriod(data::BuiltinHistory(), 1);
  EXPECT_EQ(paint, ExpectedPaint(count, 1));
  // The built-in history's counts run from 18 to 39: the worked example's scale.
  EXPECT_EQ(analysis::RangeOf(count).minCount, 18);
  EXPECT_EQ(analysis::RangeOf(count).maxCount, 39);
  EXPECT_NE(std::find(paint.begin(), paint.end(), TextOf(kCaption, 8, 350, "00007f", " 18")), paint.end());
  // The axis goes one value past the maximum of 39: step 22 has height 330, still below 335, and
  // puts the label 40 at 347 - 330 = 17.
  EXPECT_NE(std::find(paint.begin(), paint.end(), TextOf(kCaption, 8, 17, "00007f", " 40")), paint.end());
}

TEST(FrequencyAnalyzerTrace, EveryPeriodButtonRepaintsItsPeriod) {
  for (int period : {5, 2, 3, 4, 1}) {
    const auto trace = testing_support::TraceOf(kOpenFrequencyAnalyzer + ClickPeriod(period));
    // Each period gets a run of its own, with one paint for opening and one for the button. Period
    // 1 is already showing when its button is pressed and is still painted again.
    EXPECT_EQ(PaintCount(trace, kCaption), 2) << period;
    EXPECT_EQ(LastPaint(trace, kCaption), ExpectedPaint(analysis::CountPeriod(data::BuiltinHistory(), period), period))
        << "period " << period;
  }
}

TEST(FrequencyAnalyzerTrace, SixWeekFixtureFromADataFile) {
  const auto history = HistoryOf(Concat({CyclingRows(196), RowsWithCounts(SixWeekCounts(), 12)}));
  const auto trace = testing_support::TraceOf(kOpenFrequencyAnalyzer + ClickPeriod(5), DataArgs(history));
  const auto paint = LastPaint(trace, kCaption);
  EXPECT_EQ(paint, ExpectedPaint(analysis::CountPeriod(history, 5), 5));
  // The foot reads 0 after two blanks; the labelled ticks 1..5 stand 66 pixels apart.
  EXPECT_NE(std::find(paint.begin(), paint.end(), TextOf(kCaption, 8, 350, "00007f", "  0")), paint.end());
  EXPECT_NE(std::find(paint.begin(), paint.end(), TextOf(kCaption, 8, 17, "00007f", "  5")), paint.end());
  // Number 1 has no draws in the six weeks, so its bar at x = 13 + 44 = 57 is the stub.
  EXPECT_NE(std::find(paint.begin(), paint.end(), LineOf(kCaption, 57, 355, 57, 356, "solid", 3, "7f007f")),
            paint.end());
}

TEST(FrequencyAnalyzerGolden, TwoYearsOfTheBuiltInHistory) {
  EXPECT_EQ(testing_support::GoldenOfScript(kOpenFrequencyAnalyzer, "frequency_analyzer"), "");
}

TEST(FrequencyAnalyzerGolden, SixWeeksOfTheBuiltInHistory) {
  EXPECT_EQ(testing_support::GoldenOfScript(kOpenFrequencyAnalyzer + ClickPeriod(5), "frequency_analyzer_6_weeks"), "");
}

}  // namespace
}  // namespace analyses
