// The page's tests of chance as a whole, on simulated histories: fair ones rarely show any verdict
// 'differs' anywhere, a planted number is found, an older 6-of-40 game does not make 41-44 differ, and the
// signals' intervals hold the fair value. Then the walk forward against the computations the screens draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/period_counts.h"
#include "analysis/regression.h"
#include "analysis/skips.h"
#include "report/backtest.h"
#include "report/report.h"
#include "report/statistics.h"
#include "report_fixtures.h"

namespace {

using namespace report;

std::vector<int> AllPeriods() { return {kAllPeriods.begin(), kAllPeriods.end()}; }

// Every verdict 'differs' on the page, as "table:item" texts.
std::vector<std::string> Flags(const Report& r) {
  std::vector<std::string> flags;
  for (const PeriodFrequency& f : r.frequency) {
    for (int n : f.significant) flags.push_back("frequency-" + PeriodTag(f.period) + ":" + std::to_string(n));
    if (f.chiDiffers) flags.push_back("chi-square-" + PeriodTag(f.period));
  }
  for (std::size_t i = 0; i < r.regression.size(); ++i)
    for (int n = 1; n <= 44; ++n)
      if (r.regression[i][std::size_t(n)].differs)
        flags.push_back("regression-" + PeriodTag(r.regressionPeriods[i]) + ":" + std::to_string(n));
  for (const CombinationTable& c : r.combinations)
    if (c.differs) flags.push_back("combinations-" + std::to_string(c.size) + "-" + PeriodTag(c.period));
  for (const Distribution& d : r.distributions)
    if (d.differs) flags.push_back(d.id);
  for (std::size_t s = 0; s < r.backtest.size(); ++s)
    if (r.backtestDiffers[s]) flags.push_back("signal-" + std::to_string(s));
  return flags;
}

TEST(ChanceLevelTest, FairHistoriesRarelyShowAnyVerdictAndTheSignalsIntervalsHoldTheFairValue) {
  constexpr int kHistories = 200;
  int flagged = 0;
  std::array<int, kSignals> covered{};
  for (std::uint64_t seed = 1; seed <= kHistories; ++seed) {
    const Report r = BuildReport(report_test::SimulatedHistory(5000 + seed, 1260), AllPeriods());
    ASSERT_EQ(r.eraStart, 0);
    ASSERT_GT(r.familySize, 400);
    const std::vector<std::string> flags = Flags(r);
    if (!flags.empty()) {
      ++flagged;
      std::printf("seed %d: %s\n", int(seed), flags.front().c_str());
    }
    ASSERT_EQ(r.backtest.size(), std::size_t(kSignals));
    for (std::size_t s = 0; s < r.backtest.size(); ++s) {
      ASSERT_EQ(r.backtest[s].draws, 1260 - kBacktestFirstDraw);
      covered[s] += r.backtest[s].low <= kFairHitsPerDraw && kFairHitsPerDraw <= r.backtest[s].high;
    }
  }
  std::printf("fair histories with any verdict 'differs': %d of %d\n", flagged, kHistories);
  EXPECT_LE(flagged, kHistories * 15 / 1000);
  for (int s = 0; s < kSignals; ++s) {
    std::printf("signal %d: interval holds the fair value in %d of %d\n", s, covered[std::size_t(s)], kHistories);
    EXPECT_GE(covered[std::size_t(s)], kHistories * 9 / 10) << s;
  }
}

TEST(ChanceLevelTest, ANumberPlantedAtOneAndAHalfTimesItsShareIsFound) {
  int found = 0;
  constexpr int kSeeds = 12;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    const Report r = BuildReport(report_test::SimulatedHistory(7000 + seed, 2000, 23, 1.5 * 6 / 44), AllPeriods());
    const PeriodFrequency& whole = r.frequency.back();
    ASSERT_EQ(whole.period, kWholeHistory);
    found += std::find(whole.significant.begin(), whole.significant.end(), 23) != whole.significant.end();
  }
  std::printf("planted number found in %d of %d\n", found, kSeeds);
  EXPECT_GT(found, kSeeds * 3 / 4);
}

