// The bar charts' shared drawing, read back from the trace of a window DC.
#include "shell/chart_kit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/trace.h"
#include "shell/palette.h"
#include "support/test_support.h"

namespace shell {
namespace {

// Each test draws through a real device context onto a 640 by 480 surface, and the context writes
// every call it traces to a file in a fresh temporary directory. The expected lines therefore fix
// coordinates, colours and also the order of drawing. Trace coordinates are the ones passed to the
// drawing call, before the origin (1, 39) is added; only the surface test has to add it.
class ChartKit : public ::testing::Test {
 protected:
  ChartKit() : path_(testing_support::MakeTempDir() + "/trace.txt"), surface_(640, 480) {
    EXPECT_TRUE(trace_.Open(path_));
    dc_ = std::make_unique<platform::DeviceContext>(
        &surface_, platform::Point{1, 39}, std::vector<platform::Rect>{surface_.GetBounds()}, &trace_, "Chart");
    // These two colours are what the expected TextOut lines show as "00007f c0c0c0": the text
    // colour first, then the background. Changing either one here changes every label expectation
    // below.
    platform::SetBkColor(dc_.get(), palette::kLightGrey);
    platform::SetTextColor(dc_.get(), palette::kDarkBlue);
  }
  // The trace is closed before the file is read, so that all its lines are there. Call this once,
  // after the last drawing call of a test, and keep the result if it is needed again.
  std::vector<std::string> Lines() {
    trace_.Close();
    return testing_support::ReadLines(path_);
  }
  platform::HDC Dc() { return dc_.get(); }

  std::string path_;
  platform::Trace trace_;
  platform::Surface surface_;
  // Declared last so that it is destroyed first: the context is given pointers to the surface and
  // the trace, which must outlive it. In the same way path_ stands before trace_, because the
  // constructor opens the trace with it.
  std::unique_ptr<platform::DeviceContext> dc_;
};

// A bar of the band chart, from its foot at y = 200 to top.
std::string Line(int x, int top) {
  // Fits only a chart with its foot at 200, a pen 3 wide and the dark blue of BandChart. A stub is
  // written with top = 201, one pixel below the foot.
  return "[Chart] LineTo " + std::to_string(x) + " 200 " + std::to_string(x) + " " + std::to_string(top) +
         " solid 3 00007f";
}

TEST_F(ChartKit, ScaleWritesLabelledTicksLongAndTheOthersShortThenTheFoot) {
  const ScaleLayout layout{.textX = 3, .digits = 4, .footY = 355, .longLeft = 35, .shortLeft = 37, .tickRight = 39};
  // A tick lies its height above the foot at 355: 355 − 6 = 349 and 355 − 9 = 346. Its label
  // starts 8 pixels higher, 349 − 8 = 341, and is padded to four characters. The separate foot
  // value 103 is written at 355 itself, without that lift and without a mark, after all the ticks.
  DrawScale(Dc(), {{6, 105, true}, {9, 106, false}}, 103, layout);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "[Chart] TextOut 3 341 00007f c0c0c0 \" 105\"",
                         "[Chart] LineTo 35 349 39 349 solid 1 7f007f",
                         "[Chart] LineTo 37 346 39 346 solid 1 7f007f",
                         "[Chart] TextOut 3 355 00007f c0c0c0 \" 103\"",
                     }));
}

