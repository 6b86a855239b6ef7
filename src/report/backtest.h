#pragma once
// What each screen's signal has been worth: the history walked forward draw by draw, the six numbers each
// screen would have pointed at before a draw, and how many of them that draw held.
#include <string>
#include <vector>

#include "analysis/pool.h"
#include "data/draw_history.h"

namespace report {

// The draws the walk starts after: the 208 draws of a full WorkingTable and one more.
inline constexpr int kBacktestFirstDraw = 209;
// The numbers a fair draw of six from 44 shares with any six chosen before it, on average: 6 × 6/44.
inline constexpr double kFairHitsPerDraw =
    double(analysis::kNumbersDrawn * analysis::kNumbersDrawn) / analysis::kPoolSize;
// Their variance in one draw (hypergeometric): 6 · (6/44) · (38/44) · (38/43).
inline constexpr double kFairHitsVariance =
    analysis::kNumbersDrawn * analysis::kFairShare *
    (double(analysis::kPoolSize - analysis::kNumbersDrawn) / analysis::kPoolSize) *
    (double(analysis::kPoolSize - analysis::kNumbersDrawn) / (analysis::kPoolSize - 1));

enum class Signal { MostFrequent, LeastFrequent, MostOverdue, LongestSkip, SteepestRise };
inline constexpr int kSignals = 5;

struct SignalRecord {
  Signal signal{};
  std::string name;  // "the six most frequent numbers of the 208 newest draws", …
  int draws = 0;     // the draws scored
  long hits = 0;
  double sumSquares = 0;               // of the hits per draw, for the spread
  double mean = 0, low = 0, high = 0;  // hits per draw and its 95 % interval
  double p = 1;                        // two-sided, against the fair 0.818 per draw
};

// The six numbers a signal points at in history as it stands (its newest draw the last one seen),
// ascending. openSkips[n] is the number of draws since n was last drawn, as the Skipping Habit Table's
// running skip counts it; slopeWeights[q] the Regression Analyzer's 2-year slope of a single hit at
// WorkingTable row q (BacktestSlopeWeights).
std::vector<int> SignalPicks(Signal signal, const data::DrawHistory& history, const std::vector<int>& openSkips,
                             const std::vector<double>& slopeWeights);
// The slope of the Regression Analyzer's 2-year line is linear in the hits: these weights, read off the
// screen's own fit of one hit at each row, give every number's slope in one pass over the WorkingTable.
std::vector<double> BacktestSlopeWeights();

// The walk from draw kBacktestFirstDraw to the newest, scoring only draws from firstScored on (the draws of
// the 6-of-44 game) and never a draw without numbers.
std::vector<SignalRecord> Backtest(const data::DrawHistory& history, int firstScored);

}  // namespace report
