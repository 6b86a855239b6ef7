#pragma once
// Skipping Habit Table (ViewState 9): how many draws the tested number skips between two of its draws,
// counted over the whole DrawArchive for one of six periods and shown as a 10 × 10 table.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/draw_history.h"
#include "shell/analyzer_window.h"

namespace analyses {

inline constexpr int kSkipCells = 100;  // skips of 0..98 draws, then 99 or more in the last cell

// SkipCount[s] counts the skips of exactly s draws (s < 99); entry 99 the skips of 99 draws or more.
using SkipTable = std::array<std::int16_t, kSkipCells>;

// The window length a of a period 1..6: 208, 104, 52, 26, 12, and for period 6 the whole archive but
// draw 0 (drawCount - 1).
int SkipWindowLength(int timePeriod, int drawCount);

// Counts the skips of testedNumber over draws (index 0 the oldest). A skip is counted when the draw that
// ends it lies within the last a draws; the open skip after the last occurrence is counted in every
// period. Records of six zeros are draws without the number.
SkipTable CountSkips(std::span<const data::DrawRecord> draws, int testedNumber, int timePeriod);
SkipTable CountSkips(const data::DrawHistory& history, int testedNumber, int timePeriod);

// Every skip that the table of period 6 counts, at its full length, oldest first (the skip still running
// at the newest draw last), and the length of that running skip: the draws since the number was last
// drawn (0 when it was drawn in the newest draw).
struct SkipRun {
  std::vector<int> lengths;
  int open = 0;
};
SkipRun SkipsSinceFirstDraw(const data::DrawHistory& history, int testedNumber);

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
  const SkipTable& CountsShown();
  SkipTable counts_{};
  int countedNumber_ = -1;
  int countedPeriod_ = -1;
  int countedDrawCount_ = -1;
};

}  // namespace analyses
