/*
 * Gathers the figures of a draw history into one Report and decides which of them differ from
 * chance. BuildReport fills the sections first, each with its own p-values, then hands all those
 * tests to one Family, whose Holm correction writes the verdicts back into the sections. The lists
 * of significant numbers are derived last, from those verdicts. Tests use draws from the 6-of-44
 * era, whose start is found once by SixOf44Start and passed on. FrequencyOf follows the same path
 * for a single period with a smaller family. The remaining functions translate period tags and
 * dates and cut a history short.
 */
#include "report/report.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <chrono>
#include <cmath>

#include "analysis/archive_counts.h"
#include "analysis/combinations.h"
#include "analysis/draw_shape.h"
#include "analysis/overdue.h"
#include "analysis/period_counts.h"
#include "analysis/periods.h"
#include "analysis/pool.h"
#include "analysis/regression.h"
#include "analysis/skips.h"
#include "report/statistics.h"

namespace report {
namespace {

using analysis::kPoolSize;

// The first draw index of a period.
int PeriodStart(const data::DrawHistory& history, int period) {
  // With 1260 draws, period 3 (52 draws) starts at index 1208.
  return period == kWholeHistory ? 0 : history.DrawCount() - analysis::PeriodLength[std::size_t(period)];
}

// The draws of a period from draw index `from` on, newest last.
template <class Visit>
void ForEachDraw(const data::DrawHistory& history, int period, int from, const Visit& visit) {
  // The later of the two starts wins, so an era that begins inside the period shortens the visit.
  for (int k = std::max(from, PeriodStart(history, period)); k < history.DrawCount(); ++k)
    visit(history.ArchiveNumbers(k));
}

// The tests of chance of the whole page, each with the verdict it sets once the family is corrected.
class Family {
 public:
  // Only the address of the verdict is kept, so the object holding it must not move or be
  // destroyed before Correct runs.
  void Add(double p, bool* verdict) { tests_.push_back({p, verdict}); }
  int Correct() {
    std::vector<double> p;
    for (const auto& t : tests_) p.push_back(t.first);
    // Results come back in the order the tests were added, which is what pairs rejected[i] with
    // its verdict.
    const std::vector<bool> rejected = HolmRejected(p);
    for (std::size_t i = 0; i < tests_.size(); ++i) *tests_[i].second = rejected[i];
    return int(tests_.size());
  }

