#pragma once
// The bar charts' drawing: a row of bars of any count and pitch growing up or down from a foot line, the
// labels under them from a label function, a vertical scale of ticks and values, and the chart frame and
// axes the number charts share. A chart computes its own bar heights and ticks (or takes them from a
// linear scale here); this only places and draws them, always in the same order of calls.
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi.h"
#include "shell/palette.h"

namespace shell {

// In the chart frame, bars stand on y = 355; the horizontal axis runs just below, at y = 357.
inline constexpr int kBarFoot = 355;

enum class BarGrowth { Up, Down };

// One bar placed on its row: its x, the far end of its line and whether a dotted guide runs from the
// vertical axis to that end.
struct ChartBar {
  int x = 0;
  int top = kBarFoot + 1;
  bool guide = false;
};

// Where the bars of a chart stand: bars first .. first + count - 1 from left to right, pitch pixels apart,
// each a line from the foot that grows up or down. An empty bar's far end lies one pixel on the other side
// of the foot (a one-pixel stub). A bar's label starts labelDx pixels right of it at labelY; with a
// labelLineStep it is written one character a line, the lines that far apart, otherwise on one line.
struct BarRow {
  int first = 0;
  int count = 0;
  int leftX = 0;  // the x of bar first
  int pitch = 1;
  int foot = kBarFoot;
  BarGrowth growth = BarGrowth::Up;
  int labelDx = 0;
  int labelY = 0;
  int labelLineStep = 0;