TEST_F(ChartKit, BarsRunRightToLeftWithTheirGuidesAndSkipOneNumber) {
  ChartBars bars{};
  // The row steps 13 pixels a number, so number n stands at x = 44 + 13n: 57 for 1 and 616 for 44.
  // Height 0 still leaves a stub one pixel below the foot.
  for (int n = 1; n <= 44; ++n) bars[std::size_t(n)] = BarAt(n, 0, false);
  bars[44] = BarAt(44, 10, true);
  bars[43] = BarAt(43, 20, true);  // skipped
  bars[2] = BarAt(2, 30, true);
  DrawBars(Dc(), kNumberRow, bars, {.color = palette::kDarkBlue, .guideLeft = 44}, 43);
  const std::vector<std::string> trace = Lines();
  // One line for each of the 44 bars but the skipped 43, and two guides, for 44 and 2. Number 43
  // asks for a guide as well, so a skip that dropped only the bar would give one line more.
  ASSERT_EQ(trace.size(), 43u + 2u);
  EXPECT_EQ(trace[0], "[Chart] LineTo 616 355 616 345 solid 3 00007f");
  EXPECT_EQ(trace[1], "[Chart] LineTo 44 345 616 345 dot 1 ff00ff");
  EXPECT_EQ(trace[2], "[Chart] LineTo 590 355 590 356 solid 3 00007f");  // 42, a stub without a guide
  EXPECT_EQ(trace[42], "[Chart] LineTo 70 355 70 325 solid 3 00007f");
  EXPECT_EQ(trace[43], "[Chart] LineTo 44 325 70 325 dot 1 ff00ff");
  EXPECT_EQ(trace[44], "[Chart] LineTo 57 355 57 356 solid 3 00007f");
}

TEST_F(ChartKit, LabelsStandAsTensAboveUnits) {
  // A single digit still writes a blank in the tens place, so the units of 7 and 44 stand on the
  // same line, y = 376. Both characters start 4 pixels left of the bar: 135 − 4 = 131 and 616 − 4
  // = 612.
  DrawNumberLabel(Dc(), 7);
  DrawNumberLabel(Dc(), 44);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "[Chart] TextOut 131 363 00007f c0c0c0 \" \"",
                         "[Chart] TextOut 131 376 00007f c0c0c0 \"7\"",
                         "[Chart] TextOut 612 363 00007f c0c0c0 \"4\"",
                         "[Chart] TextOut 612 376 00007f c0c0c0 \"4\"",
                     }));
}

// Five bands 0..4, 20 pixels apart from x = 100, standing on y = 200, labelled on one line under them, on a
// scale of 0..8 over 80 pixels with a tick every 2 and a value every 4.
BarChart BandChart() {
  BarChart chart;
  chart.row = RowAt(0, 5, 100, 20, 200);
  // Labels start 4 pixels left of their bar, so the first one is at 100 − 4 = 96.
  chart.row.labelDx = -4;
  chart.row.labelY = 210;
  chart.style = {.color = palette::kDarkBlue, .guideLeft = 70};
  chart.scale = {.maxValue = 8, .fullHeight = 80};
  // Ticks every 2 are 2 × 80 / 8 = 20 pixels apart. Those at 0, 4 and 8 carry a value; the marks
  // at 4 and 8 start at 60, while those at 2 and 6 start at 64.
  chart.tickStep = 2;
  chart.labelEvery = 4;
  chart.scaleLayout = {.textX = 10, .digits = 2, .longLeft = 60, .shortLeft = 64, .tickRight = 68, .foot = 200};
  chart.label = [](int i) { return "B" + std::to_string(i); };
  return chart;
}