 private:
  std::vector<std::pair<double, bool*>> tests_;
};

// Adds 45 tests for a period: one for each of the 44 numbers and one for the chi-square of them
// together.
void AddFrequencyTests(PeriodFrequency& f, Family& family) {
  for (int n = 1; n <= kPoolSize; ++n) family.Add(f.pValue[std::size_t(n)], &f.differs[std::size_t(n)]);
  family.Add(f.chiP, &f.chiDiffers);
}

// Needs the corrected verdicts, so it must run after Family::Correct. Clearing first lets it be
// called again on the same figures.
void SetSignificant(PeriodFrequency& f) {
  f.significant.clear();
  for (int n = 1; n <= kPoolSize; ++n)
    if (f.differs[std::size_t(n)]) f.significant.push_back(n);
}

PeriodFrequency FrequencyFrom(const data::DrawHistory& history, int period, int eraStart);

template <class Numbers>
bool IsRecorded(const Numbers& numbers) {
  // A record without numbers is all zeros, so the first entry is enough to tell.
  return numbers[0] != 0;
}

std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// Counts the pairs or triplets of the period's 6-of-44 draws and keeps the most frequent. A given
// pair is in a fair draw with chance 15/946, so 208 recorded draws expect it about 3.3 times.
CombinationTable TopCombinations(const data::DrawHistory& history, int period, int size, int eraStart) {
  CombinationTable table;
  table.size = size;
  table.period = period;
  table.from = std::max(eraStart, PeriodStart(history, period));
  analysis::CombinationCounts counts(size);
  ForEachDraw(history, period, eraStart, [&](const auto& n) {
    if (!IsRecorded(n)) return;
    ++table.draws;
    counts.Add(n);
  });
  const double share = analysis::FairCombinationShare(size);
  table.expected = table.draws * share;
  std::vector<Combination> all = counts.All();
  // Stable: ties keep number order.
  std::stable_sort(all.begin(), all.end(),
                   [](const Combination& x, const Combination& y) { return x.count > y.count; });
  // The min keeps resize from padding a shorter list with empty combinations.
  all.resize(std::min<std::size_t>(all.size(), kTopCombinations));
  table.top = std::move(all);
  // The top count is the largest among all possible combinations, so it is judged as a maximum;
  // testing it like a pair chosen beforehand would make ordinary leaders look remarkable.
  table.highest = HighestOfCounts(analysis::CombinationsInPool(size), table.draws, share,
                                  table.top.empty() ? 0 : table.top[0].count);
  return table;
}

std::vector<Distribution> Distributions(const data::DrawHistory& history, int eraStart) {
  // Six numbers give 0 to 6 odd or low ones, hence seven entries, but at most five consecutive
  // pairs, hence six.
  std::array<int, 7> odd{}, low{};
  std::array<int, 6> consecutive{};
  std::vector<int> sum(analysis::kMostSum + 1, 0);
  int draws = 0;
  ForEachDraw(history, kWholeHistory, eraStart, [&](const auto& n) {
    if (!IsRecorded(n)) return;
    ++draws;
    const analysis::DrawShape shape = analysis::ShapeOf(n);
    ++odd[std::size_t(shape.odd)];
    ++low[std::size_t(shape.low)];
    ++sum[std::size_t(shape.sum)];
    ++consecutive[std::size_t(shape.consecutive)];
  });
  // One table serves both splits, since 1..44 holds 22 odd numbers and also 22 low ones, so the
  // two counts follow the same law.
  const std::vector<double> split = OddCountChances();
  std::vector<Distribution> out;
  Distribution oddEven{"odd-even", "Odd and even numbers in a draw", "Odd / even", draws, {}, {}, false};
  Distribution lowHigh{"low-high", "Low (1-22) and high (23-44) numbers in a draw", "Low / high", draws, {}, {}, false};
  // Rows run from "6 / 0" down to "0 / 6"; k is the odd or low count.
  for (int k = 6; k >= 0; --k) {
    const std::string label = std::to_string(k) + " / " + std::to_string(6 - k);
    oddEven.rows.push_back({label, odd[std::size_t(k)], split[std::size_t(k)]});
    lowHigh.rows.push_back({label, low[std::size_t(k)], split[std::size_t(k)]});
  }
  out.push_back(std::move(oddEven));
  out.push_back(std::move(lowHigh));

  const std::vector<double> sumChance = SumChances();
  Distribution sums{"sum", "The sum of the six numbers", "Sum", draws, {}, {}, false};
  for (const analysis::SumBand& band : analysis::SumBands()) {
    DistributionRow row{std::to_string(band.from) + "-" + std::to_string(band.to), 0, 0};
    // Both ends of a band belong to it, and observed counts and chances are added over the same
    // sums so that they stay comparable.
    for (int s = band.from; s <= band.to; ++s) {
      row.observed += sum[std::size_t(s)];
      row.chance += sumChance[std::size_t(s)];
    }
    sums.rows.push_back(row);
  }
  out.push_back(std::move(sums));

  const std::vector<double> pairChance = ConsecutivePairChances();
  Distribution runs{"consecutive", "Pairs of consecutive numbers in a draw", "Pairs", draws, {}, {}, false};
  for (int j = 0; j < 6; ++j)
    runs.rows.push_back({std::to_string(j), consecutive[std::size_t(j)], pairChance[std::size_t(j)]});
  out.push_back(std::move(runs));
  // The fit is taken once the rows are complete, from the same rows the report shows, so banded
  // sums are tested as bands.
  for (Distribution& d : out) {
    std::vector<int> observed;
    std::vector<double> chances;
    for (const DistributionRow& row : d.rows) {
      observed.push_back(row.observed);
      chances.push_back(row.chance);
    }
    d.fit = ChiSquareFit(observed, chances, d.draws);
  }
  return out;
}

}  // namespace

std::optional<int> PeriodFromText(const std::string& text) {
  // Matching against PeriodTag keeps reading and writing of tags in agreement; the text must be
  // exact, so " 208" gives nothing.
  for (int p : kAllPeriods)
    if (text == PeriodTag(p)) return p;
  return std::nullopt;
}

std::string PeriodTag(int period) {
  return period == kWholeHistory ? "all" : std::to_string(analysis::PeriodLength[std::size_t(period)]);
}

std::string PeriodName(int period, int drawCount) {
  // Periods count from 1, so entry 0 is a filler.
  static const std::array<const char*, 6> kNames{
      "", "Past 2 years", "Past year", "Past 6 months", "Past 3 months", "Past 6 weeks"};
  if (period == kWholeHistory) return "Whole history (" + std::to_string(drawCount) + " draws)";
  return std::string(kNames[std::size_t(period)]) + " (" + PeriodTag(period) + " draws)";
}

int SixOf44Start(const data::DrawHistory& history) {
  // The first number above 40 settles the answer: found at draw 800 it returns 800, found at draw
  // 30 it returns 0, because 30 draws are too few to show an earlier game. A history without such
  // a number also gives 0.
  for (int k = 0; k < history.DrawCount(); ++k)
    for (std::uint8_t n : history.ArchiveNumbers(k))
      if (n > kFirstPool) return k >= kShortestEra ? k : 0;
  return 0;
}

std::array<double, 7> MatchChances(const data::DrawRecord& ticket, int pool) {
  // Working with logarithms of factorials avoids their overflow. Impossible choices return 0
  // before lgamma is reached.
  auto choose = [](int n, int k) {
    if (k < 0 || k > n) return 0.0;
    return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0));
  };
  // Ticket numbers above the pool cannot be drawn and are left out. A ticket with 42 and five
  // numbers up to 40 has inPool = 5 for a pool of 40, so its chance of six matches is 0.
  int inPool = 0;
  for (std::uint8_t n : ticket) inPool += n <= pool;
  std::array<double, 7> chance{};
  // Hypergeometric: k of the ticket's numbers and 6 - k of the others. For a full ticket in a pool
  // of 44, six matches have chance 1 / 7059052.
  for (int k = 0; k <= 6; ++k)
    chance[std::size_t(k)] = choose(inPool, k) * choose(pool - inPool, 6 - k) / choose(pool, 6);
  return chance;
}