  constexpr int Last() const { return first + count - 1; }
  constexpr int X(int i) const { return leftX + pitch * (i - first); }
  // The far end of a bar height pixels long.
  constexpr int Top(int height) const {
    const int direction = growth == BarGrowth::Up ? -1 : 1;
    return height == 0 ? foot - direction : foot + direction * height;
  }
  constexpr ChartBar Place(int i, int height, bool guide) const { return {X(i), Top(height), guide}; }
  // Whether a placed bar is empty: its far end lies on the other side of the foot.
  constexpr bool IsEmpty(const ChartBar& bar) const {
    return growth == BarGrowth::Up ? bar.top > foot : bar.top < foot;
  }
};

// Bars first .. first + count - 1 at x = leftX, leftX + pitch, …, growing from foot, without labels.
constexpr BarRow RowAt(int first, int count, int leftX, int pitch, int foot, BarGrowth growth = BarGrowth::Up) {
  return {.first = first, .count = count, .leftX = leftX, .pitch = pitch, .foot = foot, .growth = growth};
}
// A row of bars in the chart frame: the first bar at x = 57, labels 4 pixels to the left of their bars from
// y = 363, one character a line, 13 pixels apart (two lines for numbers up to 99).
constexpr BarRow FrameRow(int first, int count, int pitch) {
  BarRow row = RowAt(first, count, 57, pitch, kBarFoot);
  row.labelDx = -4;
  row.labelY = 363;
  row.labelLineStep = 13;
  return row;
}
// The numbers 1..44 in 13-pixel columns: number n's bar at x = 13n + 44, its label at 13n + 40.
inline constexpr BarRow kNumberRow = FrameRow(1, 44, 13);

// Number n's bar of height h pixels, and the far end of such a bar.
constexpr ChartBar BarAt(int n, int h, bool guide) { return kNumberRow.Place(n, h, guide); }
constexpr int BarTop(int h) { return kNumberRow.Top(h); }
// The bars of a number chart, entries 1..44.
using ChartBars = std::array<ChartBar, 45>;

// The light-grey chart area framed in red, and the horizontal axis under the bars.
void DrawChartFrame(platform::HDC dc);
// The vertical axis at x = 40.
void DrawChartAxis(platform::HDC dc);

// The text written under bar i.
using BarLabelText = std::function<std::string(int)>;
// Writes text as bar i's label in the current text colour; one PutText a line.
void DrawBarLabel(platform::HDC dc, const BarRow& row, int i, std::string_view text);
// Every bar's label from left to right.
void DrawBarLabels(platform::HDC dc, const BarRow& row, const BarLabelText& label);
// A number's label: two characters, a blank for the tens below 10.
std::string NumberLabel(int n);
// Number n's label (1..44) on the number row: its tens digit at y = 363 above its units digit at 376.
void DrawNumberLabel(platform::HDC dc, int n);
void DrawNumberLabels(platform::HDC dc);

// A tick of the vertical scale, height pixels above the foot, for the value. A labelled tick is long and
// has its value written beside it; a tick without a mark is only its value.
struct ScaleTick {
  int height = 0;
  int value = 0;
  bool labelled = false;
  bool mark = true;
};

// Where a chart writes its scale.
struct ScaleLayout {
  int textX = 0, digits = 0;                       // the values' x and width in characters
  int footY = 0;                                   // the foot label's y
  int longLeft = 0, shortLeft = 0, tickRight = 0;  // long (labelled) and short ticks end at tickRight
  int foot = kBarFoot;                             // the height-0 line
  int textRise = 8;                                // a value's text stands this far above its tick
  platform::Color tickColor = palette::kPurple;
  bool textFirst = true;  // a labelled tick writes its value before its mark (otherwise after it)
};
// The scale beside the chart frame's vertical axis: three-digit values at x = 8 (the foot's at y = 350),
// long ticks from x = 35 and short ones from 37 up to the axis.
inline constexpr ScaleLayout kFrameScale{
    .textX = 8, .digits = 3, .footY = 350, .longLeft = 35, .shortLeft = 37, .tickRight = 39};
// Guides in the chart frame start just right of the vertical axis.
inline constexpr int kFrameGuideLeft = 41;

// The ticks in the given order, each labelled one with its value in the current text colour, then the
// foot label footValue, if any, at the layout's footY.
void DrawScale(platform::HDC dc, const std::vector<ScaleTick>& ticks, std::optional<int> footValue,
               const ScaleLayout& layout);

// How a chart's bars look. Guides are dotted lines from guideLeft to the far end of a bar (guideRise
// pixels beyond it).
enum class BarOrder { RightToLeft, LeftToRight };
struct BarStyle {
  platform::Color color;
  int width = 3;
  int guideLeft = 0;
  int guideRise = 0;
  platform::Color guideColor = palette::kMagenta;
  // Drawn right to left, every guide lies under the bars to its left, which cover it where they cross.
  BarOrder order = BarOrder::RightToLeft;
  bool stubs = true;  // empty bars are drawn as their one-pixel stub; otherwise left out
};

// The row's bars, bars[i] for bar i (indices past the end of bars are not drawn), each followed by its
// guide, leaving out bar skip.
void DrawBars(platform::HDC dc, const BarRow& row, std::span<const ChartBar> bars, const BarStyle& style,
              std::optional<int> skip = std::nullopt);

// Every bar of the row at one height, without guides (a time scale's ticks, say).
void DrawEvenBars(platform::HDC dc, const BarRow& row, int height, const BarStyle& style);

// A scale from 0 at the foot to maxValue at fullHeight pixels.
struct LinearScale {
  int maxValue = 0;
  int fullHeight = 0;
};
// The height of a bar of value: value × fullHeight / maxValue in whole pixels (truncated), held to
// 0..fullHeight so that a value over the scale stands at its top. A scale with no positive maximum has
// no height to share, and every bar is empty.
int HeightOf(const LinearScale& scale, int value);
// The foot's value 0 (no mark, labelled), then a tick every step up to maxValue, labelled when its value
// is a multiple of labelEvery. No ticks above the foot when maxValue or step is not positive.
std::vector<ScaleTick> LinearTicks(const LinearScale& scale, int step, int labelEvery);

// Everything a bar chart of values on a linear scale needs.
struct BarChart {
  BarRow row;
  BarStyle style;
  LinearScale scale;
  int tickStep = 1;
  int labelEvery = 1;
  ScaleLayout scaleLayout;
  BarLabelText label;
};
// The labels, the scale and the bars of values[i] for bar i, each non-empty bar with its guide; texts in
// the current text colour.
void DrawBarChart(platform::HDC dc, const BarChart& chart, std::span<const int> values);

}  // namespace shell
