/*
 * Shows in which of the last 208 draws a tested number came up, with a row of statistics and a
 * regression line for each of five periods. Paint finds the hits once for the whole history, draws
 * them as marks over a time scale, and hands the same hits to RegressionRowOf for every period.
 * RegressionLineOf turns each fit into two screen points. The tested number comes from the shared
 * state and is not changed here.
 */
#include "analyses/regression_analyzer.h"

#include <cmath>
#include <memory>

#include "analysis/periods.h"
#include "platform/gdi/gdi.h"
#include "shell/chart_kit.h"
#include "shell/ids.h"
#include "shell/palette.h"
#include "shell/primitives.h"
#include "shell/text.h"

namespace analyses {
namespace {

using namespace shell::palette;
using platform::Color;
using platform::PS_SOLID;

// One colour serves both the text row and the regression line of a period, which is how a reader
// matches the two.
struct PeriodRowStyle {
  const char* label;
  Color color;
};
// Indexed by period 1..5; the row of period p stands at y = 15p + 3.
constexpr std::array<PeriodRowStyle, 6> kPeriodRows{{{"", kBlack},
                                                     {"Past 2 Years", kBlue},
                                                     {"Past Year", kDarkGreen},
                                                     {"Past 6 Months", kGrey},
                                                     {"Past 3 Months", kRed},
                                                     {"Past 6 Weeks", kMagenta}}};
constexpr int RowY(int p) { return 15 * p + 3; }
// Each period's line has its own base, 34 pixels above the one before: 297 for period 1, up to 161
// for period 5.
constexpr int LineBaseY(int p) { return 365 - 34 * (p + 1); }
constexpr int DrawX(int row) { return 3 * row + 6; }  // the column of WorkingTable row 1..208
constexpr int kLineRightX = 629;

struct FixedText {
  int x, y;
  const char* text;
};
constexpr FixedText kChartTitle{230, 375, "Frequency and Regression Chart"};
constexpr std::array<FixedText, 4> kCaptions{
    {{10, 3, "Tested Time-Period"}, {7, 375, "<-Two Years Back"}, {569, 375, "Present->"}, {500, 3, "Tested Number:"}}};
constexpr int kTestedX = 610, kTestedY = 3;

// Where the texts of a period row start.
constexpr int kLabelX = 10;
constexpr int kCorLabelX = 280, kCorrelationX = 310, kBracketX = 370;
constexpr int kFactorLabelX = 130, kFactorX = 205;
constexpr int kFreqLabelX = 470, kFrequencyX = 510, kExpectedX = 570;
// 6 numbers of 44: the same for every number and period.
constexpr const char* kExpectedFrequency = "{13.64%}";

// The time scale under the chart, a 3-pixel tick hanging from y = 368 in every draw's column, and above it
// the marks of the tested number's draws standing on y = 365; both drawn from the oldest draw on.
constexpr int kTickLength = 3;
// The ticks and the marks share first column and pitch with DrawX, so a mark stands right above
// its draw's tick; a change to DrawX's factor of 3 must be made in both rows too.
constexpr shell::BarRow kTimeRow = shell::RowAt(1, data::kRingSlots, DrawX(1), 3, 368, shell::BarGrowth::Down);
constexpr shell::BarRow kMarkRow = shell::RowAt(1, data::kRingSlots, DrawX(1), 3, 365);
constexpr shell::BarStyle kTickStyle{.color = kDarkBlue, .width = 2, .order = shell::BarOrder::LeftToRight};
// Without stubs, a draw that missed the number leaves its column empty.
constexpr shell::BarStyle kMarkStyle{
    .color = kPurple, .width = 2, .order = shell::BarOrder::LeftToRight, .stubs = false};

void PutWhole(platform::HDC dc, const FixedText& t) {
  std::string text = t.text;
  shell::PutText(dc, t.x, t.y, text, int(text.size()));
}

}  // namespace

RegressionLine RegressionLineOf(const analysis::RegressionFit& fit, int period) {
  RegressionLine line;
  // Both ends are cut to whole pixels before they are subtracted, so 4.9 and 6.1 pixels give d = 6
  // - 4 = 2, not 1.
  line.y0 = int(std::trunc(kHitPixels * fit.yHat0));
  line.yn = int(std::trunc(kHitPixels * fit.yHatN));
  line.d = line.yn - line.y0;
  const int base = LineBaseY(period);
  // The right end stays on the base and the left end moves by d, so the line shows the trend but
  // not the level. Screen y grows downwards: with d = 2 in period 1 it runs from y = 299 up to
  // 297. The period must be 1..5, as it indexes PeriodFirstRow.
  line.lineStart = {DrawX(analysis::PeriodFirstRow[std::size_t(period)]), base + line.d};
  line.lineEnd = {kLineRightX, base};
  return line;
}

RegressionAnalyzerWindow::RegressionAnalyzerWindow(shell::Shell& shell, shell::AnalyzerWindow* parent,
                                                   std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::RegressionAnalyzer) {
  // No period is set and there are no period buttons, since all five periods are on the screen
  // together.
  AddButton(shell::kCmdNumberDown, "Number DOWN", 7, 395, 208, 40);
  AddButton(shell::kCmdNumberUp, "Number UP", 215, 395, 208, 40);
  AddButton(shell::kCmdExit, "Exit", 423, 395, 209, 40);
}

void RegressionAnalyzerWindow::Paint(platform::HDC dc, const platform::Rect&) {
  const int tested = GetState().TestedNumber;
  platform::SetBkColor(dc, kLightGrey);
  shell::DrawPanel(dc, 1, 1, 637, 439, 3, kRed);

  platform::SetTextColor(dc, kDarkRed);
  PutWhole(dc, kChartTitle);
  platform::SetTextColor(dc, kDarkBlue);
  for (const FixedText& t : kCaptions) PutWhole(dc, t);

  shell::DrawEvenBars(dc, kTimeRow, kTickLength, kTickStyle);

  platform::SetTextColor(dc, kYellow);
  shell::PutText(dc, kTestedX, kTestedY, shell::NumberText(tested, 2), 2);

  // Covers all 208 rows, so the marks and the five fits rest on the same data.
  const analysis::Hits hit = analysis::HitsOf(GetState().history, tested);
  // One entry more than there are draws, so that row k of the table is index k; entry 0 is not
  // filled.
  std::array<shell::ChartBar, data::kRingSlots + 1> bars{};
  for (int k = 1; k <= data::kRingSlots; ++k)
    bars[std::size_t(k)] = kMarkRow.Place(k, hit[std::size_t(k)] ? kHitPixels : 0, false);
  shell::DrawBars(dc, kMarkRow, bars, kMarkStyle);

  // Runs after the marks, so the lines lie on top of them, and where lines cross, the shorter
  // period covers the longer.
  for (int p = 1; p <= 5; ++p) {
    const PeriodRowStyle& style = kPeriodRows[std::size_t(p)];
    const int y = RowY(p);
    const analysis::RegressionRow row = analysis::RegressionRowOf(hit, p);
    const RegressionLine line = RegressionLineOf(row.fit, p);
    std::string label = style.label;
    platform::SetTextColor(dc, style.color);
    shell::PutText(dc, kLabelX, y, label, int(label.size()));
    shell::PutText(dc, kCorLabelX, y, "Cor=", 4);
    // The row's texts start at fixed x positions and are written with fixed lengths, so the
    // columns line up over all five periods.
    shell::PutText(dc, kCorrelationX, y, row.correlation, analysis::kCorrelationChars);
    shell::PutText(dc, kBracketX, y, row.bracket, analysis::kBracketChars);
    shell::PutText(dc, kFactorLabelX, y, "Reg.Factor=", 11);
    shell::PutText(dc, kFactorX, y, row.factor, analysis::kFactorChars);
    shell::PutText(dc, kFreqLabelX, y, "Freq=", 5);
    shell::PutText(dc, kFrequencyX, y, row.frequency, analysis::kFrequencyChars);
    shell::PutText(dc, kExpectedX, y, kExpectedFrequency, 8);
    shell::DrawLine(dc, line.lineStart.x, line.lineStart.y, line.lineEnd.x, line.lineEnd.y, PS_SOLID, 3, style.color);
  }
}

}  // namespace analyses
