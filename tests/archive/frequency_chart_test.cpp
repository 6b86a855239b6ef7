// The Frequency Chart: the ticks and bars of the floating-point scale, and what the screen draws for the
// first draw, the first two and the whole history.
#include "archive/frequency_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "archive/screen_script.h"
#include "data/draw_history.h"
#include "shell/ids.h"
#include "support/golden.h"
#include "support/test_support.h"

using testing_support::Command;

namespace archive {
namespace {

using screen_script::Lines;
using testing_support::TraceOf;

// Checks the bar chart of how often the numbers 1 to 44 were drawn, at two levels. The first tests
// call ArchiveBarOf and ArchiveTicks directly and compare pixel values; the screen tests run a
// command script and search its trace for exact drawing calls. The two levels meet at the base
// line, y 355: a tick of height h appears on screen at y 355 - h, so 331 becomes 24. Draw indices
// count from 0, so 1259 stands for the whole history of 1260 draws.
const data::DrawHistory& Builtin() { return data::BuiltinHistory(); }

TEST(ArchiveBarOf, EqualCountsGiveStubsAndTheSmallestScaleTallBars) {
  std::array<int, 45> counts{};
  counts.fill(7);
  const analysis::ArchiveScale equal = analysis::ArchiveScaleOf(counts);
  // Without any spread between the counts a bar has no height and ends at 356, one pixel past the
  // base line. counts is indexed by the number itself, so slot 0 is skipped.
  for (int n = 1; n <= 44; ++n) EXPECT_EQ(ArchiveBarOf(counts, equal, n).top, 356);

  counts.fill(0);
  counts[5] = 10000;
  const analysis::ArchiveScale wide = analysis::ArchiveScaleOf(counts);
  // 10000 draws rise 1000 pixels, a tenth of a pixel each. The top is -645, so the value is not
  // clamped to the screen.
  EXPECT_EQ(ArchiveBarOf(counts, wide, 5).top, 355 - 1000);
}

TEST(ArchiveTicks, AccumulateTheFractionalScale) {
  using T = std::vector<std::pair<int, int>>;
  // Returns (height, value) pairs, either the labelled ticks or the short ones, in the order
  // ArchiveTicks gives them.
  auto ticks = [](int lastDraw, bool labelled) {
    T out;
    for (const shell::ScaleTick& t :
         ArchiveTicks(analysis::ArchiveScaleOf(analysis::ArchiveCounts(Builtin(), lastDraw))))
      if (t.labelled == labelled) out.emplace_back(t.height, t.value);
    return out;
  };
  EXPECT_EQ(ticks(0, true), (T{{331, 1}}));
  EXPECT_TRUE(ticks(0, false).empty());
  // One step is about 165.5 pixels and is cut to 165 only for the tick itself. Adding up steps
  // already cut would put the second tick at 330 instead of 331.
  EXPECT_EQ(ticks(1, true), (T{{165, 1}, {331, 2}}));

  const T labelled = ticks(1259, true);
  ASSERT_EQ(labelled.size(), 21u);  // 105, 110, .., 205
  // The scale starts at 103 here and a step is about 3.24 pixels (334 / 103), so 104 lands at 3,
  // 105 at 6 and 206 at 334.
  EXPECT_EQ(labelled.front(), (std::pair{6, 105}));
  EXPECT_EQ(labelled.back().second, 205);
  const T shortTicks = ticks(1259, false);
  EXPECT_EQ(shortTicks.front(), (std::pair{3, 104}));
  EXPECT_EQ(shortTicks.back(), (std::pair{334, 206}));
}

const std::string kCaption = "[Frequency Chart] ";

// The navigation must stand between the two commands, because it picks the last draw counted
// before the chart is opened. Empty navigation leaves the whole history selected.
std::string ChartAt(const std::string& navigation) {
  return Command(shell::kCmdFrequencyChart) + navigation + Command(shell::kCmdOpenSecondLevel);
}

TEST(FrequencyChartScreen, FirstDrawOnly) {
  std::vector<std::string> trace = TraceOf(ChartAt(Command(shell::kCmdFirstEnteredDraw)));
  // A tick label sits 8 pixels above its tick, 24 - 8 = 16. The base label below is drawn at 355
  // itself, without that shift.
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 3 16 7f007f c0c0c0 \"   1\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "LineTo 35 24 39 24 solid 1 7f007f"), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 3 355 7f007f c0c0c0 \"   0\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "LineTo 37 "), 0u);  // no short tick
  for (int n = 1; n <= 44; ++n) {
    // Bars stand 13 pixels apart, from x 57 for 1 to x 616 for 44.
    const int x = 13 * n + 44;
    const bool drawn = n == 11 || n == 14 || n == 21 || n == 25 || n == 28 || n == 33;
    const std::string bar = kCaption + "LineTo " + std::to_string(x) + " 355 " + std::to_string(x) + " ";
    EXPECT_EQ(Lines(trace, bar + (drawn ? "24" : "356") + " solid 3 7f007f"), 1u) << n;
    // Expecting 0 for the other numbers proves that a stub gets no dotted guide line.
    EXPECT_EQ(Lines(trace, kCaption + "LineTo 41 24 " + std::to_string(x) + " 24 dot 1 ff00ff"), drawn ? 1u : 0u) << n;
  }
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 51 415 0000ff c0c0c0 \"Friday November 18, 1983      (1 Draw)\""), 1u);
}