TEST_F(ChartKit, ChartOfFiveBandsPlacesLabelsScaleAndBarsWhereWorkedOut) {
  // 0 stands as a stub, 3 is 3 × 80 / 8 = 30 pixels, 8 reaches the top, 12 is over the scale and is held
  // at the top, and a negative value is empty.
  const std::vector<int> values{0, 3, 8, 12, -1};
  // The trace shows the order: band labels from left to right, the scale from the foot up, then
  // the bars from right to left, each followed by its guide. The negative value at x = 180 leaves
  // the same stub as the 0 at x = 100, and neither has a guide.
  DrawBarChart(Dc(), BandChart(), values);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{
                "[Chart] TextOut 96 210 00007f c0c0c0 \"B0\"",   "[Chart] TextOut 116 210 00007f c0c0c0 \"B1\"",
                "[Chart] TextOut 136 210 00007f c0c0c0 \"B2\"",  "[Chart] TextOut 156 210 00007f c0c0c0 \"B3\"",
                "[Chart] TextOut 176 210 00007f c0c0c0 \"B4\"",  "[Chart] TextOut 10 192 00007f c0c0c0 \" 0\"",
                "[Chart] LineTo 64 180 68 180 solid 1 7f007f",   "[Chart] TextOut 10 152 00007f c0c0c0 \" 4\"",
                "[Chart] LineTo 60 160 68 160 solid 1 7f007f",   "[Chart] LineTo 64 140 68 140 solid 1 7f007f",
                "[Chart] TextOut 10 112 00007f c0c0c0 \" 8\"",   "[Chart] LineTo 60 120 68 120 solid 1 7f007f",
                "[Chart] LineTo 180 200 180 201 solid 3 00007f", "[Chart] LineTo 160 200 160 120 solid 3 00007f",
                "[Chart] LineTo 70 120 160 120 dot 1 ff00ff",    "[Chart] LineTo 140 200 140 120 solid 3 00007f",
                "[Chart] LineTo 70 120 140 120 dot 1 ff00ff",    "[Chart] LineTo 120 200 120 170 solid 3 00007f",
                "[Chart] LineTo 70 170 120 170 dot 1 ff00ff",    "[Chart] LineTo 100 200 100 201 solid 3 00007f",
            }));
}

// The trace only repeats the coordinates of a call; this reads the pixels, and so also covers the
// shift by the origin and the pen's colour.
TEST_F(ChartKit, ChartOfFiveBandsColoursTheSurfaceUpToEachBarsTop) {
  const std::vector<int> values{0, 3, 8, 12, -1};
  DrawBarChart(Dc(), BandChart(), values);
  // The surface is the DC's area moved by its origin (1, 39).
  const auto at = [&](int x, int y) { return surface_.Get(x + 1, y + 39); };
  struct Column {
    int x, top;
  };
  // Only the bars with a height are listed. The one at 160 has the value 12 and must end at 120
  // like the 8 beside it.
  for (const Column c : {Column{120, 170}, Column{140, 120}, Column{160, 120}}) {
    EXPECT_EQ(at(c.x, c.top), palette::kDarkBlue) << c.x;
    EXPECT_EQ(at(c.x, 199), palette::kDarkBlue) << c.x;
    EXPECT_NE(at(c.x, c.top - 2), palette::kDarkBlue) << c.x;  // nothing above the top, the guide included
  }
  // The stubs cover only the foot and the pixel below it.
  EXPECT_EQ(at(100, 200), palette::kDarkBlue);
  EXPECT_NE(at(100, 198), palette::kDarkBlue);
  EXPECT_EQ(at(180, 201), palette::kDarkBlue);
  EXPECT_NE(at(180, 198), palette::kDarkBlue);
  // Left of the tallest bars, at their tops, runs the magenta guide.
  EXPECT_EQ(at(70, 120), palette::kMagenta);
}

TEST(LinearScale, HeightsAreTruncatedAndHeldInsideTheScale) {
  struct Case {
    int maxValue, fullHeight, value, height;
  };
  // Division cuts off the fraction: 1 × 100 / 3 gives 33, 2 × 100 / 3 gives 66, and 1999999 × 331
  // / 2000000 = 330.9998 gives 330, where rounding would give 331. A maximum of zero or less gives
  // height 0 instead of a division by it.
  for (const Case c : {Case{8, 80, 3, 30}, Case{8, 80, 8, 80}, Case{8, 80, 12, 80}, Case{8, 80, -1, 0},
                       Case{3, 100, 1, 33}, Case{3, 100, 2, 66}, Case{0, 80, 5, 0}, Case{-3, 80, 5, 0},
                       Case{8, 0, 5, 0}, Case{2000000, 331, 1999999, 330}}) {
    EXPECT_EQ(HeightOf({c.maxValue, c.fullHeight}, c.value), c.height)
        << c.maxValue << " " << c.fullHeight << " " << c.value;
  }
}

