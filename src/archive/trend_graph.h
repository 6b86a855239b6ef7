#pragma once
// The Trend Graph: from the draw chosen on the "Archives - Trend Graph Select Date" screen, over at most
// 600 draws, a line that rises 6.33 pixels for every draw with the tested number and falls 1 without.
#include <string>
#include <vector>

#include "analysis/trend.h"
#include "data/draw_history.h"
#include "platform/gfx/geometry.h"
#include "shell/analyzer_window.h"

namespace archive {

// "600  Draws" beyond 600 draws, "1 Draw", otherwise the count and "  Draws".
std::string SpanText(int drawsToNewest);
// The points the line is drawn through after its start at (7, 220): draw start + k at x = 8 + k.
std::vector<platform::Point> TrendPoints(const data::DrawHistory& history, int start, int testedNumber);

class TrendGraphWindow : public shell::AnalyzerWindow {
 public:
  TrendGraphWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);
  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;
};

}  // namespace archive
