/*
 * Replays the draw history and scores five ways of choosing six numbers against the draw that
 * followed. Backtest keeps a growing list of draws, the last sighting of each number and a history
 * object in step, and asks SignalPicks for numbers before the next draw is added to them.
 * SignalPicks turns the chosen signal into one value per number and leaves the ranking to SixBy.
 * The slope weights are computed once before the walk and reused for each scored draw. After the
 * walk the totals become a mean, an interval and a p-value.
 */
#include "report/backtest.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numeric>

#include "analysis/overdue.h"
#include "analysis/period_counts.h"
#include "analysis/pool.h"
#include "analysis/regression.h"
#include "report/statistics.h"

namespace report {
namespace {

using analysis::kPoolSize;

const char* SignalName(Signal s) {
  switch (s) {
    case Signal::MostFrequent:
      return "the six most frequent numbers of the 208 newest draws (Frequency Analyzer)";
    case Signal::LeastFrequent:
      return "the six least frequent numbers of the 208 newest draws (Frequency Analyzer)";
    case Signal::MostOverdue:
      return "the six highest 'OVERDUE' ratings ('OVERDUE' chart)";
    case Signal::LongestSkip:
      return "the six numbers with the longest current skip (Skipping Habit Table)";
    case Signal::SteepestRise:
      return "the six steepest rising 2-year trends (Regression Analyzer)";
  }
  return "";
}

// The six numbers with the highest value (lowest, when lowestFirst), ties to the lower number.
template <class Value>
std::vector<int> SixBy(const Value& value, bool lowestFirst) {
  std::array<int, kPoolSize> order;
  std::iota(order.begin(), order.end(), 1);
  // Breaking ties by number makes the order total, so the choice of six is repeatable. If 5 and 9
  // have equal values, 5 ranks first in either direction.
  std::partial_sort(order.begin(), order.begin() + 6, order.end(), [&](int a, int b) {
    const auto va = value[std::size_t(a)], vb = value[std::size_t(b)];
    if (va != vb) return lowestFirst ? va < vb : va > vb;
    return a < b;
  });
  std::vector<int> six(order.begin(), order.begin() + 6);
  std::sort(six.begin(), six.end());
  return six;
}

}  // namespace

std::vector<double> BacktestSlopeWeights() {
  // Entry 0 is unused, so the index is the WorkingTable row itself.
  std::vector<double> weights(data::kRingSlots + 1, 0.0);
  for (int q = 1; q <= data::kRingSlots; ++q) {
    analysis::Hits single{};
    single[std::size_t(q)] = 1;
    weights[std::size_t(q)] = analysis::FitPeriod(single, 1).g;
  }
  return weights;
}

std::vector<int> SignalPicks(Signal signal, const data::DrawHistory& history, const std::vector<int>& openSkips,
                             const std::vector<double>& slopeWeights) {
  switch (signal) {
    case Signal::MostFrequent:
    case Signal::LeastFrequent:
      return SixBy(analysis::CountPeriod(history, 1), signal == Signal::LeastFrequent);
    case Signal::MostOverdue:
      // The chart shifts every rating by the same amount, so the raw ratings rank alike.
      return SixBy(analysis::RawOverdueRatings(history), false);
    case Signal::LongestSkip:
      return SixBy(openSkips, false);
    case Signal::SteepestRise: {
      // A number drawn at rows 3 and 50 gets slopeWeights[3] + slopeWeights[50]. Zeros from an
      // empty record land in slope[0], which SixBy does not rank.
      std::array<double, kPoolSize + 1> slope{};
      for (int q = 1; q <= data::kRingSlots; ++q)
        for (std::uint8_t m : history.WorkingTable(q)) slope[m] += slopeWeights[std::size_t(q)];
      return SixBy(slope, false);
    }
  }
  return {};
}

std::vector<SignalRecord> Backtest(const data::DrawHistory& history, int firstScored) {
  std::vector<SignalRecord> records;
  records.reserve(kSignals);
  for (int s = 0; s < kSignals; ++s) records.push_back({Signal(s), SignalName(Signal(s))});
  const int count = history.DrawCount();
  // With 209 draws or fewer nothing is scored, and the records keep zero draws and p = 1.
  if (count > kBacktestFirstDraw) {
    const std::vector<double> weights = BacktestSlopeWeights();
    std::vector<data::DrawRecord> draws;
    draws.reserve(std::size_t(count));
    for (int k = 0; k < kBacktestFirstDraw; ++k) draws.push_back(history.DrawArchive(k));
    // The -1 makes a number not yet seen count as skipped for all t earlier draws: t - 1 - (-1) =
    // t.
    std::vector<int> lastSeen(kPoolSize + 1, -1);
    for (int k = 0; k < kBacktestFirstDraw; ++k)
      for (std::uint8_t m : draws[std::size_t(k)]) lastSeen[m] = k;
    // The history as it stood before draw t; only its WorkingTable is read, so a draw without numbers
    // (which cannot be appended) restarts it from its 208 newest draws.
    data::DrawHistory seen = *data::DrawHistory::FromDraws(draws, nullptr);
    std::vector<int> open(kPoolSize + 1, 0);
    for (int t = kBacktestFirstDraw; t < count; ++t) {
      const data::DrawRecord next = history.DrawArchive(t);
      // Draws that are not scored still pass through the updates below, so later picks see them.
      if (t >= firstScored && next[0] != 0) {
        // At t = 209, a number last drawn at 208 has an open skip of 0, one last drawn at 200 a
        // skip of 8.
        for (int n = 1; n <= kPoolSize; ++n) open[std::size_t(n)] = t - 1 - lastSeen[std::size_t(n)];
        for (SignalRecord& r : records) {
          int hits = 0;
          for (int n : SignalPicks(r.signal, seen, open, weights))
            hits += std::find(next.begin(), next.end(), n) != next.end();
          ++r.draws;
          r.hits += hits;
          r.sumSquares += double(hits) * hits;
        }
      }
      // The draw joins the known history only after scoring; any earlier and the picks would use
      // the result they are measured against.
      draws.push_back(next);
      for (std::uint8_t m : next) lastSeen[m] = t;
      if (next[0] != 0) {
        seen.AppendDraw(next, nullptr);
      } else {
        seen = *data::DrawHistory::FromDraws({draws.end() - data::kRingSlots, draws.end()}, nullptr);
      }
    }
  }
  for (SignalRecord& r : records) {
    if (r.draws == 0) continue;
    const double m = double(r.draws);
    r.mean = double(r.hits) / m;
    // Sample variance from running totals: hits of 0, 1 and 2 give mean 1 and squares 5, so (5 -
    // 3) / 2 = 1. The max absorbs a tiny negative result from rounding.
    const double variance = r.draws > 1 ? std::max(0.0, (r.sumSquares - m * r.mean * r.mean) / (m - 1)) : 0;
    const double half = 1.96 * std::sqrt(variance / m);
    r.low = r.mean - half;
    r.high = r.mean + half;
    // The interval uses the observed spread, but the test uses the fair game's variance. With 100
    // draws and mean 0.9, z is about (0.9 - 0.818) / 0.079 = 1.04.
    r.p = NormalTwoSided((r.mean - kFairHitsPerDraw) / std::sqrt(kFairHitsVariance / m));
  }
  return records;
}

}  // namespace report
