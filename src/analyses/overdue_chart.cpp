/*
 * Draws one bar for each number's overdue rating against a fixed axis of levels 0 to 10. Paint
 * takes the bar heights from OverduePictureOf on the shared history, so the window does no rating
 * itself and keeps nothing between paints.
 */
#include "analyses/overdue_chart.h"

#include <memory>

#include "analysis/overdue.h"
#include "platform/gdi/gdi.h"
#include "shell/chart_kit.h"
#include "shell/ids.h"
#include "shell/palette.h"
#include "shell/primitives.h"
#include "shell/text.h"

namespace analyses {
namespace {

using namespace shell::palette;

// The fixed rating axis: levels 0..10, each marked in blue before its value is written.
constexpr shell::LinearScale kLevels{.maxValue = 10, .fullHeight = 10 * analysis::kOverdueLevelPixels};
// longLeft and shortLeft are equal, so labelled and unlabelled ticks would have the same length.
constexpr shell::ScaleLayout kLevelLayout{
    .textX = 18, .digits = 2, .longLeft = 36, .shortLeft = 36, .tickRight = 39, .tickColor = kBlue, .textFirst = false};
// The guides run one pixel above their bars.
constexpr shell::BarStyle kBarStyle{.color = kDarkRed, .guideLeft = 45, .guideRise = 1};

}  // namespace

OverdueChartWindow::OverdueChartWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::OverdueChart) {
  GetState().TimePeriod = 1;
  AddButton(shell::kCmdExit, "Exit", 7, 395, 625, 40);
}

void OverdueChartWindow::Paint(platform::HDC dc, const platform::Rect&) {
  platform::SetBkColor(dc, kLightGrey);
  shell::DrawChartFrame(dc);

  platform::SetTextColor(dc, kYellow);
  shell::DrawNumberLabels(dc);

  shell::DrawChartAxis(dc);

  const analysis::OverduePicture p = analysis::OverduePictureOf(GetState().history);

  platform::SetTextColor(dc, kDarkBlue);
  // The other bar charts pass their lowest count as the foot value; here there is none to pass,
  // because the axis does not depend on the data.
  shell::DrawScale(dc, shell::LinearTicks(kLevels, 1, 1), std::nullopt, kLevelLayout);

  shell::ChartBars bars{};
  for (int n = 1; n <= 44; ++n) {
    // The height is used as it comes, without scaling; a height of 0 gets no guide.
    const int h = p.height[std::size_t(n)];
    bars[std::size_t(n)] = shell::BarAt(n, h, h > 0);
  }
  shell::DrawBars(dc, shell::kNumberRow, bars, kBarStyle);
}

}  // namespace analyses
