/*
 * Counts how often each number was drawn in the chosen period and draws the counts as bars above
 * the lowest one. Paint reads the period and the history from the shared state and rebuilds the
 * whole picture each time, so nothing is cached between paints. FrequencyPictureOf goes from
 * counts to range to scale, and both the ticks and the bars are derived from that one scale. The
 * titles, the button row and BarOf also serve the conjunction screen.
 */
#include "analyses/frequency_analyzer.h"

#include <cmath>
#include <memory>

#include "platform/gdi/gdi.h"
#include "shell/buttons.h"
#include "shell/chart_kit.h"
#include "shell/ids.h"
#include "shell/palette.h"
#include "shell/primitives.h"
#include "shell/text.h"

namespace analyses {
namespace {

using namespace shell::palette;
using shell::ScaleTick;

// Entry 0 is a filler so that a period 1..5 is its own index.
constexpr std::array<std::string_view, 6> kPeriodTitles{"",
                                                        "Past 2 Years - 208 Draws",
                                                        "Past Year - 104 Draws",
                                                        "Past 6 Months - 52 Draws",
                                                        "Past 3 Months - 26 Draws",
                                                        "Past 6 Weeks - 12 Draws"};

// The buttons touch: five of 104 pixels run from x = 7 to 527, and Exit is one pixel wider to end
// the row at 632.
constexpr shell::ButtonDef kPeriodButtons[] = {
    {shell::kCmdPeriodButtonFirst, "2 Years", 7, 395, 104, 40},
    {shell::kCmdPeriodButtonFirst + 1, "1 Year", 111, 395, 104, 40},
    {shell::kCmdPeriodButtonFirst + 2, "6 Months", 215, 395, 104, 40},
    {shell::kCmdPeriodButtonFirst + 3, "3 Months", 319, 395, 104, 40},
    {shell::kCmdPeriodButtonLast, "6 Weeks", 423, 395, 104, 40},
    {shell::kCmdExit, "Exit", 527, 395, 105, 40},
};

// The frequency scale: the tallest bar is at most 331 pixels; ticks run while below 350 and are drawn
// while below 335.
constexpr int kFullHeight = 331;
// Both limits lie above kFullHeight, so the tick level with the tallest possible bar, at 331, is
// still drawn.
constexpr int kTickLoopLimit = 350;
constexpr int kTickDrawLimit = 335;
constexpr int kTitleX = 450, kTitleY = 5;

}  // namespace

std::string_view PeriodTitle(int period) {
  if (period < 1 || period > 5) return {};
  return kPeriodTitles[std::size_t(period)];
}

void AddPeriodButtons(shell::AnalyzerWindow& window) { shell::AddButtons(window, kPeriodButtons); }

// The lowest count has height 0 and no guide. With a lowest count of 5 and a scale of 20, a count
// of 8 gives 60 pixels.
shell::ChartBar BarOf(int n, int count, const analysis::CountRange& range, const analysis::PeriodScale& scale) {
  return shell::BarAt(n, (count - range.minCount) * scale.scale, count != range.minCount);
}

std::vector<ScaleTick> FrequencyTicks(int minCount, const analysis::PeriodScale& scale) {
  std::vector<ScaleTick> ticks;
  double height = 0;
  for (int k = 1;; ++k) {
    // The sum keeps its fraction and is cut only for y, so rounding does not build up: a scale of
    // 2.5 gives 2, 5, 7, 10. The scale must be above 0, as the growing height is what ends the
    // loop.
    height += scale.scale;
    int y = int(std::trunc(height));
    if (y >= kTickLoopLimit) break;
    if (y >= kTickDrawLimit) continue;
    int value = minCount + k;
    ticks.push_back({y, value, value % scale.labelStep == 0});
  }
  return ticks;
}

FrequencyPicture FrequencyPictureOf(const data::DrawHistory& history, int period) {
  FrequencyPicture p;
  p.count = analysis::CountPeriod(history, period);
  p.range = analysis::RangeOf(p.count);
  p.scale = analysis::ScaleOf(p.range, kFullHeight);
  // Tick k stands for minCount + k at height k × scale, the height BarOf gives to the same count,
  // so bars can be read against the ticks.
  p.ticks = FrequencyTicks(p.range.minCount, p.scale);
  for (int n = 1; n <= analysis::kPoolSize; ++n)
    p.bars[std::size_t(n)] = BarOf(n, p.count[std::size_t(n)], p.range, p.scale);
  return p;
}

FrequencyAnalyzerWindow::FrequencyAnalyzerWindow(shell::Shell& shell, shell::AnalyzerWindow* parent,
                                                 std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::FrequencyAnalyzer) {
  GetState().TimePeriod = 1;
  AddPeriodButtons(*this);
}

void FrequencyAnalyzerWindow::Paint(platform::HDC dc, const platform::Rect&) {
  const int period = GetState().TimePeriod;
  platform::SetBkColor(dc, kLightGrey);
  shell::DrawChartFrame(dc);

  platform::SetTextColor(dc, kYellow);
  shell::DrawNumberLabels(dc);

  shell::DrawChartAxis(dc);

  platform::SetTextColor(dc, kDarkRed);
  std::string title(PeriodTitle(period));
  if (!title.empty()) shell::PutText(dc, kTitleX, kTitleY, title, int(title.size()));

  const FrequencyPicture p = FrequencyPictureOf(GetState().history, period);

  platform::SetTextColor(dc, kDarkBlue);
  shell::DrawScale(dc, p.ticks, p.range.minCount, shell::kFrameScale);
  shell::DrawBars(dc, shell::kNumberRow, p.bars, {.color = kPurple, .guideLeft = shell::kFrameGuideLeft});
}

}  // namespace analyses
