#pragma once
// Skipping Habit Table (ViewState 9): how many draws the tested number skips between two of its draws,
// counted by analysis/skips.h over the whole DrawArchive for one of six periods, shown as a 10 × 10 table.
#include <string>

#include "analysis/skips.h"
#include "shell/analyzer_window.h"

namespace analyses {

// The label written beside the draw count for a period 1..6, with its blank padding.
const std::string& SkipPeriodLabel(int timePeriod);

class SkippingHabitWindow : public shell::AnalyzerWindow {
 public:
  SkippingHabitWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);

  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;
  // RefreshCommand kRefreshSkipTable: the tested number, the 100 values and the period label, through a DC of its own.
  void TableRoutine();

 private:
  // The table of the tested number and period, counted once for each pair the screen shows, so that a
  // repaint does not walk the whole archive again. The history cannot change while the table is open
  // (entry is reached only from another screen).
  const analysis::SkipTable& CountsShown();
  analysis::SkipTable counts_{};
  int countedNumber_ = -1;
  int countedPeriod_ = -1;
  int countedDrawCount_ = -1;
};

}  // namespace analyses
