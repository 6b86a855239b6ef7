#pragma once
// The Frequency Chart: how many times each number was drawn from the first draw up to the draw chosen on
// the "Frequency Chart - Select Date" screen, as bars on a floating-point scale.
#include <array>
#include <string>
#include <vector>

#include "data/draw_history.h"
#include "shell/analyzer_window.h"

namespace archive {

// count[n] for n = 0..44 over DrawArchive records 0..lastDraw; count[0] collects unrecorded draws.
std::array<int, 45> ArchiveCounts(const data::DrawHistory& history, int lastDraw);

struct ChartScale {
  int maxCount = 0;  // at least 1
  int minCount = 0;
  double scale = 0;  // pixels per count, at least 0.1
  int labelStep = 0;
};
// The range of the counts of 1..44 and the scale that makes the tallest bar 331 pixels high. When every
// count is the same the bars have no height to share, and the scale is taken as for a range of one.
ChartScale ChartScaleOf(const std::array<int, 45>& counts);

struct ChartTick {
  int height = 0;  // pixels above the axis line at y = 355
  int value = 0;
  bool labelled = false;
};
// The ticks of the vertical scale, from the foot up, that are drawn (heights below 335).
std::vector<ChartTick> ChartTicks(const ChartScale& scale);

struct ChartBar {
  int x = 0;
  int top = 0;         // 356 for a bar of no height, a stub below the axis
  bool guide = false;  // a dotted guide to the vertical axis: the count differs from minCount
};
// The bar of number n (1..44).
ChartBar ChartBarOf(const std::array<int, 45>& counts, const ChartScale& scale, int n);

class FrequencyChartWindow : public shell::AnalyzerWindow {
 public:
  FrequencyChartWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);
  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;

 private:
  // The counts up to the selected draw, counted once for each draw the chart shows, so that a repaint
  // does not walk the whole archive again. The history cannot change while the chart is open (entry is
  // reached only from another screen), and the selected draw cannot move.
  const std::array<int, 45>& CountsToCursor();
  std::array<int, 45> counts_{};
  int countedCursor_ = -1;
  int countedDrawCount_ = -1;
};

}  // namespace archive
