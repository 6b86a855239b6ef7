#pragma once
// Frequency Analyzer (ViewState 1): how many times each number was drawn in one of five recent periods,
// as a bar chart whose scale starts at the lowest count. Also what the Conjunction Analyzer shares with it:
// the periods and their titles, the period buttons, the count range and the whole-pixel scale.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/draw_history.h"
#include "shell/analyzer_window.h"
#include "shell/chart_kit.h"

namespace analyses {

// Counters indexed by number 0..44; a record of zeros lands in entry 0, which no chart shows.
using NumberCounts = std::array<std::int16_t, 45>;

// The title of a period 1..5 on the Frequency and Conjunction screens; empty for any other value.
std::string_view PeriodTitle(int period);

// The button row of the Frequency and Conjunction screens: "2 Years" .. "6 Weeks" (kCmdPeriodButtonFirst ..
// kCmdPeriodButtonLast) and "Exit".
void AddPeriodButtons(shell::AnalyzerWindow& window);

// How many times each number was drawn in WorkingTable rows PeriodFirstRow[period]..208.
NumberCounts CountPeriod(const data::DrawHistory& history, int period);

// The lowest and highest count among numbers 1..44 except skip (0: none). The highest is at least 1.
struct CountRange {
  int minCount = 0;
  int maxCount = 0;
};
CountRange RangeOf(const NumberCounts& count, int skip = 0);

// The scale of the recent-period charts, in whole pixels per count unit, and the value step between
// labelled ticks, for a chart fullHeight pixels tall: scale = trunc(fullHeight / (max - min)), at least 1;
// labelStep = trunc(16 / scale) + 1. When every count is the same (max == min) the span is taken as 1, so
// every bar is a stub and the scale is the chart's full height.
struct PeriodScale {
  int scale = 1;
  int labelStep = 1;
};
PeriodScale ScaleOf(const CountRange& range, int fullHeight);

// Number n's bar for its count: a guide when the count is above the lowest.
shell::ChartBar BarOf(int n, int count, const CountRange& range, const PeriodScale& scale);

// Everything the Frequency Analyzer draws for a period.
struct FrequencyPicture {
  NumberCounts count{};
  CountRange range;
  PeriodScale scale;
  std::vector<shell::ScaleTick> ticks;  // only those that are drawn, lowest first
  shell::ChartBars bars{};
};
// The ticks of the frequency scale: heights k × scale for k = 1, 2, … while below 350, drawn while below
// 335, labelled when minCount + k is a multiple of labelStep.
std::vector<shell::ScaleTick> FrequencyTicks(int minCount, const PeriodScale& scale);
FrequencyPicture FrequencyPictureOf(const data::DrawHistory& history, int period);

class FrequencyAnalyzerWindow : public shell::AnalyzerWindow {
 public:
  FrequencyAnalyzerWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);
  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;
};

}  // namespace analyses