TEST(ChanceLevelTest, AnOlderSixOfFortyGameDoesNotMakeTheHighNumbersDiffer) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    const data::DrawHistory h = report_test::TwoGameHistory(9000 + seed, 489, 1260);
    const Report r = BuildReport(h, AllPeriods());
    // The change shows at the first draw holding a number above 40, at or a few draws after 489.
    EXPECT_GE(r.eraStart, 489) << seed;
    EXPECT_LT(r.eraStart, 489 + 20) << seed;
    for (const std::string& flag : Flags(r))
      for (const char* high : {":41", ":42", ":43", ":44"}) EXPECT_FALSE(flag.ends_with(high)) << seed << " " << flag;
    // Counted over the whole history the high numbers are far below their share; tested on the 6-of-44
    // draws they are not.
    const PeriodFrequency& whole = r.frequency.back();
    EXPECT_LT(whole.count[44], whole.count[1] * 3 / 4) << seed;
    EXPECT_EQ(whole.testedDraws, 1260 - r.eraStart);
    EXPECT_LT(BinomialTwoSided(whole.count[44], whole.draws, kFairShare), 0.01) << seed;
  }
  // A fair 6-of-44 history whose first draws happen to stay at or below 40 is still one game.
  std::vector<data::DrawRecord> draws(300, data::DrawRecord{1, 2, 3, 4, 5, 44});
  for (int k = 0; k < kShortestEra - 1; ++k) draws[std::size_t(k)] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(SixOf44Start(*data::DrawHistory::FromDraws(draws, nullptr)), 0);
  draws[kShortestEra - 1] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(SixOf44Start(*data::DrawHistory::FromDraws(draws, nullptr)), kShortestEra);
}

// The picks of the walk, before each of a run of draws of the built-in history, against the screens'
// figures of the history as it stood: counts, running skips and the 2-year slopes.
TEST(BacktestTest, PicksAreTheScreensOwnFigures) {
  const data::DrawHistory& h = data::BuiltinHistory();
  const std::vector<double> weights = BacktestSlopeWeights();
  for (int last : {208, 300, 481, 482, 700, 1258}) {
    std::string why;
    const data::DrawHistory seen = *HistoryUpTo(h, last, &why);
    std::vector<int> open(45, 0);
    for (int n = 1; n <= 44; ++n) open[std::size_t(n)] = analysis::SkipsSinceFirstDraw(seen, n).open;
    const analysis::NumberCounts counts = analysis::CountPeriod(seen, 1);
    const std::vector<int> most = SignalPicks(Signal::MostFrequent, seen, open, weights);
    const std::vector<int> least = SignalPicks(Signal::LeastFrequent, seen, open, weights);
    // No number left out counts more than a pick of the most frequent, or less than one of the least.
    for (int n = 1; n <= 44; ++n) {
      if (std::find(most.begin(), most.end(), n) == most.end()) {
        for (int m : most) EXPECT_GE(counts[std::size_t(m)], counts[std::size_t(n)]) << last;
      }
      if (std::find(least.begin(), least.end(), n) == least.end()) {
        for (int m : least) EXPECT_LE(counts[std::size_t(m)], counts[std::size_t(n)]) << last;
      }
    }
    std::array<double, 45> slope{};
    for (int n = 1; n <= 44; ++n) slope[std::size_t(n)] = analysis::FitPeriod(analysis::HitsOf(seen, n), 1).g;
    const std::vector<int> rising = SignalPicks(Signal::SteepestRise, seen, open, weights);
    for (int n = 1; n <= 44; ++n)
      if (std::find(rising.begin(), rising.end(), n) == rising.end()) {
        for (int m : rising) EXPECT_GE(slope[std::size_t(m)], slope[std::size_t(n)] - 1e-12) << last << " " << n;
      }
    const std::vector<int> skips = SignalPicks(Signal::LongestSkip, seen, open, weights);
    for (int n = 1; n <= 44; ++n)
      if (std::find(skips.begin(), skips.end(), n) == skips.end()) {
        for (int m : skips) EXPECT_GE(open[std::size_t(m)], open[std::size_t(n)]) << last;
      }
  }
}