TEST(LinearScale, TicksStartWithTheUnmarkedFootAndStopAtTheMaximum) {
  // Values run 0, 3, 6; the next, 9, would pass the maximum of 7. Heights are 3 × 70 / 7 = 30 and
  // 6 × 70 / 7 = 60, and of these values only 0 and 6 are multiples of the label step 6.
  const std::vector<ScaleTick> ticks = LinearTicks({.maxValue = 7, .fullHeight = 70}, 3, 6);
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_TRUE(ticks[0].height == 0 && ticks[0].value == 0 && ticks[0].labelled && !ticks[0].mark);
  EXPECT_TRUE(ticks[1].height == 30 && ticks[1].value == 3 && !ticks[1].labelled && ticks[1].mark);
  EXPECT_TRUE(ticks[2].height == 60 && ticks[2].value == 6 && ticks[2].labelled && ticks[2].mark);
  // No maximum or no step: the foot alone.
  EXPECT_EQ(LinearTicks({.maxValue = 0, .fullHeight = 70}, 1, 1).size(), 1u);
  EXPECT_EQ(LinearTicks({.maxValue = 7, .fullHeight = 70}, 0, 1).size(), 1u);
}

// Three charts go into one trace, so the expected lines are put together in the same order as the
// calls.
TEST_F(ChartKit, ChartsWithNothingToShowDrawOnlyWhatTheyHave) {
  BarChart chart = BandChart();
  chart.row.count = 0;  // no bars: the scale alone
  DrawBarChart(Dc(), chart, std::vector<int>{5, 5});
  chart = BandChart();
  chart.scale.maxValue = 0;  // no maximum: the foot's value and every bar an unguided stub
  DrawBarChart(Dc(), chart, std::vector<int>{5, 0, 9, 1, 2});
  chart = BandChart();
  DrawBarChart(Dc(), chart, std::vector<int>{4, 8});  // fewer values than bars: those bars are left out
  // A row of no bars adds nothing to the trace, so no expected line belongs to this call.
  DrawEvenBars(Dc(), RowAt(0, 0, 10, 3, 50), 4, {.color = palette::kRed});
  std::vector<std::string> expected{
      "[Chart] TextOut 10 192 00007f c0c0c0 \" 0\"", "[Chart] LineTo 64 180 68 180 solid 1 7f007f",
      "[Chart] TextOut 10 152 00007f c0c0c0 \" 4\"", "[Chart] LineTo 60 160 68 160 solid 1 7f007f",
      "[Chart] LineTo 64 140 68 140 solid 1 7f007f", "[Chart] TextOut 10 112 00007f c0c0c0 \" 8\"",
      "[Chart] LineTo 60 120 68 120 solid 1 7f007f"};
  const std::vector<std::string> labels{
      "[Chart] TextOut 96 210 00007f c0c0c0 \"B0\"", "[Chart] TextOut 116 210 00007f c0c0c0 \"B1\"",
      "[Chart] TextOut 136 210 00007f c0c0c0 \"B2\"", "[Chart] TextOut 156 210 00007f c0c0c0 \"B3\"",
      "[Chart] TextOut 176 210 00007f c0c0c0 \"B4\""};
  // Copied while expected still holds nothing but the first chart's scale; taken any later, it
  // would include the lines added for the second chart.
  const std::vector<std::string> scale = expected;
  expected.insert(expected.end(), labels.begin(), labels.end());
  expected.push_back("[Chart] TextOut 10 192 00007f c0c0c0 \" 0\"");
  for (int x : {180, 160, 140, 120, 100}) expected.push_back(Line(x, 201));
  expected.insert(expected.end(), labels.begin(), labels.end());
  expected.insert(expected.end(), scale.begin(), scale.end());
  // The third chart has values for its first two bands only: 8 reaches 200 − 80 = 120 and 4
  // reaches 200 − 40 = 160. The other three get their labels but not even a stub.
  expected.push_back(Line(120, 120));
  expected.push_back("[Chart] LineTo 70 120 120 120 dot 1 ff00ff");
  expected.push_back(Line(100, 160));
  expected.push_back("[Chart] LineTo 70 160 100 160 dot 1 ff00ff");
  EXPECT_EQ(Lines(), expected);
}

