#include "shell/chart_kit.h"

#include <string>

#include "shell/palette.h"
#include "shell/primitives.h"
#include "shell/text.h"

namespace shell {
namespace {

using platform::PS_DOT;
using platform::PS_SOLID;

constexpr int kFrameLeft = 1, kFrameTop = 1, kFrameRight = 637, kFrameBottom = 439, kFrameWidth = 3;
constexpr int kAxisLeft = 38, kAxisRight = 630, kAxisY = 357;
constexpr int kAxisX = 40, kAxisTop = 5, kAxisBottom = 356;
constexpr int kAxisWidth = 3;
constexpr int kLabelTensY = 363, kLabelUnitsY = 376;
// A scale value's text sits 8 pixels above its tick.
constexpr int kScaleTextRise = 8;
constexpr int kBarWidth = 3;

}  // namespace

void DrawChartFrame(platform::HDC dc) {
  DrawPanel(dc, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, kFrameWidth, palette::kRed);
  DrawLine(dc, kAxisLeft, kAxisY, kAxisRight, kAxisY, PS_SOLID, kAxisWidth, palette::kDarkGreen);
}

void DrawChartAxis(platform::HDC dc) {
  DrawLine(dc, kAxisX, kAxisTop, kAxisX, kAxisBottom, PS_SOLID, kAxisWidth, palette::kDarkGreen);
}

void DrawNumberLabel(platform::HDC dc, int n) {
  const std::string text = NumberText(n, 2);
  PutText(dc, LabelX(n), kLabelTensY, text.substr(0, 1), 1);
  PutText(dc, LabelX(n), kLabelUnitsY, text.substr(1, 1), 1);
}

void DrawNumberLabels(platform::HDC dc) {
  for (int n = 1; n <= 44; ++n) DrawNumberLabel(dc, n);
}

void DrawScale(platform::HDC dc, const std::vector<ScaleTick>& ticks, int footValue, const ScaleLayout& layout) {
  for (const ScaleTick& t : ticks) {
    const int y = kBarFoot - t.height;
    if (t.labelled) PutText(dc, layout.textX, y - kScaleTextRise, NumberText(t.value, layout.digits), layout.digits);
    const int left = t.labelled ? layout.longLeft : layout.shortLeft;
    DrawLine(dc, left, y, layout.tickRight, y, PS_SOLID, 1, palette::kPurple);
  }
  PutText(dc, layout.textX, layout.footY, NumberText(footValue, layout.digits), layout.digits);
}

void DrawBars(platform::HDC dc, const ChartBars& bars, platform::Color color, int guideLeft, int skip) {
  for (int n = 44; n >= 1; --n) {
    if (n == skip) continue;
    const ChartBar& b = bars[std::size_t(n)];
    DrawLine(dc, b.x, kBarFoot, b.x, b.top, PS_SOLID, kBarWidth, color);
    if (b.guide) DrawLine(dc, guideLeft, b.top, b.x, b.top, PS_DOT, 1, palette::kMagenta);
  }
}

}  // namespace shell