namespace {

// Fills the counts and raw p-values of one period. The verdicts and the significant list stay
// unset until the caller has corrected its family.
PeriodFrequency FrequencyFrom(const data::DrawHistory& history, int period, int eraStart) {
  PeriodFrequency f;
  f.period = period;
  if (period == kWholeHistory) {
    const std::array<int, kPoolSize + 1> counts = analysis::ArchiveCounts(history, history.DrawCount() - 1);
    std::copy(counts.begin(), counts.end(), f.count.begin());
  } else {
    const analysis::NumberCounts counts = analysis::CountPeriod(history, period);
    std::copy(counts.begin(), counts.end(), f.count.begin());
  }
  // A record of zeros adds six to entry 0.
  const int length = period == kWholeHistory ? history.DrawCount() : analysis::PeriodLength[std::size_t(period)];
  // With two empty records among 208 draws, count[0] is 12 and draws becomes 206. Entry 0 is
  // cleared only after this reading.
  f.draws = length - f.count[0] / 6;
  f.count[0] = 0;
  f.testedFrom = std::max(eraStart, PeriodStart(history, period));
  // If the era starts at or before the period, the counts already cover the tested draws. With an
  // era starting at 800 of 1260 draws, the past 208 draws reuse them, while the whole history is
  // recounted from 800.
  if (f.testedFrom == PeriodStart(history, period)) {
    f.testedCount = f.count;
    f.testedDraws = f.draws;
  } else {
    ForEachDraw(history, period, eraStart, [&](const auto& n) {
      if (!IsRecorded(n)) return;
      ++f.testedDraws;
      for (std::uint8_t m : n) ++f.testedCount[m];
    });
  }
  f.expected = f.testedDraws * kFairShare;
  f.chiSquare = FairDrawChiSquare(f.testedCount.data(), f.testedDraws);
  // Without tested draws there is no evidence against chance, so the p-values are 1.
  f.chiP = f.testedDraws > 0 ? ChiSquareUpperTail(f.chiSquare, kChiSquareDegrees) : 1.0;
  for (int n = 1; n <= kPoolSize; ++n) {
    f.pValue[std::size_t(n)] =
        f.testedDraws > 0 ? BinomialTwoSided(f.testedCount[std::size_t(n)], f.testedDraws, kFairShare) : 1.0;
    // The strict comparison leaves the lower number in place on a tie.
    if (f.pValue[std::size_t(n)] < f.pValue[std::size_t(f.lowestP)]) f.lowestP = n;
  }
  return f;
}

}  // namespace