TEST_F(ChartKit, RowsHangDownLeftToRightAndCanLeaveEmptyBarsOut) {
  const BarRow row = RowAt(1, 4, 10, 3, 50, BarGrowth::Down);
  // Bars are indexed by their number, so a row that starts at 1 needs five entries for four bars,
  // and entry 0 stays unused.
  std::vector<ChartBar> bars(5);
  // Heights are 1, 0, 3, 0 and only bar 3 asks for a guide. With stubs off, bars 2 and 4 leave no
  // line.
  for (int i = 1; i <= 4; ++i) bars[std::size_t(i)] = row.Place(i, i % 2 == 1 ? i : 0, i == 3);
  DrawBars(Dc(), row, bars,
           {.color = palette::kRed,
            .width = 2,
            .guideLeft = 5,
            .guideRise = 1,
            .order = BarOrder::LeftToRight,
            .stubs = false});
  // Even bars take one height for the whole row: all four run from 50 down to 52, including 2 and
  // 4, which were empty above.
  DrawEvenBars(Dc(), row, 2, {.color = palette::kRed, .width = 1, .order = BarOrder::LeftToRight});
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "[Chart] LineTo 10 50 10 51 solid 2 ff0000",
                         "[Chart] LineTo 16 50 16 53 solid 2 ff0000",
                         "[Chart] LineTo 5 54 16 54 dot 1 ff00ff",
                         "[Chart] LineTo 10 50 10 52 solid 1 ff0000",
                         "[Chart] LineTo 13 50 13 52 solid 1 ff0000",
                         "[Chart] LineTo 16 50 16 52 solid 1 ff0000",
                         "[Chart] LineTo 19 50 19 52 solid 1 ff0000",
                     }));
}

TEST_F(ChartKit, FrameRowsStackAnyLabelOneCharacterALine) {
  // An empty label writes nothing but keeps its place: the labels start at 53 and 93, two steps of
  // 20 apart. Characters follow each other 13 pixels down.
  const BarRow row = FrameRow(0, 3, 20);
  DrawBarLabels(Dc(), row, [](int i) { return std::vector<std::string>{"10", "", "123"}[std::size_t(i)]; });
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "[Chart] TextOut 53 363 00007f c0c0c0 \"1\"",
                         "[Chart] TextOut 53 376 00007f c0c0c0 \"0\"",
                         "[Chart] TextOut 93 363 00007f c0c0c0 \"1\"",
                         "[Chart] TextOut 93 376 00007f c0c0c0 \"2\"",
                         "[Chart] TextOut 93 389 00007f c0c0c0 \"3\"",
                     }));
}

TEST_F(ChartKit, ScaleCanMarkBeforeWritingInItsOwnColourWithoutAFoot) {
  const ScaleLayout layout{.textX = 18,
                           .digits = 2,
                           .longLeft = 36,
                           .shortLeft = 36,
                           .tickRight = 39,
                           .tickColor = palette::kBlue,
                           .textFirst = false};
  // Each step is 66 / 2 = 33 pixels up from 355. Without a foot value nothing is written at 355;
  // the 0 comes from the first tick, which has a label but no mark, at 355 − 8 = 347. For the
  // others the mark now comes before the label, the reverse of the first test.
  DrawScale(Dc(), LinearTicks({.maxValue = 2, .fullHeight = 66}, 1, 1), std::nullopt, layout);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "[Chart] TextOut 18 347 00007f c0c0c0 \" 0\"",
                         "[Chart] LineTo 36 322 39 322 solid 1 0000ff",
                         "[Chart] TextOut 18 314 00007f c0c0c0 \" 1\"",
                         "[Chart] LineTo 36 289 39 289 solid 1 0000ff",
                         "[Chart] TextOut 18 281 00007f c0c0c0 \" 2\"",
                     }));
}

}  // namespace
}  // namespace shell
