#pragma once
// Patterns (ViewState 6): the 208 draws of the WorkingTable as marks, one row per number and one column
// per draw, with the indicated number (TestedNumber) in yellow and picked by a left click on its row.
#include <string>

#include "shell/analyzer_window.h"

namespace analyses {

// Clicks with a client y in this band pick a number; every other click is ignored.
inline constexpr int kPatternsFirstY = 38;
inline constexpr int kPatternsLastY = 345;

// True when a click at client y picks a number.
bool IsPatternsPick(int y);
// The number a click at client y (kPatternsFirstY..kPatternsLastY) picks: trunc((y - 38) / 7) + 1.
int PatternsPickedNumber(int y);
// The column of WorkingTable row r (1..208) and the first pixel row of number m's marks.
constexpr int PatternsColumnX(int r) { return 3 * r + 5; }
constexpr int PatternsMarkTop(int m) { return 7 * m + 30; }

class PatternsWindow : public shell::AnalyzerWindow {
 public:
  PatternsWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);

  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;
  void LButtonDown(int x, int y) override;
  // RefreshCommand kRefreshPatterns: applies a pending click, then the indicated number and every mark, through a DC
  // of its own.
  void HighlightRoutine();
};

}  // namespace analyses
