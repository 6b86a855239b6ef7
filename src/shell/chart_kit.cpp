/*
 * Turns bar heights and scale values into line and text calls on a device context. One BarRow
 * gives the x of both the bars and their labels, which keeps them aligned. DrawBarChart runs the
 * whole path: labels, then the ticks from LinearTicks, then heights from HeightOf, placed on the
 * row and drawn by DrawBars. A chart with its own heights can call the same steps directly. No
 * state is kept between calls, and later drawing covers earlier drawing, so the order of calls
 * decides what stays visible.
 */
#include "shell/chart_kit.h"

#include <algorithm>
#include <cstddef>
#include <string>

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

void DrawOneBar(platform::HDC dc, const BarRow& row, const ChartBar& bar, const BarStyle& style) {
  // Leaving here also drops the guide of an empty bar.
  if (!style.stubs && row.IsEmpty(bar)) return;
  DrawLine(dc, bar.x, row.foot, bar.x, bar.top, PS_SOLID, style.width, style.color);
  if (!bar.guide) return;
  // The guide is moved away from the foot, in the direction of growth: an upward bar ending at y =
  // 300 with a rise of 2 has its guide at 298.
  const int y = row.growth == BarGrowth::Up ? bar.top - style.guideRise : bar.top + style.guideRise;
  DrawLine(dc, style.guideLeft, y, bar.x, y, PS_DOT, 1, style.guideColor);
}

}  // namespace

void DrawChartFrame(platform::HDC dc) {
  DrawPanel(dc, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, kFrameWidth, palette::kRed);
  DrawLine(dc, kAxisLeft, kAxisY, kAxisRight, kAxisY, PS_SOLID, kAxisWidth, palette::kDarkGreen);
}

void DrawChartAxis(platform::HDC dc) {
  DrawLine(dc, kAxisX, kAxisTop, kAxisX, kAxisBottom, PS_SOLID, kAxisWidth, palette::kDarkGreen);
}

void DrawBarLabel(platform::HDC dc, const BarRow& row, int i, std::string_view text) {
  const int x = row.X(i) + row.labelDx;
  if (row.labelLineStep == 0) {
    PutText(dc, x, row.labelY, std::string(text));
    return;
  }
  // For number 10 on the number row, x is 174 - 4 = 170, with "1" at y = 363 and "0" at 376.
  for (std::size_t k = 0; k < text.size(); ++k)
    PutText(dc, x, row.labelY + int(k) * row.labelLineStep, std::string(text.substr(k, 1)), 1);
}

void DrawBarLabels(platform::HDC dc, const BarRow& row, const BarLabelText& label) {
  for (int i = row.first; i <= row.Last(); ++i) DrawBarLabel(dc, row, i, label(i));
}

std::string NumberLabel(int n) { return NumberText(n, 2); }

void DrawNumberLabel(platform::HDC dc, int n) { DrawBarLabel(dc, kNumberRow, n, NumberLabel(n)); }

void DrawNumberLabels(platform::HDC dc) { DrawBarLabels(dc, kNumberRow, NumberLabel); }

void DrawScale(platform::HDC dc, const std::vector<ScaleTick>& ticks, std::optional<int> footValue,
               const ScaleLayout& layout) {
  for (const ScaleTick& t : ticks) {
    const int y = layout.foot - t.height;
    // With the frame scale, a tick 100 pixels high lies at y = 255 and its text at 247.
    const auto text = [&] {
      if (t.labelled) PutText(dc, layout.textX, y - layout.textRise, NumberText(t.value, layout.digits), layout.digits);
    };
    const auto mark = [&] {
      const int left = t.labelled ? layout.longLeft : layout.shortLeft;
      if (t.mark) DrawLine(dc, left, y, layout.tickRight, y, PS_SOLID, 1, layout.tickColor);
    };
    if (layout.textFirst) {
      text();
      mark();
    } else {
      mark();
      text();
    }
  }
  if (footValue) PutText(dc, layout.textX, layout.footY, NumberText(*footValue, layout.digits), layout.digits);
}

void DrawBars(platform::HDC dc, const BarRow& row, std::span<const ChartBar> bars, const BarStyle& style,
              std::optional<int> skip) {
  const auto draw = [&](int i) {
    // An absent skip equals no index, so every bar is then drawn. The bounds check lets a row be
    // longer than the bars supplied.
    if (i == skip || i < 0 || std::size_t(i) >= bars.size()) return;
    DrawOneBar(dc, row, bars[std::size_t(i)], style);
  };
  if (style.order == BarOrder::RightToLeft)
    for (int i = row.Last(); i >= row.first; --i) draw(i);
  else
    for (int i = row.first; i <= row.Last(); ++i) draw(i);
}

void DrawEvenBars(platform::HDC dc, const BarRow& row, int height, const BarStyle& style) {
  // A negative first bar suppresses the whole row here, whereas DrawBars leaves out only the
  // negative indices.
  if (row.count <= 0 || row.first < 0) return;
  // Even bars have no guides, so one pen draws them all.
  LineRun lines(dc, PS_SOLID, style.width, style.color);
  const auto draw = [&](int i) {
    const ChartBar bar = row.Place(i, height, false);
    if (style.stubs || !row.IsEmpty(bar)) lines.Draw(bar.x, row.foot, bar.x, bar.top);
  };
  if (style.order == BarOrder::RightToLeft)
    for (int i = row.Last(); i >= row.first; --i) draw(i);
  else
    for (int i = row.first; i <= row.Last(); ++i) draw(i);
}

int HeightOf(const LinearScale& scale, int value) {
  if (scale.maxValue <= 0 || scale.fullHeight <= 0 || value <= 0) return 0;
  // Handling the top of the scale first means the division below only sees values under the
  // maximum, so its result cannot exceed fullHeight.
  if (value >= scale.maxValue) return scale.fullHeight;
  // The product is formed in long long because it can exceed an int. With a maximum of 50 over 340
  // pixels, 7 gives 2380 / 50 = 47.
  return int((long long)value * scale.fullHeight / scale.maxValue);
}

std::vector<ScaleTick> LinearTicks(const LinearScale& scale, int step, int labelEvery) {
  std::vector<ScaleTick> ticks{{.height = 0, .value = 0, .labelled = true, .mark = false}};
  if (scale.maxValue <= 0 || step <= 0) return ticks;
  // A maximum of 25 with step 10 and labelEvery 20 gives a short tick at 10 and a labelled one at
  // 20, and none at 25. Testing labelEvery first avoids a remainder by zero.
  for (int v = step; v <= scale.maxValue; v += step)
    ticks.push_back({HeightOf(scale, v), v, labelEvery > 0 && v % labelEvery == 0});
  return ticks;
}

void DrawBarChart(platform::HDC dc, const BarChart& chart, std::span<const int> values) {
  DrawBarLabels(dc, chart.row, chart.label);
  // No foot value is passed, since the first linear tick already writes the 0.
  DrawScale(dc, LinearTicks(chart.scale, chart.tickStep, chart.labelEvery), std::nullopt, chart.scaleLayout);
  std::vector<ChartBar> bars(values.size());
  // Bar numbers index values directly, so a row starting at 1 leaves values[0] unused.
  for (int i = std::max(chart.row.first, 0); i <= chart.row.Last() && std::size_t(i) < values.size(); ++i) {
    const int height = HeightOf(chart.scale, values[std::size_t(i)]);
    // Zero and negative values both have height 0, so they become stubs without a guide.
    bars[std::size_t(i)] = chart.row.Place(i, height, height > 0);
  }
  DrawBars(dc, chart.row, bars, chart.style);
}

}  // namespace shell
