/*
 * Turns the figures of a finished Report into display text: tables of string cells, and the
 * sentences that go with them. ReportTables walks the report's sections in a fixed order and has a
 * builder for each kind of section fill in a Table. Tests and verdicts arrive already computed;
 * the code here words and formats them, working out only small figures such as shares and
 * differences. Cells belong to headers by position alone, so a column added to the headers must be
 * added at the same place in each row.
 */
#include "report/tables.h"

#include <cstdio>

#include "analysis/pool.h"
#include "data/draw_calendar.h"
#include "report/statistics.h"

namespace report {
namespace {

constexpr const char* kDiffers = "yes";
constexpr const char* kNoEvidence = "no evidence";

std::string Verdict(bool differs) { return differs ? kDiffers : kNoEvidence; }

// The third number is read only for size 3, so whatever a pair holds in that slot is not shown.
std::string Combo(const Combination& c, int size) {
  std::string text = std::to_string(c.numbers[0]) + " - " + std::to_string(c.numbers[1]);
  if (size == 3) text += " - " + std::to_string(c.numbers[2]);
  return text;
}

std::string Percent(double share) { return FixedText(100 * share, 2) + "%"; }

// 1234567 as "1,234,567".
std::string Grouped(long value) {
  std::string digits = std::to_string(value < 0 ? -value : value), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left, this one included, are a multiple of
    // three: in 1234567 at i = 1 (6 left) and i = 4 (3 left). Testing i first keeps 123456 from
    // starting with a comma.
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return (value < 0 ? "-" : "") + out;
}

Table FrequencyTable(const PeriodFrequency& f, int drawCount) {
  Table t;
  t.id = "frequency-" + PeriodTag(f.period);
  t.kind = "frequency";
  t.period = PeriodTag(f.period);
  t.title = "Frequency, " + PeriodName(f.period, drawCount);
  // True when the tests leave out some of the period's draws. The table then shows two counts:
  // 'Drawn' and 'Share' over all the period's draws, and an extra column for the tested draws, to
  // which the expectation, the difference and p refer.
  const bool part = f.testedDraws != f.draws;
  t.note = "Expected in a fair draw: " + FixedText(f.expected, 2) + " times (6/44 of " + std::to_string(f.testedDraws) +
           " draws" + (part ? " of the 6-of-44 game" : "") +
           "). p: two-sided exact binomial test of the count; 'Differs from chance' after the page's correction.";
  t.headers = {"Number", "Drawn", "Share"};
  // The extra header and the extra cell in each row hang on the same flag and must both stay
  // between 'Share' and 'Expected', or the later cells slip under the wrong headers.
  if (part) t.headers.push_back("Drawn in the 6-of-44 draws");
  for (const char* h : {"Expected", "Difference", "p", "Differs from chance"}) t.headers.push_back(h);
  for (int n = 1; n <= analysis::kPoolSize; ++n) {
    const int c = f.count[std::size_t(n)], tested = f.testedCount[std::size_t(n)];
    // The share is of all the period's draws, not the tested ones; a period without draws shows
    // 0.00% instead of dividing by zero.
    std::vector<std::string> row{std::to_string(n), std::to_string(c), Percent(f.draws ? double(c) / f.draws : 0)};
    if (part) row.push_back(std::to_string(tested));
    // The difference starts from the tested count because the expectation covers only the tested
    // draws. Over 1000 of them 6/44 gives 136.36, so a tested count of 150 shows 13.64.
    for (const std::string& cell : {FixedText(f.expected, 2), FixedText(tested - f.expected, 2),
                                    PValueText(f.pValue[std::size_t(n)]), Verdict(f.differs[std::size_t(n)])})
      row.push_back(cell);
    t.rows.push_back(std::move(row));
  }
  return t;
}

}  // namespace

std::string FixedText(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

std::string PValueText(double p) {
  char buf[64];
  // Four fixed decimals would turn small values into zero: 0.00004 would read 0.0000, so below
  // 0.001 the text switches to 4.00e-05.
  if (p >= 0.001)
    std::snprintf(buf, sizeof buf, "%.4f", p);
  else
    std::snprintf(buf, sizeof buf, "%.2e", p);
  return buf;
}

// Needs at least one draw: indexes start at 0, so the last date is that of drawCount - 1.
std::string ReportTitle(const Report& report) {
  return "Halvern Analyzer report: " + std::to_string(report.drawCount) + " draws, " + data::DateText(0) + " to " +
         data::DateText(report.drawCount - 1);
}

// The 1 % and the 1 in 100 are fixed words, not taken from kSignificanceLevel; a change of that
// level must be carried into this sentence and into the note of ChanceTable.
std::string LevelSentence(const Report& r) {
  return "All " + std::to_string(r.familySize) +
         " tests of chance on this page (each number in each period, the periods' chi-squares, the trends, the "
         "most frequent pairs and triplets, the shapes of the draws and the signals' records) are corrected "
         "together by Holm's method at the 1 % level: on a fair history, any verdict 'differs' at all appears on "
         "at most 1 page in 100.";
}

std::string EraSentence(const Report& r) {
  // eraStart is both the index of the first draw of the 6-of-44 game and the number of draws
  // before it. With eraStart 300 the earlier draws are 0 to 299, so the last of them is eraStart -
  // 1; 0 means there are none to explain.
  if (r.eraStart == 0) return "";
  return "The first " + std::to_string(r.eraStart) + " draws (to " + data::DateText(r.eraStart - 1) +
         ") hold no number above 40, as a 6-of-40 game would, so every test of chance here uses only the draws of "
         "the 6-of-44 game from " +
         data::DateText(r.eraStart) +
         " on; the whole-history counts and skips of 41-44 are lower for that reason alone.";
}

// The closing sentence quotes the title set in SignalsTable, so the two must be changed together.
std::string HowToRead() {
  return "How to read this: every draw is independent of the draws before it. A number's past frequency does not "
         "change its chance in the next draw, which is 6 in 44 (13.6 %) for every number. A verdict 'differs from "
         "chance' says that a count is hard to explain by luck alone, not that the number will come up more (or "
         "less) often next time, and 'no evidence' means that luck explains it well. 'OVERDUE' measures how far a "
         "number's recent counts lie below the average, the newer draws weighing more; it is not a chance of being "
         "drawn, and some number always rates highest. The section 'What each signal has been worth' shows how the "
         "screens' picks have done on this history's own next draws.";
}

// The verdict is passed in because it rests on the correction over the whole page, which the
// record's own p cannot settle. Without draws the mean and its range say nothing, hence the early
// return.
std::string SignalSentence(const SignalRecord& s, bool differs) {
  if (s.draws == 0) return "Too few draws to walk forward: " + s.name + ".";
  return "Over " + Grouped(s.draws) + " draws, " + s.name + " held " + FixedText(s.mean, 2) +
         " of the next draw's numbers on average (95 %: " + FixedText(s.low, 2) + " to " + FixedText(s.high, 2) +
         "); a random six holds " + FixedText(kFairHitsPerDraw, 2) + ". " +
         (differs ? "That differs from chance at the page's level."
                  : "No evidence that it does better or worse than chance.");
}

std::string ChanceSentence(const PeriodFrequency& f, int drawCount) {
  const std::string name = PeriodName(f.period, drawCount);
  const std::string chi = "chi-square " + FixedText(f.chiSquare, 1) + " with " + std::to_string(kChiSquareDegrees) +
                          " degrees of freedom, p = " + PValueText(f.chiP);
  // The joint verdict is independent of the list of single numbers: either may differ while the
  // other shows no evidence, so both branches below state it.
  const std::string together = f.chiDiffers ? "the 44 counts together differ from chance"
                                            : "no evidence that the 44 counts together differ from chance";
  if (f.significant.empty()) {
    return name + ": no evidence that any number differs from chance (lowest p = " +
           PValueText(f.pValue[std::size_t(f.lowestP)]) + ", number " + std::to_string(f.lowestP) + "), and " +
           together + " (" + chi + ").";
  }
  std::string which;
  for (std::size_t i = 0; i < f.significant.size(); ++i) {
    const int n = f.significant[i];
    // The last number is joined by " and ", the earlier ones by commas. With three numbers, i = 1
    // gets ", " and i = 2 gets " and ", since 2 + 1 equals the size.
    if (i) which += i + 1 == f.significant.size() ? " and " : ", ";
    which += std::to_string(n) + " (drawn " + std::to_string(f.testedCount[std::size_t(n)]) +
             " times, p = " + PValueText(f.pValue[std::size_t(n)]) + ")";
  }
  return name + ": " + (f.significant.size() == 1 ? "number " : "numbers ") + which +
         (f.significant.size() == 1 ? " differs" : " differ") + " from chance (expected " + FixedText(f.expected, 1) +
         " times); " + together + " (" + chi + ").";
}

namespace {

// The chi-square and lowest-p test of each period, with the numbers that differ.
Table ChanceTable(const Report& r) {
  Table chance;
  chance.id = chance.kind = "chance";
  chance.title = "Tests of chance";
  chance.note =
      "Chi-square of the 44 counts against a fair draw; the lowest binomial p of one number; verdicts after "
      "the page's correction (Holm's method at 1 % over every test on the page).";
  chance.headers = {"Period", "Draws tested", "Chi-square", "Degrees of freedom",
                    "p",      "Lowest p",     "Number",     "Numbers that differ"};
  for (const PeriodFrequency& f : r.frequency) {
    std::string differ;
    for (int n : f.significant) differ += (differ.empty() ? "" : " ") + std::to_string(n);
    chance.rows.push_back({PeriodName(f.period, r.drawCount), std::to_string(f.testedDraws), FixedText(f.chiSquare, 2),
                           std::to_string(kChiSquareDegrees), PValueText(f.chiP),
                           PValueText(f.pValue[std::size_t(f.lowestP)]), std::to_string(f.lowestP),
                           differ.empty() ? "none" : differ});
    // rowPeriods runs parallel to rows, so each row added needs its tag in the same pass. The
    // table spans several periods and therefore leaves its own period unset.
    chance.rowPeriods.push_back(PeriodTag(f.period));
  }
  return chance;
}

// What each screen's signal has been worth, walked forward over the history.
Table SignalsTable(const Report& r) {
  Table signals;
  signals.id = signals.kind = "signals";
  signals.title = "What each signal has been worth";
  // The constant is an index from 0, so one is added to name the draw: index 99 is the 100th.
  signals.note = "The history walked forward: before each draw from the " + std::to_string(kBacktestFirstDraw + 1) +
                 "th on (of the 6-of-44 game), the six numbers each screen pointed at, and how many of them that "
                 "draw held. A fair draw holds 6 × 6/44 = " +
                 FixedText(kFairHitsPerDraw, 3) + " of any six chosen before it.";
  signals.headers = {"Signal", "Draws", "Hits per draw", "Fair", "95 % from", "95 % to", "p", "Differs from chance"};
  for (std::size_t s = 0; s < r.backtest.size(); ++s) {
    const SignalRecord& b = r.backtest[s];
    // backtestDiffers is matched to backtest by index, so it must hold a verdict for each record,
    // in the same order.
    signals.rows.push_back({b.name, std::to_string(b.draws), FixedText(b.mean, 3), FixedText(kFairHitsPerDraw, 3),
                            FixedText(b.low, 3), FixedText(b.high, 3), PValueText(b.p), Verdict(r.backtestDiffers[s])});
  }
  return signals;
}

// The skips of each number and its 'OVERDUE' rating.
Table SkipsTable(const Report& r) {
  Table skips;
  skips.id = skips.kind = "skips";
  skips.title = "Skips and 'OVERDUE' ratings";
  skips.note =
      "Skips over the whole history, as the Skipping Habit Table counts them since the first draw; the "
      "'OVERDUE' rating of the 208 newest draws as the chart computes it, and its bar on the chart's 0-10 "
      "scale. Neither is a chance of being drawn.";
  skips.headers = {"Number", "Draws since drawn", "Longest skip",       "Average skip",
                   "Skips",  "'OVERDUE' rating",  "On the chart (0-10)"};
  for (int n = 1; n <= analysis::kPoolSize; ++n) {
    // Figures are indexed by the number itself, from 1. The bar's height is divided by the pixels
    // of one level, and the cast keeps the fraction: two and a half levels show as 2.5.
    const SkipFigures& s = r.skips[std::size_t(n)];
    skips.rows.push_back({std::to_string(n), std::to_string(s.sinceLast), std::to_string(s.longest),
                          FixedText(s.average, 2), std::to_string(s.skips),
                          FixedText(r.overdueRating[std::size_t(n)], 4),
                          FixedText(double(r.overdueHeight[std::size_t(n)]) / kOverdueLevelPixels, 1)});
  }
  return skips;
}

// The regression factors of the i-th regression period.
Table RegressionTable(const Report& r, std::size_t i) {
  // The same i picks the period here and its figures in r.regression, so both lists must keep one
  // order.
  const int p = r.regressionPeriods[i];
  Table reg;
  reg.id = "regression-" + PeriodTag(p);
  reg.kind = "regression";
  reg.period = PeriodTag(p);
  reg.title = "Regression factor and correlation, " + PeriodName(p, r.drawCount);
  reg.note =
      "As the Regression Analyzer shows them: the change of the fitted drawing rate over 1000 draws and the "
      "correlation of drawn / not drawn with time. p: how likely a trend this steep is by chance, given how "
      "often the number was drawn (rank-sum test of the draws' positions).";
  reg.headers = {"Number", "Reg.factor", "Cor", "Freq", "p", "Differs from chance"};
  for (int n = 1; n <= analysis::kPoolSize; ++n) {
    const RegressionFigures& f = r.regression[i][std::size_t(n)];
    // The factor, the correlation and the frequency go in as the text they already are; only p is
    // formatted here.
    reg.rows.push_back({std::to_string(n), f.factor, f.correlation, f.frequency, PValueText(f.p), Verdict(f.differs)});
  }
  return reg;
}

// The most frequent pairs or triplets of one period.
Table CombinationsTable(const CombinationTable& c, const Report& r) {
  Table t;
  const std::string kind = c.size == 2 ? "pairs" : "triplets";
  t.id = kind + "-" + PeriodTag(c.period);
  t.kind = kind;
  t.period = PeriodTag(c.period);
  t.title = std::string("The 20 most frequent ") + kind + ", " + PeriodName(c.period, r.drawCount);
  // The first entry is taken as the highest count, so c.top must come sorted with the most
  // frequent first. An empty list gives 0.
  const int top = c.top.empty() ? 0 : c.top[0].count;
  // The totals in the text are the ways to choose from 44 numbers: 44 × 43 / 2 = 946 pairs and 44
  // × 43 × 42 / 6 = 13,244 triplets. They are fixed words and would not follow a change of
  // kPoolSize.
  t.note = std::string("Expected of any one ") + (c.size == 2 ? "pair" : "triplet") +
           " in a fair draw: " + FixedText(c.expected, 2) + " times in " + std::to_string(c.draws) +
           " draws. But the most frequent of " + (c.size == 2 ? "946 pairs" : "13,244 triplets") +
           " in a fair history of as many draws is typically " + std::to_string(c.highest.typical) +
           " (95 %: " + std::to_string(c.highest.low) + " to " + std::to_string(c.highest.high) +
           "), taking the counts as independent; the top here, " + std::to_string(top) + ", " +
           (c.differs ? "is unusual at the page's level" : "is not unusual") +
           " (p = " + PValueText(c.highest.pAtLeast) + ").";
  t.headers = {"Rank", c.size == 2 ? "Pair" : "Triplet", "Drawn together", "Expected", "Typical highest"};
  t.itemColumn = 1;
  t.numberListColumns = {1};
  // The rank is the place in the list, so ties get different ranks: counts of 30, 30 and 28 rank
  // 1, 2 and 3.
  int rank = 0;
  for (const Combination& k : c.top)
    t.rows.push_back({std::to_string(++rank), Combo(k, c.size), std::to_string(k.count), FixedText(c.expected, 2),
                      std::to_string(c.highest.typical)});
  return t;
}

// One distribution of a feature of the draws beside its fair chances.
Table DistributionTable(const Distribution& d, const Report& r) {
  Table t;
  t.id = t.kind = d.id;
  t.title = d.title;
  t.note = "Over the " + std::to_string(d.draws) + " recorded draws" + (r.eraStart ? " of the 6-of-44 game" : "") +
           ", beside the exact chances of a fair draw. Fit test: chi-square " + FixedText(d.fit.chiSquare, 2) +
           " with " + std::to_string(d.fit.degrees) +
           " degrees of freedom (rare rows merged), p = " + PValueText(d.fit.p) + "; " +
           (d.differs ? "differs from chance." : "no evidence that it differs from chance.");
  t.headers = {d.feature, "Draws", "Share", "Fair share", "Fair draws"};
  // The fair share gets three decimals where Percent gives two, so a chance of 0.00003 shows as
  // 0.003% and not as 0.00%.
  for (const DistributionRow& row : d.rows)
    t.rows.push_back({row.label, std::to_string(row.observed), Percent(d.draws ? double(row.observed) / d.draws : 0),
                      FixedText(100 * row.chance, 3) + "%", FixedText(row.chance * d.draws, 1)});
  return t;
}

// How the draws match each ticket, beside the fair expectation.
Table TicketsTable(const Report& r) {
  Table t;
  t.id = t.kind = "tickets";
  t.title = "Tickets";
  t.note = "How many of the " + std::to_string(r.drawCount) +
           " draws share 6, 5, 4 and 3 numbers with each ticket, and the draws that share the most; then how "
           "many a fair history of as many draws would give any one ticket (exact hypergeometric chances).";
  t.headers = {"Ticket",       "6 numbers",  "5 numbers",  "4 numbers",  "3 numbers", "Best match",
               "Best matches", "Expected 6", "Expected 5", "Expected 4", "Expected 3"};
  t.numberListColumns = {0};
  for (const TicketRow& row : r.tickets) {
    const data::TicketMatches& m = row.matches;
    // The expected count of six matches is tiny: one chance in 7,059,052 per draw makes about
    // 0.000567 over 4000 draws. PValueText shows that as 5.67e-04, where three fixed decimals
    // would round it to 0.001. A best match of 0 means no draw shares a number with the ticket, so
    // there is nothing to list.
    t.rows.push_back({data::TicketText(row.ticket), std::to_string(m.draws[6]), std::to_string(m.draws[5]),
                      std::to_string(m.draws[4]), std::to_string(m.draws[3]), std::to_string(m.best),
                      m.best > 0 ? data::BestMatchesText(m, data::kBestMatchesPerTicket) : "no draw",
                      PValueText(row.expected[6]), FixedText(row.expected[5], 3), FixedText(row.expected[4], 2),
                      FixedText(row.expected[3], 1)});
  }
  return t;
}

}  // namespace

// The order of the calls is the order of the tables in the result. The chance, signals and skips
// tables are added even when they have no rows to show, whereas the tickets table appears only
// when there are tickets.
std::vector<Table> ReportTables(const Report& r) {
  std::vector<Table> tables;
  tables.push_back(ChanceTable(r));
  for (const PeriodFrequency& f : r.frequency) tables.push_back(FrequencyTable(f, r.drawCount));
  tables.push_back(SignalsTable(r));
  tables.push_back(SkipsTable(r));
  for (std::size_t i = 0; i < r.regressionPeriods.size(); ++i) tables.push_back(RegressionTable(r, i));
  for (const CombinationTable& c : r.combinations) tables.push_back(CombinationsTable(c, r));
  for (const Distribution& d : r.distributions) tables.push_back(DistributionTable(d, r));
  if (!r.tickets.empty()) tables.push_back(TicketsTable(r));
  return tables;
}

}  // namespace report