// Corrects over 45 tests only, so a number can be marked here and not in the full report, where
// the family is larger.
PeriodFrequency FrequencyOf(const data::DrawHistory& history, int period) {
  PeriodFrequency f = FrequencyFrom(history, period, SixOf44Start(history));
  Family family;
  AddFrequencyTests(f, family);
  family.Correct();
  SetSignificant(f);
  return f;
}

Report BuildReport(const data::DrawHistory& history, const std::vector<int>& periods,
                   const std::vector<data::DrawRecord>& tickets) {
  assert(!periods.empty());
  Report r;
  r.drawCount = history.DrawCount();
  r.eraStart = SixOf44Start(history);
  if (!tickets.empty()) {
    const std::vector<data::TicketMatches> matches = data::CheckTickets(history, tickets);
    int early = 0, later = 0;  // recorded draws of each game
    // Splits the recorded draws at the era start, because a ticket's chances differ between the
    // pools of 40 and 44; the expected matches add both parts. With eraStart 0, early stays 0.
    for (int k = 0; k < history.DrawCount(); ++k)
      if (IsRecorded(history.ArchiveNumbers(k))) ++(k < r.eraStart ? early : later);
    for (std::size_t t = 0; t < tickets.size(); ++t) {
      TicketRow row{tickets[t], matches[t], {}};
      const std::array<double, 7> first = MatchChances(tickets[t], kFirstPool),
                                  second = MatchChances(tickets[t], kPoolSize);
      for (std::size_t k = 0; k <= 6; ++k) row.expected[k] = early * first[k] + later * second[k];
      r.tickets.push_back(std::move(row));
    }
  }
  // Walking kAllPeriods puts the request in fixed order and drops repeats: {3, 1, 3} becomes {1,
  // 3}.
  for (int p : kAllPeriods)
    if (std::find(periods.begin(), periods.end(), p) != periods.end()) r.periods.push_back(p);
  for (int p : r.periods) r.frequency.push_back(FrequencyFrom(history, p, r.eraStart));

  for (int n = 1; n <= kPoolSize; ++n) {
    const analysis::SkipRun run = analysis::SkipsSinceFirstDraw(history, n);
    SkipFigures& s = r.skips[std::size_t(n)];
    // The open run is stored apart; longest and average are taken from run.lengths, and a number
    // without entries there gets an average of 0 instead of a division by zero.
    s.sinceLast = run.open;
    s.skips = int(run.lengths.size());
    long total = 0;
    for (int length : run.lengths) {
      s.longest = std::max(s.longest, length);
      total += length;
    }
    s.average = s.skips ? double(total) / s.skips : 0;
  }

  const analysis::OverduePicture overdue = analysis::OverduePictureOf(history);
  for (int n = 1; n <= kPoolSize; ++n) {
    r.overdueRating[std::size_t(n)] = overdue.rating[std::size_t(n)];
    r.overdueHeight[std::size_t(n)] = overdue.height[std::size_t(n)];
  }

  // The whole history has no regression rows. The order kept here is the one r.regression follows,
  // entry for entry.
  for (int p : r.periods)
    if (p != kWholeHistory) r.regressionPeriods.push_back(p);
  if (!r.regressionPeriods.empty()) {
    std::vector<analysis::Hits> hits;
    // Each number's hits are gathered once and shared by all periods; the empty entry 0 lets n
    // index directly.
    for (int n = 0; n <= kPoolSize; ++n) hits.push_back(n ? analysis::HitsOf(history, n) : analysis::Hits{});
    for (int p : r.regressionPeriods) {
      std::array<RegressionFigures, kPoolSize + 1> rows{};
      const int first = analysis::PeriodFirstRow[std::size_t(p)];
      // A period reaching back before the 6-of-44 draws has no fair law to test its trend against.
      const bool testable = PeriodStart(history, p) >= r.eraStart;
      for (int n = 1; n <= kPoolSize; ++n) {
        const analysis::RegressionRow row = analysis::RegressionRowOf(hits[std::size_t(n)], p);
        RegressionFigures& f = rows[std::size_t(n)];
        f.factor = TrimBlanks(row.factor);
        f.correlation = TrimBlanks(row.correlation);
        f.frequency = TrimBlanks(row.frequency);
        f.factorValue = 1000 * row.fit.g;
        f.hasCorrelation = row.fit.hasCorrelation;
        f.r = row.fit.r;
        f.percent = 100 * row.fit.yMean;
        // The test reads just this period's rows, starting at its first. An untestable period gets
        // p = 1 but still counts in the family.
        f.p =
            testable ? PositionTrendP(hits[std::size_t(n)].data() + first, analysis::PeriodLength[std::size_t(p)]) : 1;
      }
      r.regression.push_back(rows);
    }
  }

  // Tables appear for the whole history and the past 208 draws when asked for, pairs before
  // triplets.
  for (int p : {kWholeHistory, 1})
    if (std::find(r.periods.begin(), r.periods.end(), p) != r.periods.end())
      for (int size : {2, 3}) r.combinations.push_back(TopCombinations(history, p, size, r.eraStart));
  r.distributions = Distributions(history, r.eraStart);
  r.backtest = Backtest(history, r.eraStart);

  // One family for the whole page.
  Family family;
  for (PeriodFrequency& f : r.frequency) AddFrequencyTests(f, family);
  for (auto& rows : r.regression)
    for (int n = 1; n <= kPoolSize; ++n) family.Add(rows[std::size_t(n)].p, &rows[std::size_t(n)].differs);
  for (CombinationTable& c : r.combinations) family.Add(c.highest.pAtLeast, &c.differs);
  for (Distribution& d : r.distributions) family.Add(d.fit.p, &d.differs);
  std::array<bool, kSignals> backtestDiffers{};
  for (std::size_t s = 0; s < r.backtest.size(); ++s) family.Add(r.backtest[s].p, &backtestDiffers[s]);
  // For the 208-draw period alone the family has 45 frequency, 44 trend, 2 combination, 4
  // distribution and 5 backtest tests, 100 in all.
  r.familySize = family.Correct();
  // The local verdicts are filled by Correct, so the copy has to follow it.
  r.backtestDiffers = backtestDiffers;
  for (PeriodFrequency& f : r.frequency) SetSignificant(f);
  return r;
}

