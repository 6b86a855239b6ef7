#pragma once
// The Frequency Chart: how many times each number was drawn from the first draw up to the draw chosen on
// the "Frequency Chart - Select Date" screen, as bars on a floating-point scale.
#include <array>
#include <string>
#include <vector>

#include "data/draw_history.h"
#include "shell/analyzer_window.h"
#include "shell/chart_kit.h"

namespace archive {

// count[n] for n = 0..44 over DrawArchive records 0..lastDraw; count[0] collects unrecorded draws.
std::array<int, 45> ArchiveCounts(const data::DrawHistory& history, int lastDraw);

// The Frequency Chart's scale: a fractional number of pixels per count over the archive.
struct ArchiveScale {
  int maxCount = 0;  // at least 1
  int minCount = 0;
  double scale = 0;  // pixels per count, at least 0.1
  int labelStep = 0;
};
// The range of the counts of 1..44 and the scale that makes the tallest bar 331 pixels high. When every
// count is the same the bars have no height to share, and the scale is taken as for a range of one.
ArchiveScale ArchiveScaleOf(const std::array<int, 45>& counts);

// The ticks of the vertical scale, from the foot up, that are drawn (heights below 335).
std::vector<shell::ScaleTick> ArchiveTicks(const ArchiveScale& scale);

// The bar of number n (1..44); a dotted guide when its count differs from minCount.
shell::ChartBar ArchiveBarOf(const std::array<int, 45>& counts, const ArchiveScale& scale, int n);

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
