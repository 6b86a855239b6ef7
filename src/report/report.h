#pragma once
// The report of the stored history: every figure the screens draw, as numbers, with the tests of chance.
// Every figure is computed by analysis/, which the screens draw from; this unit only gathers them.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/combinations.h"
#include "analysis/overdue.h"
#include "analysis/periods.h"
#include "analysis/pool.h"
#include "data/draw_history.h"
#include "data/ticket_check.h"
#include "report/backtest.h"
#include "report/statistics.h"

namespace report {

// The report's periods: TimePeriod 1..5 (the 208, 104, 52, 26 and 12 newest draws) and kWholeHistory.
using analysis::kWholeHistory;
inline constexpr std::array<int, 6> kAllPeriods{1, 2, 3, 4, 5, kWholeHistory};

// "208", "104", "52", "26", "12" or "all" to its period; nothing for any other text.
std::optional<int> PeriodFromText(const std::string& text);
// "Past 2 years (208 draws)" .. "Whole history (1260 draws)".
std::string PeriodName(int period, int drawCount);
// A short column tag: "208", …, "12", "all".
std::string PeriodTag(int period);

// Where the draws of a history change game: the first draw holding a number above 40 starts the
// 6-of-44 draws when at least kShortestEra draws before it hold none (by chance, 52 draws of a fair
// 6-of-44 game all stay at or below 40 with a chance of about 1e-14).
inline constexpr int kShortestEra = 52;
inline constexpr int kFirstPool = 40;
// The first draw of the 6-of-44 game: 0 when the whole history is one.
int SixOf44Start(const data::DrawHistory& history);

// How often each number came up in one period, and how far that lies from chance. The counts are the
// period's; the tests take only its draws of the 6-of-44 game.
struct PeriodFrequency {
  int period = 0;
  int draws = 0;  // recorded draws of the period (a record of zeros holds no numbers)
  std::array<int, analysis::kPoolSize + 1> count{};  // entries 1..44
  int testedFrom = 0;                                // the first draw index of the tested draws
  int testedDraws = 0;                               // recorded draws tested
  std::array<int, analysis::kPoolSize + 1> testedCount{};
  double expected = 0;                                   // 6/44 of the tested draws
  std::array<double, analysis::kPoolSize + 1> pValue{};  // two-sided binomial, entries 1..44
  double chiSquare = 0, chiP = 1;
  int lowestP = 1;                                      // the number with the lowest p-value
  std::array<bool, analysis::kPoolSize + 1> differs{};  // after Holm's correction over the whole family
  bool chiDiffers = false;
  std::vector<int> significant;  // the numbers that differ from chance after the correction, ascending
};

// A number's skips over the whole history, as the Skipping Habit Table counts them for its last period.
struct SkipFigures {
  int sinceLast = 0;  // draws since it was last drawn
  int longest = 0;
  double average = 0;
  int skips = 0;
};

// A number's row of the Regression Analyzer for one period.
struct RegressionFigures {
  std::string factor, correlation, frequency;  // the screen's texts, without their padding
  double factorValue = 0;                      // 1000 × the slope
  bool hasCorrelation = false;
  double r = 0;
  double percent = 0;
  double p = 1;  // the trend of the hits' positions against none (PositionTrendP)
  bool differs = false;
};

using analysis::Combination;
struct CombinationTable {
  int size = 2;  // 2 pairs, 3 triplets
  int period = 0;
  int draws = 0;
  int from = 0;                  // the first draw index counted
  double expected = 0;           // of any one pair or triplet in a fair draw
  std::vector<Combination> top;  // the 20 most frequent, most frequent first, ties in number order
  HighestCount highest;          // what the most frequent of them would be in a fair history
  bool differs = false;
};

// A distribution of one feature of the draws beside its exact chances under a fair draw.
struct DistributionRow {
  std::string label;
  int observed = 0;
  double chance = 0;
};
struct Distribution {
  std::string id, title, feature;
  int draws = 0;
  std::vector<DistributionRow> rows;
  FitTest fit;
  bool differs = false;
};

// One of the tickets the report was asked to check, and how the history's draws match it.
struct TicketRow {
  data::DrawRecord ticket{};
  data::TicketMatches matches;
  std::array<double, 7> expected{};  // of a fair history of as many draws, by exact hypergeometric chances
};

struct Report {
  int drawCount = 0;
  bool standIn = false;  // the built-in history of generated examples
  int eraStart = 0;      // SixOf44Start
  int familySize = 0;    // the tests of chance the correction covers
  std::vector<SignalRecord> backtest;
  std::array<bool, kSignals> backtestDiffers{};
  std::vector<int> periods;  // the periods asked for, in the order of kAllPeriods
  std::vector<PeriodFrequency> frequency;
  std::array<SkipFigures, analysis::kPoolSize + 1> skips{};
  std::array<double, analysis::kPoolSize + 1> overdueRating{};  // shifted, lowest 0, as the chart computes it
  std::array<int, analysis::kPoolSize + 1> overdueHeight{};     // the chart's bar in pixels; 33 pixels a level of 0..10
  std::vector<int> regressionPeriods;                           // the recent periods among those asked for
  std::vector<std::array<RegressionFigures, analysis::kPoolSize + 1>> regression;  // one per regressionPeriods entry
  std::vector<CombinationTable> combinations;
  std::vector<Distribution> distributions;
  std::vector<TicketRow> tickets;  // in the order of the tickets file; empty when none was given
};

inline constexpr int kTopCombinations = 20;
using analysis::kOverdueLevelPixels;

// The report of history for the periods asked for (a non-empty subset of kAllPeriods), with the matches of
// each of the tickets, checked as --check checks them.
Report BuildReport(const data::DrawHistory& history, const std::vector<int>& periods,
                   const std::vector<data::DrawRecord>& tickets = {});
// Just the frequency and the tests of chance of one period, corrected over that period's own tests.
PeriodFrequency FrequencyOf(const data::DrawHistory& history, int period);
// The chances that a ticket shares exactly k numbers (0..6) with a fair draw of six from 1..pool.
std::array<double, 7> MatchChances(const data::DrawRecord& ticket, int pool);

// The draw index whose date is `iso` (YYYY-MM-DD), if a draw falls on that day.
std::optional<int> DrawIndexOfDate(const std::string& iso);
// The history as it stood after draw lastDraw (at least the 208 draws a history holds).
std::optional<data::DrawHistory> HistoryUpTo(const data::DrawHistory& history, int lastDraw, std::string* error);

}  // namespace report
