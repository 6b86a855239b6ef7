#pragma once
// Frequency Analyzer (ViewState 1): how many times each number was drawn in one of five recent periods,
// as a bar chart whose scale starts at the lowest count (analysis/period_counts.h counts them). Also what
// the Conjunction Analyzer shares with it: the period titles, the period buttons and the bars.
#include <string>
#include <string_view>
#include <vector>

#include "analysis/period_counts.h"
#include "data/draw_history.h"
#include "shell/analyzer_window.h"
#include "shell/chart_kit.h"

namespace analyses {

// The title of a period 1..5 on the Frequency and Conjunction screens; empty for any other value.
std::string_view PeriodTitle(int period);

// The button row of the Frequency and Conjunction screens: "2 Years" .. "6 Weeks" (kCmdPeriodButtonFirst ..
// kCmdPeriodButtonLast) and "Exit".
void AddPeriodButtons(shell::AnalyzerWindow& window);

// Number n's bar for its count: a guide when the count is above the lowest.
shell::ChartBar BarOf(int n, int count, const analysis::CountRange& range, const analysis::PeriodScale& scale);

// Everything the Frequency Analyzer draws for a period.
struct FrequencyPicture {
  analysis::NumberCounts count{};
  analysis::CountRange range;
  analysis::PeriodScale scale;
  std::vector<shell::ScaleTick> ticks;  // only those that are drawn, lowest first
  shell::ChartBars bars{};
};
// The ticks of the frequency scale: heights k × scale for k = 1, 2, … while below 350, drawn while below
// 335, labelled when minCount + k is a multiple of labelStep.
std::vector<shell::ScaleTick> FrequencyTicks(int minCount, const analysis::PeriodScale& scale);
FrequencyPicture FrequencyPictureOf(const data::DrawHistory& history, int period);

class FrequencyAnalyzerWindow : public shell::AnalyzerWindow {
 public:
  FrequencyAnalyzerWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);
  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;
};

}  // namespace analyses
