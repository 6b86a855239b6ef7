#pragma once
// What the bar charts of numbers 1..44 share: the frame and the two axes, the number labels under the
// bars, the vertical scale's ticks and labels, and the bars with their dotted guides. Each chart computes
// its own scale and ticks; this only draws them.
#include <array>
#include <vector>

#include "platform/gdi/gdi.h"

namespace shell {

// Bars stand on y = 355; the horizontal axis runs just below, at y = 357.
inline constexpr int kBarFoot = 355;

// Number n's column: its labels at x = 13n + 40, its bar at x = 13n + 44.
constexpr int LabelX(int n) { return 13 * n + 40; }
constexpr int BarX(int n) { return 13 * n + 44; }
// A bar of height h pixels stands on the foot; an empty bar is a one-pixel stub down to 356.
constexpr int BarTop(int h) { return h == 0 ? kBarFoot + 1 : kBarFoot - h; }

// The light-grey chart area framed in red, and the horizontal axis under the bars.
void DrawChartFrame(platform::HDC dc);
// The vertical axis at x = 40.
void DrawChartAxis(platform::HDC dc);
// Writes number n (1..44) as its tens digit (a blank below 10) at y = 363 above its units digit at 376,
// in the current text colour.
void DrawNumberLabel(platform::HDC dc, int n);
// All 44 labels in the current text colour.
void DrawNumberLabels(platform::HDC dc);

// A tick of the vertical scale, height pixels above the foot (y = 355 - height), for the value.
struct ScaleTick {
  int height = 0;
  int value = 0;
  bool labelled = false;  // a long tick with the value written beside it
};

// Where a chart writes its scale.
struct ScaleLayout {
  int textX = 0, digits = 0;                       // the values' x and width in characters
  int footY = 0;                                   // the foot label's y
  int longLeft = 0, shortLeft = 0, tickRight = 0;  // long (labelled) and short ticks end at tickRight
};
// The ticks, lowest first, in purple, each labelled one with its value in the current text colour,
// then the foot label: footValue.
void DrawScale(platform::HDC dc, const std::vector<ScaleTick>& ticks, int footValue, const ScaleLayout& layout);

// One bar: its x, its top and whether a dotted guide runs from the vertical axis to its top.
struct ChartBar {
  int x = 0;
  int top = kBarFoot + 1;
  bool guide = false;
};
// Number n's bar of height h pixels.
constexpr ChartBar BarAt(int n, int h, bool guide) { return {BarX(n), BarTop(h), guide}; }
using ChartBars = std::array<ChartBar, 45>;  // entries 1..44

// The bars from 44 down to 1 in color, skipping number skip (0: none), each with its magenta guide
// from guideLeft; so every guide lies under the bars to its left, which cover it where they cross.
void DrawBars(platform::HDC dc, const ChartBars& bars, platform::Color color, int guideLeft, int skip = 0);

}  // namespace shell
