#pragma once
// 'OVERDUE' chart (ViewState 4): the bars of every number's rating from 0 (drawn very often lately) to 10
// (overdue), as analysis/overdue.h rates them.
#include <string>

#include "shell/analyzer_window.h"

namespace analyses {

class OverdueChartWindow : public shell::AnalyzerWindow {
 public:
  OverdueChartWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);
  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;
};

}  // namespace analyses
