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
using platform::PS_DOT;
using platform::PS_SOLID;

// The fixed rating axis: levels 0..10, 33 pixels apart.
constexpr int kLevelPixels = analysis::kOverdueLevelPixels;
constexpr int kLevelTextX = 18;
constexpr int kGuideLeft = 45;

}  // namespace

OverdueChartWindow::OverdueChartWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::OverdueChart) {
  state().TimePeriod = 1;
  AddButton(shell::kCmdExit, "Exit", 7, 395, 625, 40);
}

void OverdueChartWindow::Paint(platform::HDC dc, const platform::Rect&) {
  platform::SetBkColor(dc, kLightGrey);
  shell::DrawChartFrame(dc);

  platform::SetTextColor(dc, kYellow);
  shell::DrawNumberLabels(dc);

  shell::DrawChartAxis(dc);

  const analysis::OverduePicture p = analysis::OverduePictureOf(state().history);

  platform::SetTextColor(dc, kDarkBlue);
  for (int k = 0; k <= 10; ++k) {
    const int y = kLevelPixels * k;
    if (k >= 1) shell::DrawLine(dc, 36, 355 - y, 39, 355 - y, PS_SOLID, 1, kBlue);
    shell::PutText(dc, kLevelTextX, 347 - y, shell::NumberText(k, 2), 2);
  }

  // Right to left, so that bars drawn later cover the guides of the bars to their right.
  for (int n = 44; n >= 1; --n) {
    const int h = p.height[std::size_t(n)];
    const int x = shell::BarX(n);
    const int top = shell::BarTop(h);
    shell::DrawLine(dc, x, 355, x, top, PS_SOLID, 3, kDarkRed);
    if (top < 355) shell::DrawLine(dc, kGuideLeft, top - 1, x, top - 1, PS_DOT, 1, kMagenta);
  }
}

}  // namespace analyses
