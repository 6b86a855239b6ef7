#pragma once
// Regression Analyzer (ViewState 2): the draws of TestedNumber among the 208 newest as marks, and for each
// of five periods the least-squares line through its drawn / not-drawn record that analysis/regression.h
// fits, with the regression factor, the correlation and the observed frequency.
#include <string>

#include "analysis/regression.h"
#include "platform/gfx/geometry.h"
#include "shell/analyzer_window.h"

namespace analyses {

// A hit (the tested number drawn) is this many pixels on the chart, for the marks and the fitted lines.
inline constexpr int kHitPixels = 270;

// The fitted line of a period row: its ends at 270 pixels a hit, truncated, their difference, and where
// the line is drawn.
struct RegressionLine {
  int y0 = 0, yn = 0, d = 0;
  platform::Point lineStart, lineEnd;
};
RegressionLine RegressionLineOf(const analysis::RegressionFit& fit, int period);

class RegressionAnalyzerWindow : public shell::AnalyzerWindow {
 public:
  RegressionAnalyzerWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);
  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;
};

}  // namespace analyses
