// The report's figures against the computations the screens draw and against small histories worked by hand,
// and its tests of chance on simulated fair and loaded histories.
#include "report/report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analyses/frequency_analyzer.h"
#include "analysis/overdue.h"
#include "analysis/periods.h"
#include "analysis/regression.h"
#include "analysis/skips.h"
#include "data/draw_calendar.h"
#include "report/statistics.h"
#include "report_fixtures.h"

namespace {

using namespace report;

std::vector<int> AllPeriods() { return {kAllPeriods.begin(), kAllPeriods.end()}; }

TEST(ReportFiguresTest, AgreeWithTheScreensOnTheBuiltInHistory) {
  const data::DrawHistory& h = data::BuiltinHistory();
  const Report r = BuildReport(h, AllPeriods());
  ASSERT_EQ(r.frequency.size(), 6u);
  for (int p = 1; p <= 5; ++p) {
    const analyses::FrequencyPicture screen = analyses::FrequencyPictureOf(h, p);
    for (int n = 1; n <= 44; ++n)
      EXPECT_EQ(r.frequency[std::size_t(p - 1)].count[std::size_t(n)], screen.count[std::size_t(n)]);
    EXPECT_EQ(r.frequency[std::size_t(p - 1)].draws, analysis::PeriodLength[std::size_t(p)]);
  }
  // The whole history holds one unrecorded draw (index 482); every count sums to six a recorded draw.
  const PeriodFrequency& whole = r.frequency.back();
  EXPECT_EQ(whole.draws, 1259);
  int total = 0;
  for (int n = 1; n <= 44; ++n) total += whole.count[std::size_t(n)];
  EXPECT_EQ(total, 6 * 1259);

  const analysis::OverduePicture overdue = analysis::OverduePictureOf(h);
  for (int n = 1; n <= 44; ++n) {
    EXPECT_DOUBLE_EQ(r.overdueRating[std::size_t(n)], overdue.rating[std::size_t(n)]);
    EXPECT_EQ(r.overdueHeight[std::size_t(n)], overdue.height[std::size_t(n)]);
  }
  // The chart's scale stretches the coldest number to just below level 10.
  EXPECT_EQ(*std::max_element(r.overdueHeight.begin(), r.overdueHeight.end()) / kOverdueLevelPixels, 9);

  ASSERT_EQ(r.regressionPeriods, (std::vector<int>{1, 2, 3, 4, 5}));
  for (int n = 1; n <= 44; ++n)
    for (int p = 1; p <= 5; ++p) {
      const analysis::RegressionRow row = analysis::RegressionRowOf(analysis::HitsOf(h, n), p);
      const RegressionFigures& f = r.regression[std::size_t(p - 1)][std::size_t(n)];
      EXPECT_EQ(std::string(7 - std::min<std::size_t>(7, f.factor.size()), ' ') + f.factor, row.factor.substr(0, 7));
      EXPECT_EQ(f.correlation, row.correlation.substr(row.correlation.find_first_not_of(' ')));
    }

  // Every skip the report reads, cut at 99 as the table cuts it, is the table of the whole archive.
  for (int n = 1; n <= 44; ++n) {
    const analysis::SkipRun run = analysis::SkipsSinceFirstDraw(h, n);
    analysis::SkipTable cut{};
    for (int s : run.lengths) ++cut[std::size_t(std::min(s, 99))];
    EXPECT_EQ(cut, analysis::CountSkips(h, n, 6)) << n;
    EXPECT_EQ(r.skips[std::size_t(n)].skips, int(run.lengths.size()));
  }
}

TEST(ReportFiguresTest, SkipsPairsAndShapesOfAHandWorkedHistory) {
  // 210 draws of 5 6 7 8 9 10, except draws 3, 4 and 20, which replace 10 by 1, draw 100, and draw 0,
  // whose 41 makes the whole history one 6-of-44 game.
  std::vector<data::DrawRecord> draws(210, data::DrawRecord{5, 6, 7, 8, 9, 10});
  for (int k : {3, 4, 20}) draws[std::size_t(k)] = {1, 5, 6, 7, 8, 9};
  draws[100] = {2, 4, 11, 23, 30, 44};
  draws[0] = {5, 6, 7, 8, 9, 41};
  const data::DrawHistory h = *data::DrawHistory::FromDraws(draws, nullptr);
  const Report r = BuildReport(h, AllPeriods());

  // Skips of 1: 3 (draws 0..2, ended by draw 3), 0, 15 (draws 5..19) and the open 189 (draws 21..209).
  const SkipFigures& one = r.skips[1];
  EXPECT_EQ(one.sinceLast, 189);
  EXPECT_EQ(one.longest, 189);
  EXPECT_EQ(one.skips, 4);
  EXPECT_DOUBLE_EQ(one.average, (3 + 0 + 15 + 189) / 4.0);
  // Number 5 is in every draw but 100: skips of 0 except the one of 1 ended by draw 101.
  EXPECT_EQ(r.skips[5].sinceLast, 0);
  EXPECT_EQ(r.skips[5].longest, 1);
  // Never drawn: one open skip of the whole history.
  EXPECT_EQ(r.skips[33].sinceLast, 210);
  EXPECT_EQ(r.skips[33].longest, 210);

  // Pairs over the whole history: 5-6 in 209 draws, then the pairs of 5..9 among themselves.
  const CombinationTable& pairs = r.combinations[0];
  ASSERT_EQ(pairs.size, 2);
  ASSERT_EQ(pairs.period, kWholeHistory);
  EXPECT_EQ(pairs.top[0].numbers, (std::array<int, 3>{5, 6, 0}));
  EXPECT_EQ(pairs.top[0].count, 209);
  // Ten pairs among 5..9 come up 209 times; then the pairs with 10 (205), in number order.
  EXPECT_EQ(pairs.top[9].count, 209);
  EXPECT_EQ(pairs.top[10].numbers, (std::array<int, 3>{5, 10, 0}));
  EXPECT_EQ(pairs.top[10].count, 205);
  // Far above what the most frequent of 946 fair pairs would be.
  EXPECT_LT(pairs.highest.high, 20);
  EXPECT_TRUE(pairs.differs);
  ASSERT_EQ(pairs.top.size(), std::size_t(kTopCombinations));
  EXPECT_NEAR(pairs.expected, 210 * 30.0 / (44 * 43), 1e-12);
  const CombinationTable& triplets = r.combinations[1];
  EXPECT_EQ(triplets.top[0].numbers, (std::array<int, 3>{5, 6, 7}));
  EXPECT_EQ(triplets.top[0].count, 209);

  // Odd / even: 5 6 7 8 9 10 has three odd numbers; 1 5 6 7 8 9 and 5 6 7 8 9 41 four; draw 100 two.
  const Distribution& odd = r.distributions[0];
  ASSERT_EQ(odd.rows.size(), 7u);
  EXPECT_EQ(odd.rows[3].label, "3 / 3");
  EXPECT_EQ(odd.rows[3].observed, 205);
  EXPECT_EQ(odd.rows[2].observed, 4);
  EXPECT_EQ(odd.rows[4].observed, 1);
  const Distribution& low = r.distributions[1];
  EXPECT_EQ(low.rows[0].label, "6 / 0");
  EXPECT_EQ(low.rows[0].observed, 208);
  // Five consecutive pairs in 5..10; 1 5 6 7 8 9 and 5 6 7 8 9 41 have four; draw 100 none.
  const Distribution& runs = r.distributions[3];
  EXPECT_EQ(runs.rows[5].observed, 205);
  EXPECT_EQ(runs.rows[4].observed, 4);
  EXPECT_EQ(runs.rows[0].observed, 1);
  // Sums: 45 in 205 draws, 36 in three, 76 in one, 114 in one.
  const Distribution& sums = r.distributions[2];
  EXPECT_EQ(sums.rows[2].label, "41-50");
  EXPECT_EQ(sums.rows[2].observed, 205);
  EXPECT_EQ(sums.rows[1].observed, 3);
  EXPECT_EQ(sums.rows[5].observed, 1);
  EXPECT_EQ(sums.rows[9].observed, 1);
  for (const Distribution& d : r.distributions) EXPECT_TRUE(d.differs) << d.id;
  // A history this loaded differs from chance in every period.
  for (const PeriodFrequency& f : r.frequency) EXPECT_FALSE(f.significant.empty()) << PeriodTag(f.period);
}

TEST(ReportFiguresTest, PeriodsAskedForDecideTheTables) {
  const data::DrawHistory& h = data::BuiltinHistory();
  const Report recent = BuildReport(h, {3});
  ASSERT_EQ(recent.frequency.size(), 1u);
  EXPECT_EQ(recent.frequency[0].period, 3);
  EXPECT_EQ(recent.regressionPeriods, std::vector<int>{3});
  EXPECT_TRUE(recent.combinations.empty());  // pairs are over the whole history and the 208 newest only
  const Report whole = BuildReport(h, {kWholeHistory});
  EXPECT_TRUE(whole.regression.empty());
  ASSERT_EQ(whole.combinations.size(), 2u);
  EXPECT_EQ(whole.combinations[0].period, kWholeHistory);
  for (const char* bad : {"", "0", "13", "ALL", "208 "}) EXPECT_FALSE(PeriodFromText(bad)) << bad;
  EXPECT_EQ(PeriodFromText("12"), 5);
  EXPECT_EQ(PeriodFromText("all"), kWholeHistory);
}

TEST(DrawDateTest, DatesAndIndicesAgreeWithTheCalendar) {
  for (int k = 0; k < 32767; k += (k < 400 ? 1 : 97)) {
    const data::DrawDay d = data::DrawDate(k);
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", d.year, d.month, d.day);
    EXPECT_EQ(DrawIndexOfDate(iso), k) << iso;
  }
  for (const char* bad : {"1983-11-17", "1983-11-19", "1986-04-01", "1986-04-05", "1997-02-19", "1997-2-18",
                          "1997-02-30", "19970218", "", "1983-11-18x"})
    EXPECT_FALSE(DrawIndexOfDate(bad)) << bad;
  EXPECT_EQ(DrawIndexOfDate("1997-02-18"), 1259);
}

TEST(ReportChanceTest, FairHistoriesRarelyFlagANumber) {
  // Over the whole history of 32,767 fair draws, Holm at 1 % flags some number in at most 1 % of
  // histories; the report may do so in at most 5 of 100.
  int flagged = 0;
  for (std::uint64_t seed = 1; seed <= 100; ++seed) {
    const data::DrawHistory h = report_test::SimulatedHistory(seed, data::kMaxDraws);
    const PeriodFrequency f = FrequencyOf(h, kWholeHistory);
    ASSERT_EQ(f.draws, data::kMaxDraws);
    if (!f.significant.empty()) ++flagged;
  }
  std::printf("fair histories with a flagged number: %d of 100\n", flagged);
  EXPECT_LE(flagged, 5);
}

TEST(ReportChanceTest, APlantedNumberIsFlaggedWhereThePeriodIsLongEnough) {
  // Number 17 at twice its share (12/44). Over 208 draws it is expected 56.7 times against 28.4, about
  // six standard deviations; over the whole history hundreds. The short periods cannot show it reliably.
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    const data::DrawHistory h = report_test::SimulatedHistory(1000 + seed, data::kMaxDraws, 17, 12.0 / 44);
    const PeriodFrequency whole = FrequencyOf(h, kWholeHistory);
    // The other numbers share what 17 takes, 2.7 % less each: one of them may be flagged too.
    EXPECT_NE(std::find(whole.significant.begin(), whole.significant.end(), 17), whole.significant.end()) << seed;
    EXPECT_LT(whole.chiP, kSignificanceLevel);
    EXPECT_EQ(whole.lowestP, 17);
    const PeriodFrequency recent = FrequencyOf(h, 1);
    EXPECT_EQ(recent.lowestP, 17) << seed;
  }
}

}  // namespace