TEST(FrequencyChartScreen, FirstTwoDraws) {
  std::vector<std::string> trace =
      TraceOf(ChartAt(Command(shell::kCmdFirstEnteredDraw) + Command(shell::kCmdOneDrawAhead)));
  // A count of 1 is now 165 pixels high, so its tick is at 190 and its label at 182.
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 3 182 7f007f c0c0c0 \"   1\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "LineTo 35 190 39 190 solid 1 7f007f"), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 3 16 7f007f c0c0c0 \"   2\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "LineTo 187 355 187 24 solid 3 7f007f"), 1u);  // 11, twice
  // These ten were drawn once. With 11 counted twice they make up the 12 numbers of two draws.
  for (int n : {5, 15, 22, 26, 32, 14, 21, 25, 28, 33}) {
    const std::string x = std::to_string(13 * n + 44);
    EXPECT_EQ(Lines(trace, kCaption + "LineTo " + x + " 355 " + x + " 190 solid 3 7f007f"), 1u) << n;
  }
}

TEST(FrequencyChartScreen, WholeHistory) {
  std::vector<std::string> trace = TraceOf(ChartAt(""));
  // Labels are four characters wide, so a three-digit value needs one leading space.
  for (int v = 105; v <= 205; v += 5) EXPECT_EQ(Lines(trace, "\"" + std::to_string(v).insert(0, " ") + "\""), 1u) << v;
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 3 341 7f007f c0c0c0 \" 105\""), 1u);  // height 6
  EXPECT_EQ(Lines(trace, kCaption + "LineTo 37 21 39 21 solid 1 7f007f"), 1u);     // 206, short, height 334
  EXPECT_EQ(Lines(trace, "\" 206\""), 0u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 3 355 7f007f c0c0c0 \" 103\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 51 415 0000ff c0c0c0 \"Tuesday February 18, 1997     (1260 Draws)\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 51 395 0000ff c0c0c0 \"Friday November 18, 1983\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 50 5 00007f c0c0c0 \"Number of Times Numbers Drawn\""), 1u);
  // Number labels: tens digit above units digit.
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 53 363 ffff00 c0c0c0 \" \""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 53 376 ffff00 c0c0c0 \"1\""), 1u);
  // Digits start 4 pixels left of the bar: 57 - 4 = 53 for number 1 and 616 - 4 = 612 for 44.
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 612 363 ffff00 c0c0c0 \"4\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 612 376 ffff00 c0c0c0 \"4\""), 1u);
}

// Runs the same script as the WholeHistory screen test, so a deliberate change to the drawing
// affects both.
TEST(FrequencyChartGolden, WholeHistory) {
  EXPECT_EQ(testing_support::GoldenOfScript(ChartAt(""), "frequency_chart"), "");
}

TEST(FrequencyChartGolden, FirstTwoDraws) {
  EXPECT_EQ(
      testing_support::GoldenOfScript(ChartAt(Command(shell::kCmdFirstEnteredDraw) + Command(shell::kCmdOneDrawAhead)),
                                      "frequency_chart_two_draws"),
      "");
}

}  // namespace
}  // namespace archive