// Works from the calendar alone, so the index can lie beyond the newest draw of a given history;
// the caller has to compare it with the draw count.
std::optional<int> DrawIndexOfDate(const std::string& iso) {
  using namespace std::chrono;
  int y = 0;
  unsigned m = 0, d = 0;
  auto field = [&](std::size_t from, std::size_t length, auto& out) {
    const char* b = iso.data() + from;
    // The end check demands that all characters of the field are digits of the number, so "1x"
    // fails as a month.
    auto [end, ec] = std::from_chars(b, b + length, out);
    return ec == std::errc() && end == b + length;
  };
  // The size is tested first, which keeps the fixed positions read afterwards inside the string.
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-' || !field(0, 4, y) || !field(5, 2, m) || !field(8, 2, d))
    return std::nullopt;
  const year_month_day date{year{y}, month{m}, day{d}};
  // Rejects dates that parse but do not exist, such as 30 February.
  if (!date.ok()) return std::nullopt;
  const int days = int((sys_days{date} - sys_days{1983y / November / 18}).count());
  // Weekly on Fridays for draws 0..123, then Fridays and, four days later, Tuesdays.
  constexpr int kLastWeekly = 123;
  if (days < 0) return std::nullopt;
  // Day 7 is draw 1 and day 861 is draw 123; days between the weekly dates have no draw.
  if (days <= 7 * kLastWeekly) {
    if (days % 7) return std::nullopt;
    return days / 7;
  }
  const int after = days - 7 * (kLastWeekly + 1);
  // Days 862 to 867 make after negative and match no draw, including the Tuesday among them.
  if (after < 0 || (after % 7 != 0 && after % 7 != 4)) return std::nullopt;
  // Two draws a week from day 868: that Friday is draw 124, the Tuesday of day 872 is 125 and the
  // Friday of day 875 is 126.
  return kLastWeekly + 1 + 2 * (after / 7) + (after % 7 == 4 ? 1 : 0);
}

// Rebuilds a history from copies of draws 0 to lastDraw, lastDraw + 1 records in all, so the
// source stays unchanged. The result of FromDraws is passed on as it is, and an empty one must be
// handled by the caller.
std::optional<data::DrawHistory> HistoryUpTo(const data::DrawHistory& history, int lastDraw, std::string* error) {
  assert(lastDraw >= 0 && lastDraw < history.DrawCount());
  std::vector<data::DrawRecord> draws;
  draws.reserve(std::size_t(lastDraw + 1));
  for (int k = 0; k <= lastDraw; ++k) draws.push_back(history.DrawArchive(k));
  return data::DrawHistory::FromDraws(draws, error);
}

}  // namespace report
