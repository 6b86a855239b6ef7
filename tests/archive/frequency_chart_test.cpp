// The Frequency Chart: counts over the archive up to the selected draw, the floating-point scale and
// its ticks, and what the screen draws for the first draw, the first two and the whole history.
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

const data::DrawHistory& Builtin() { return data::BuiltinHistory(); }

TEST(ArchiveCounts, CountEveryNumberUpToTheSelectedDraw) {
  const auto first = ArchiveCounts(Builtin(), 0);
  for (int n = 1; n <= 44; ++n) {
    const bool drawn = n == 11 || n == 14 || n == 21 || n == 25 || n == 28 || n == 33;
    EXPECT_EQ(first[n], drawn ? 1 : 0) << n;
  }
  const auto two = ArchiveCounts(Builtin(), 1);
  EXPECT_EQ(two[11], 2);
  EXPECT_EQ(std::count(two.begin() + 1, two.end(), 1), 10);
}

TEST(ArchiveCounts, TheUnrecordedDrawAddsToNoNumber) {
  for (int last : {0, 100, 481, 482, 483, 1259}) {
    const auto c = ArchiveCounts(Builtin(), last);
    const int total = std::accumulate(c.begin() + 1, c.end(), 0);
    EXPECT_EQ(total, 6 * (last + 1) - (last >= 482 ? 6 : 0)) << last;
    EXPECT_EQ(c[0], last >= 482 ? 6 : 0) << last;
  }
  // 41..44 first come up in draw 489; the foot of the scale stays 0 up to draw 502.
  for (int n = 41; n <= 44; ++n) EXPECT_EQ(ArchiveCounts(Builtin(), 488)[n], 0) << n;
  EXPECT_EQ(ArchiveScaleOf(ArchiveCounts(Builtin(), 502)).minCount, 0);
  EXPECT_GT(ArchiveScaleOf(ArchiveCounts(Builtin(), 503)).minCount, 0);
}

struct ScaleCase {
  int lastDraw;
  int maxCount, minCount;
  double scale;
  int labelStep;
};

TEST(ArchiveScaleOf, MakesTheTallestBar331PixelsHigh) {
  const ScaleCase cases[] = {
      {0, 1, 0, 331.0, 1},
      {1, 2, 0, 165.5, 1},
      {1259, 205, 103, 331.0 / 102, 5},
  };
  for (const ScaleCase& c : cases) {
    const ArchiveScale s = ArchiveScaleOf(ArchiveCounts(Builtin(), c.lastDraw));
    EXPECT_EQ(s.maxCount, c.maxCount) << c.lastDraw;
    EXPECT_EQ(s.minCount, c.minCount) << c.lastDraw;
    EXPECT_DOUBLE_EQ(s.scale, c.scale) << c.lastDraw;
    EXPECT_EQ(s.labelStep, c.labelStep) << c.lastDraw;
  }
}

TEST(ArchiveScaleOf, LimitsTheScaleAndSurvivesEqualCounts) {
  std::array<int, 45> counts{};
  counts.fill(7);
  ArchiveScale equal = ArchiveScaleOf(counts);  // no range to divide: taken as a range of one
  EXPECT_EQ(equal.minCount, 7);
  EXPECT_DOUBLE_EQ(equal.scale, 331.0);
  for (int n = 1; n <= 44; ++n) EXPECT_EQ(ArchiveBarOf(counts, equal, n).top, 356);

  counts.fill(0);
  counts[5] = 10000;
  const ArchiveScale wide = ArchiveScaleOf(counts);
  EXPECT_DOUBLE_EQ(wide.scale, 0.1);
  EXPECT_EQ(wide.labelStep, 161);
  EXPECT_EQ(ArchiveBarOf(counts, wide, 5).top, 355 - 1000);
}

TEST(ArchiveTicks, AccumulateTheFractionalScale) {
  using T = std::vector<std::pair<int, int>>;
  auto ticks = [](int lastDraw, bool labelled) {
    T out;
    for (const shell::ScaleTick& t : ArchiveTicks(ArchiveScaleOf(ArchiveCounts(Builtin(), lastDraw))))
      if (t.labelled == labelled) out.emplace_back(t.height, t.value);
    return out;
  };
  EXPECT_EQ(ticks(0, true), (T{{331, 1}}));
  EXPECT_TRUE(ticks(0, false).empty());
  EXPECT_EQ(ticks(1, true), (T{{165, 1}, {331, 2}}));

  const T labelled = ticks(1259, true);
  ASSERT_EQ(labelled.size(), 21u);  // 105, 110, .., 205
  EXPECT_EQ(labelled.front(), (std::pair{6, 105}));
  EXPECT_EQ(labelled.back().second, 205);
  const T shortTicks = ticks(1259, false);
  EXPECT_EQ(shortTicks.front(), (std::pair{3, 104}));
  EXPECT_EQ(shortTicks.back(), (std::pair{334, 206}));
}

// ---- The screen -------------------------------------------------------------------------------

const std::string kCaption = "[Frequency Chart] ";

std::string ChartAt(const std::string& navigation) {
  return Command(shell::kCmdFrequencyChart) + navigation + Command(shell::kCmdOpenSecondLevel);
}

TEST(FrequencyChartScreen, FirstDrawOnly) {
  std::vector<std::string> trace = TraceOf(ChartAt(Command(shell::kCmdFirstEnteredDraw)));
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 3 16 7f007f c0c0c0 \"   1\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "LineTo 35 24 39 24 solid 1 7f007f"), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 3 355 7f007f c0c0c0 \"   0\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "LineTo 37 "), 0u);  // no short tick
  for (int n = 1; n <= 44; ++n) {
    const int x = 13 * n + 44;
    const bool drawn = n == 11 || n == 14 || n == 21 || n == 25 || n == 28 || n == 33;
    const std::string bar = kCaption + "LineTo " + std::to_string(x) + " 355 " + std::to_string(x) + " ";
    EXPECT_EQ(Lines(trace, bar + (drawn ? "24" : "356") + " solid 3 7f007f"), 1u) << n;
    EXPECT_EQ(Lines(trace, kCaption + "LineTo 41 24 " + std::to_string(x) + " 24 dot 1 ff00ff"), drawn ? 1u : 0u) << n;
  }
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 51 415 0000ff c0c0c0 \"Friday November 18, 1983      (1 Draw)\""), 1u);
}

TEST(FrequencyChartScreen, FirstTwoDraws) {
  std::vector<std::string> trace =
      TraceOf(ChartAt(Command(shell::kCmdFirstEnteredDraw) + Command(shell::kCmdOneDrawAhead)));
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 3 182 7f007f c0c0c0 \"   1\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "LineTo 35 190 39 190 solid 1 7f007f"), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 3 16 7f007f c0c0c0 \"   2\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "LineTo 187 355 187 24 solid 3 7f007f"), 1u);  // 11, twice
  for (int n : {5, 15, 22, 26, 32, 14, 21, 25, 28, 33}) {
    const std::string x = std::to_string(13 * n + 44);
    EXPECT_EQ(Lines(trace, kCaption + "LineTo " + x + " 355 " + x + " 190 solid 3 7f007f"), 1u) << n;
  }
}

TEST(FrequencyChartScreen, WholeHistory) {
  std::vector<std::string> trace = TraceOf(ChartAt(""));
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
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 612 363 ffff00 c0c0c0 \"4\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 612 376 ffff00 c0c0c0 \"4\""), 1u);
}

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
