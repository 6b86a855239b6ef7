#pragma once
// The Frequency Chart: how many times each number was drawn from the first draw up to the draw chosen on
// the "Frequency Chart - Select Date" screen (analysis/archive_counts.h), as bars on a floating-point scale.
#include <array>
#include <string>
#include <vector>

#include "analysis/archive_counts.h"
#include "shell/analyzer_window.h"
#include "shell/chart_kit.h"

namespace archive {

// The ticks of the vertical scale, from the foot up, that are drawn (heights below 335).
std::vector<shell::ScaleTick> ArchiveTicks(const analysis::ArchiveScale& scale);

// The bar of number n (1..44); a dotted guide when its count differs from minCount.
shell::ChartBar ArchiveBarOf(const std::array<int, analysis::kPoolSize + 1>& counts,
                             const analysis::ArchiveScale& scale, int n);

class FrequencyChartWindow : public shell::AnalyzerWindow {
 public:
  FrequencyChartWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);
  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;

 private:
  // The counts up to the selected draw, counted once for each draw the chart shows, so that a repaint
  // does not walk the whole archive again. The history cannot change while the chart is open (entry is
  // reached only from another screen), and the selected draw cannot move.
  const std::array<int, analysis::kPoolSize + 1>& CountsToCursor();
  std::array<int, analysis::kPoolSize + 1> counts_{};
  int countedCursor_ = -1;
  int countedDrawCount_ = -1;
};

}  // namespace archive
