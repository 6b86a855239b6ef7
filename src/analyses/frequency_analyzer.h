#pragma once
// Frequency Analyzer (ViewState 1): how many times each number was drawn in one of five recent periods,
// as a bar chart whose scale starts at the lowest count. Also the bar-chart helpers that the Conjunction
// Analyzer and the 'OVERDUE' chart share with it: the number labels, the period titles, the bar tops.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/draw_history.h"
#include "shell/analyzer_window.h"

namespace analyses {

// Counters indexed by number 0..44; a record of zeros lands in entry 0, which no chart shows.
using NumberCounts = std::array<std::int16_t, 45>;

// The title of a period 1..5 on the Frequency and Conjunction screens; empty for any other value.
std::string_view PeriodTitle(int period);

// Number n's column on the bar charts: its labels at x = 13n + 40, its bar at x = 13n + 44.
constexpr int LabelX(int n) { return 13 * n + 40; }
constexpr int BarX(int n) { return 13 * n + 44; }
// A bar of height h pixels stands on y = 355; an empty bar is a one-pixel stub down to 356.
constexpr int BarTop(int h) { return h == 0 ? 356 : 355 - h; }
// Writes number n (1..44) as its tens digit (a blank below 10) at y = 363 above its units digit at 376,
// in the current text colour.
void DrawNumberLabel(platform::HDC dc, int n);

// The button row of the Frequency and Conjunction screens: "2 Years" .. "6 Weeks" (717..721) and "Exit".
void AddPeriodButtons(shell::AnalyzerWindow& window);

// How many times each number was drawn in WorkingTable rows PeriodFirstRow[period]..208.
NumberCounts CountPeriod(const data::DrawHistory& history, int period);

// The lowest and highest count among numbers 1..44 except skip (0: none). The highest is at least 1.
struct CountRange {
  int minCount = 0;
  int maxCount = 0;
};
CountRange RangeOf(const NumberCounts& count, int skip = 0);

// Pixels per count unit and the value step between labelled ticks, for a chart fullHeight pixels tall:
// scale = trunc(fullHeight / (max - min)), at least 1; labelStep = trunc(16 / scale) + 1. When every
// count is the same (max == min) the span is taken as 1, so every bar is a stub and the scale is the
// chart's full height.
struct ChartScale {
  int scale = 1;
  int labelStep = 1;
};
ChartScale ScaleOf(const CountRange& range, int fullHeight);

// One bar: its x, its top and whether a dotted guide runs from the axis to its top.
struct CountBar {
  int x = 0;
  int top = 356;
  bool guide = false;
};
CountBar BarOf(int n, int count, const CountRange& range, const ChartScale& scale);

// A tick of the vertical scale, height pixels above the foot (y = 355 - height), for the value.
struct ScaleTick {
  int height = 0;
  int value = 0;
  bool labelled = false;  // a long tick with the value written beside it
};

// Everything the Frequency Analyzer draws for a period.
struct FrequencyPicture {
  NumberCounts count{};
  CountRange range;
  ChartScale scale;
  std::vector<ScaleTick> ticks;     // only those that are drawn, lowest first
  std::array<CountBar, 45> bars{};  // entries 1..44
};
// The ticks of the frequency scale: heights k × scale for k = 1, 2, … while below 350, drawn while below
// 335, labelled when minCount + k is a multiple of labelStep.
std::vector<ScaleTick> FrequencyTicks(int minCount, const ChartScale& scale);
FrequencyPicture FrequencyPictureOf(const data::DrawHistory& history, int period);

class FrequencyAnalyzerWindow : public shell::AnalyzerWindow {
 public:
  FrequencyAnalyzerWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);
  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;
};

}  // namespace analyses
