#pragma once
// What the chart tests share: the small histories of analysis/history_fixtures.h, the clicks that open
// the screens, and the trace lines of a paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "analysis/history_fixtures.h"
#include "data/draw_history.h"
#include "support/test_support.h"

namespace chart_fixtures {

using namespace history_fixtures;

// Desktop coordinates of a click at client (x, y) of a screen, as the script's "click" wants them.
inline std::string ClickAt(int x, int y) {
  return "click " + std::to_string(x + 1) + " " + std::to_string(y + 39) + "\n";
}

// The main window's launch buttons, clicked at their centres.
inline const std::string kOpenFrequencyAnalyzer = ClickAt(124, 277);
inline const std::string kOpenRegressionAnalyzer = ClickAt(144, 312);
inline const std::string kOpenConjunctionAnalyzer = ClickAt(164, 347);
inline const std::string kOpenOverdueChart = ClickAt(184, 382);
// The period buttons "2 Years" .. "6 Weeks" of the Frequency and Conjunction screens (period 1..5).
inline std::string ClickPeriod(int period) { return ClickAt(59 + 104 * (period - 1), 415); }

// The trace lines of the last paint of the window with this caption: from its last frame onward.
inline std::vector<std::string> LastPaint(const std::vector<std::string>& trace, const std::string& caption) {
  const std::string frame = "[" + caption + "] Rectangle 1 1 637 439 solid 3 ff0000 c0c0c0";
  auto it = std::find(trace.rbegin(), trace.rend(), frame);
  if (it == trace.rend()) return {};
  std::vector<std::string> paint;
  for (auto f = it.base() - 1; f != trace.end(); ++f)
    if (f->rfind("[" + caption + "]", 0) == 0) paint.push_back(*f);
  return paint;
}

// How many paints of the window with this caption the trace holds.
inline int PaintCount(const std::vector<std::string>& trace, const std::string& caption) {
  const std::string frame = "[" + caption + "] Rectangle 1 1 637 439 solid 3 ff0000 c0c0c0";
  return int(std::count(trace.begin(), trace.end(), frame));
}

// Builders of expected trace lines.
inline std::string LineOf(const std::string& caption, int x0, int y0, int x1, int y1, const char* style, int width,
                          const char* color) {
  return "[" + caption + "] LineTo " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
         std::to_string(y1) + " " + style + " " + std::to_string(width) + " " + color;
}
inline std::string TextOf(const std::string& caption, int x, int y, const char* fg, const std::string& text) {
  return "[" + caption + "] TextOut " + std::to_string(x) + " " + std::to_string(y) + " " + fg + " c0c0c0 \"" + text +
         "\"";
}

// Writes the history as an image file for --data and returns the arguments that load it.
inline std::vector<std::string> DataArgs(const data::DrawHistory& history) {
  std::string path = testing_support::MakeTempDir() + "/history.dat";
  const auto& image = history.Image();
  testing_support::WriteFile(path, std::string(image.begin(), image.end()));
  return {"--data", path};
}

}  // namespace chart_fixtures