// The walk's own bookkeeping (its history appended draw by draw, its running skips) against the screens'
// computations on the history cut at each step, on a history short enough to cut at every draw.
TEST(BacktestTest, TheWalkScoresWhatTheCutHistoriesPick) {
  const data::DrawHistory h = report_test::SimulatedHistory(77, 260);
  const std::vector<SignalRecord> walked = Backtest(h, 0);
  const std::vector<double> weights = BacktestSlopeWeights();
  std::array<long, kSignals> hits{};
  for (int t = kBacktestFirstDraw; t < h.DrawCount(); ++t) {
    std::string why;
    const data::DrawHistory seen = *HistoryUpTo(h, t - 1, &why);
    std::vector<int> open(45, 0);
    for (int n = 1; n <= 44; ++n) open[std::size_t(n)] = analysis::SkipsSinceFirstDraw(seen, n).open;
    const data::DrawRecord next = h.DrawArchive(t);
    for (int s = 0; s < kSignals; ++s)
      for (int n : SignalPicks(Signal(s), seen, open, weights))
        hits[std::size_t(s)] += std::count(next.begin(), next.end(), n);
  }
  for (int s = 0; s < kSignals; ++s) {
    EXPECT_EQ(walked[std::size_t(s)].draws, 260 - kBacktestFirstDraw);
    EXPECT_EQ(walked[std::size_t(s)].hits, hits[std::size_t(s)]) << s;
  }
}

TEST(BacktestTest, ASignalThatKnowsTheDrawsShowsIt) {
  // The same six numbers every draw: the most frequent six hold all six of the next draw, the least
  // frequent none, and both differ from chance.
  std::vector<data::DrawRecord> draws(400, data::DrawRecord{3, 9, 17, 25, 33, 41});
  const Report r = BuildReport(*data::DrawHistory::FromDraws(draws, nullptr), AllPeriods());
  const SignalRecord& most = r.backtest[std::size_t(Signal::MostFrequent)];
  EXPECT_EQ(most.draws, 400 - kBacktestFirstDraw);
  EXPECT_DOUBLE_EQ(most.mean, 6.0);
  EXPECT_TRUE(r.backtestDiffers[std::size_t(Signal::MostFrequent)]);
  EXPECT_DOUBLE_EQ(r.backtest[std::size_t(Signal::LeastFrequent)].mean, 0.0);
  EXPECT_TRUE(r.backtestDiffers[std::size_t(Signal::LeastFrequent)]);
}

TEST(ChanceFiguresTest, HolmHighestCountsAndMatchChances) {
  // Holm at 1 % over four: 0.001 · 4 < 0.01, then 0.003 · 3 < 0.01, then 0.004 · 2 < 0.01, 0.02 · 1 not.
  EXPECT_EQ(HolmRejected({0.004, 0.02, 0.001, 0.003}), (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(HolmRejected({0.004, 0.011, 0.001}), (std::vector<bool>{true, false, true}));
  // The most frequent of 946 pairs over 1,260 fair draws is typically 35 (by simulation: 33 to 39).
  const HighestCount pairs = HighestOfCounts(946, 1260, 30.0 / (44 * 43), 35);
  EXPECT_GE(pairs.typical, 34);
  EXPECT_LE(pairs.typical, 36);
  EXPECT_GE(pairs.low, 31);
  EXPECT_LE(pairs.high, 41);
  EXPECT_GT(pairs.pAtLeast, 0.2);
  EXPECT_LT(HighestOfCounts(946, 1260, 30.0 / (44 * 43), 60).pAtLeast, 1e-6);
  // A ticket's matches with a fair draw: exact hypergeometric chances, summing to 1.
  const std::array<double, 7> of44 = MatchChances({1, 2, 3, 4, 5, 6}, 44);
  EXPECT_NEAR(of44[6], 1.0 / 7059052, 1e-15);
  EXPECT_NEAR(of44[3], 20.0 * 8436 / 7059052, 1e-12);
  double total = 0;
  for (double c : of44) total += c;
  EXPECT_NEAR(total, 1.0, 1e-12);
  // In a 6-of-40 game a ticket holding 41 and 42 can match four numbers at most.
  const std::array<double, 7> of40 = MatchChances({1, 2, 3, 4, 41, 42}, 40);
  EXPECT_EQ(of40[5], 0.0);
  EXPECT_NEAR(of40[4], 630.0 / 3838380, 1e-15);  // C(4,4) C(36,2) / C(40,6)
}

}  // namespace
