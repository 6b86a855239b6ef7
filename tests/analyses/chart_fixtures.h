#pragma once
// Small histories for the chart tests: 208 draws, so that draw q - 1 is WorkingTable row q.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "data/draw_history.h"
#include "support/test_support.h"

namespace chart_fixtures {

using Rows = std::vector<data::DrawRecord>;  // rows[q - 1] is WorkingTable row q

// rowCount draws in which number n is drawn counts[n] times (counts[0] is ignored). The counts must add
// up to 6 × rowCount and none may exceed rowCount: the numbers are dealt out column by column, so each
// number's draws fall in different rows.
inline Rows RowsWithCounts(const std::array<int, 45>& counts, int rowCount) {
  std::vector<int> deck;
  for (int n = 1; n <= 44; ++n) deck.insert(deck.end(), std::size_t(counts[std::size_t(n)]), n);
  EXPECT_EQ(int(deck.size()), 6 * rowCount) << "counts must fill the rows exactly";
  Rows rows(static_cast<std::size_t>(rowCount));
  for (int r = 0; r < rowCount; ++r) {
    for (int j = 0; j < 6; ++j)
      rows[std::size_t(r)][std::size_t(j)] = std::uint8_t(deck[std::size_t(r + j * rowCount)]);
    std::sort(rows[std::size_t(r)].begin(), rows[std::size_t(r)].end());
  }
  return rows;
}

// rowCount draws that cycle through the numbers 1..44 other than those in absent, six to a draw.
inline Rows CyclingRows(int rowCount, const std::set<int>& absent = {}) {
  std::vector<int> pool;
  for (int n = 1; n <= 44; ++n)
    if (!absent.count(n)) pool.push_back(n);
  Rows rows(static_cast<std::size_t>(rowCount));
  for (int r = 0; r < rowCount; ++r) {
    for (int j = 0; j < 6; ++j)
      rows[std::size_t(r)][std::size_t(j)] = std::uint8_t(pool[std::size_t(6 * r + j) % pool.size()]);
    std::sort(rows[std::size_t(r)].begin(), rows[std::size_t(r)].end());
  }
  return rows;
}

// Puts number into WorkingTable row q (1-based) in place of the row's smallest number; the number must
// not be in the row already.
inline void PutNumber(Rows& rows, int q, int number) {
  data::DrawRecord& row = rows[std::size_t(q - 1)];
  ASSERT_EQ(std::count(row.begin(), row.end(), number), 0);
  row[0] = std::uint8_t(number);
  std::sort(row.begin(), row.end());
}

// Concatenates runs of rows, oldest first.
inline Rows Concat(std::initializer_list<Rows> parts) {
  Rows all;
  for (const Rows& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

inline data::DrawHistory HistoryOf(const Rows& rows) {
  std::string error;
  auto history = data::DrawHistory::fromDraws(rows, &error);
  EXPECT_TRUE(history.has_value()) << error;
  return *history;
}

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
  const auto& image = history.image();
  testing_support::WriteFile(path, std::string(image.begin(), image.end()));
  return {"--data", path};
}

}  // namespace chart_fixtures
