#include "report/tables.h"

#include <cstdio>

#include "data/draw_calendar.h"
#include "report/statistics.h"

namespace report {
namespace {

std::string Combo(const Combination& c, int size) {
  std::string text = std::to_string(c.numbers[0]) + " - " + std::to_string(c.numbers[1]);
  if (size == 3) text += " - " + std::to_string(c.numbers[2]);
  return text;
}

std::string Percent(double share) { return FixedText(100 * share, 2) + "%"; }

Table FrequencyTable(const PeriodFrequency& f, int drawCount) {
  Table t;
  t.id = "frequency-" + PeriodTag(f.period);
  t.title = "Frequency, " + PeriodName(f.period, drawCount);
  t.note = "Expected in a fair draw: " + FixedText(f.expected, 2) + " times (6/44 of " + std::to_string(f.draws) +
           " draws). p: two-sided exact binomial test of the count.";
  t.headers = {"Number", "Drawn", "Share", "Expected", "Difference", "p", "Differs from chance"};
  for (int n = 1; n <= 44; ++n) {
    const int c = f.count[std::size_t(n)];
    const double p = f.pValue[std::size_t(n)];
    t.rows.push_back({std::to_string(n), std::to_string(c), Percent(f.draws ? double(c) / f.draws : 0),
                      FixedText(f.expected, 2), FixedText(c - f.expected, 2), PValueText(p),
                      BonferroniSignificant(p) ? "yes" : "no"});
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
  if (p >= 0.001)
    std::snprintf(buf, sizeof buf, "%.4f", p);
  else
    std::snprintf(buf, sizeof buf, "%.2e", p);
  return buf;
}

std::string ReportTitle(const Report& report) {
  return "Halvern Analyzer report: " + std::to_string(report.drawCount) + " draws, " + data::DateText(0) + " to " +
         data::DateText(report.drawCount - 1);
}

std::string ChanceSentence(const PeriodFrequency& f, int drawCount) {
  const std::string name = PeriodName(f.period, drawCount);
  const std::string chi = "chi-square " + FixedText(f.chiSquare, 1) + " with " + std::to_string(kChiSquareDegrees) +
                          " degrees of freedom, p = " + PValueText(f.chiP);
  const bool together = f.chiP < kSignificanceLevel;
  if (f.significant.empty()) {
    return name + ": no number differs from chance at the 1 % level after a Bonferroni correction across the 44 " +
           "numbers (lowest p = " + PValueText(f.pValue[std::size_t(f.lowestP)]) + ", number " +
           std::to_string(f.lowestP) + "), and the 44 counts together " + (together ? "do" : "do not") + " (" + chi +
           ").";
  }
  std::string which;
  for (std::size_t i = 0; i < f.significant.size(); ++i) {
    const int n = f.significant[i];
    if (i) which += i + 1 == f.significant.size() ? " and " : ", ";
    which += std::to_string(n) + " (drawn " + std::to_string(f.count[std::size_t(n)]) +
             " times, p = " + PValueText(f.pValue[std::size_t(n)]) + ")";
  }
  return name + ": " + (f.significant.size() == 1 ? "number " : "numbers ") + which +
         (f.significant.size() == 1 ? " differs" : " differ") +
         " from chance at the 1 % level after a Bonferroni correction across the 44 numbers (expected " +
         FixedText(f.expected, 1) + " times); the 44 counts together " + (together ? "do" : "do not") + " (" + chi +
         ").";
}

std::vector<Table> ReportTables(const Report& r) {
  std::vector<Table> tables;

  Table chance;
  chance.id = "chance";
  chance.title = "Tests of chance";
  chance.note =
      "Chi-square of the 44 counts against a fair draw; the lowest binomial p of one number; "
      "significant when below 1 % after multiplying by 44 (Bonferroni).";
  chance.headers = {"Period", "Draws",    "Chi-square", "Degrees of freedom",
                    "p",      "Lowest p", "Number",     "Numbers that differ"};
  for (const PeriodFrequency& f : r.frequency) {
    std::string differ;
    for (int n : f.significant) differ += (differ.empty() ? "" : " ") + std::to_string(n);
    chance.rows.push_back({PeriodName(f.period, r.drawCount), std::to_string(f.draws), FixedText(f.chiSquare, 2),
                           std::to_string(kChiSquareDegrees), PValueText(f.chiP),
                           PValueText(f.pValue[std::size_t(f.lowestP)]), std::to_string(f.lowestP),
                           differ.empty() ? "none" : differ});
  }
  tables.push_back(std::move(chance));

  for (const PeriodFrequency& f : r.frequency) tables.push_back(FrequencyTable(f, r.drawCount));

  Table skips;
  skips.id = "skips";
  skips.title = "Skips and 'OVERDUE' ratings";
  skips.note =
      "Skips over the whole history, as the Skipping Habit Table counts them since the first draw; the "
      "'OVERDUE' rating of the 208 newest draws as the chart computes it, and its bar on the chart's 0-10 "
      "scale.";
  skips.headers = {"Number", "Draws since drawn", "Longest skip",       "Average skip",
                   "Skips",  "'OVERDUE' rating",  "On the chart (0-10)"};
  for (int n = 1; n <= 44; ++n) {
    const SkipFigures& s = r.skips[std::size_t(n)];
    skips.rows.push_back({std::to_string(n), std::to_string(s.sinceLast), std::to_string(s.longest),
                          FixedText(s.average, 2), std::to_string(s.skips),
                          FixedText(r.overdueRating[std::size_t(n)], 4),
                          FixedText(double(r.overdueHeight[std::size_t(n)]) / kOverdueLevelPixels, 1)});
  }
  tables.push_back(std::move(skips));

  if (!r.regressionPeriods.empty()) {
    Table reg;
    reg.id = "regression";
    reg.title = "Regression factor and correlation";
    reg.note =
        "As the Regression Analyzer shows them: the change of the fitted drawing rate over 1000 draws, and "
        "the correlation of drawn / not drawn with time, per period.";
    reg.headers = {"Number"};
    for (int p : r.regressionPeriods) {
      reg.headers.push_back("Reg.factor " + PeriodTag(p));
      reg.headers.push_back("Cor " + PeriodTag(p));
    }
    for (int n = 1; n <= 44; ++n) {
      std::vector<std::string> row{std::to_string(n)};
      for (const auto& figures : r.regression) {
        row.push_back(figures[std::size_t(n)].factor);
        row.push_back(figures[std::size_t(n)].correlation);
      }
      reg.rows.push_back(std::move(row));
    }
    tables.push_back(std::move(reg));
  }

  for (const CombinationTable& c : r.combinations) {
    Table t;
    const std::string kind = c.size == 2 ? "pairs" : "triplets";
    t.id = kind + "-" + PeriodTag(c.period);
    t.title = std::string("The 20 most frequent ") + kind + ", " + PeriodName(c.period, r.drawCount);
    t.note = std::string("Expected of any one ") + (c.size == 2 ? "pair" : "triplet") +
             " in a fair draw: " + FixedText(c.expected, 2) + " times.";
    t.headers = {"Rank", c.size == 2 ? "Pair" : "Triplet", "Drawn together", "Expected"};
    int rank = 0;
    for (const Combination& k : c.top)
      t.rows.push_back({std::to_string(++rank), Combo(k, c.size), std::to_string(k.count), FixedText(c.expected, 2)});
    tables.push_back(std::move(t));
  }

  for (const Distribution& d : r.distributions) {
    Table t;
    t.id = d.id;
    t.title = d.title;
    t.note = "Over the " + std::to_string(d.draws) + " recorded draws, beside the exact chances of a fair draw.";
    t.headers = {d.feature, "Draws", "Share", "Fair share", "Fair draws"};
    for (const DistributionRow& row : d.rows)
      t.rows.push_back({row.label, std::to_string(row.observed), Percent(d.draws ? double(row.observed) / d.draws : 0),
                        FixedText(100 * row.chance, 3) + "%", FixedText(row.chance * d.draws, 1)});
    tables.push_back(std::move(t));
  }

  if (!r.tickets.empty()) {
    Table t;
    t.id = "tickets";
    t.title = "Tickets";
    t.note = "How many of the " + std::to_string(r.drawCount) +
             " draws share 6, 5, 4 and 3 numbers with each ticket, and the draws that share the most.";
    t.headers = {"Ticket", "6 numbers", "5 numbers", "4 numbers", "3 numbers", "Best match", "Best matches"};
    for (const TicketRow& row : r.tickets) {
      const data::TicketMatches& m = row.matches;
      t.rows.push_back({data::TicketText(row.ticket), std::to_string(m.draws[6]), std::to_string(m.draws[5]),
                        std::to_string(m.draws[4]), std::to_string(m.draws[3]), std::to_string(m.best),
                        m.best > 0 ? data::BestMatchesText(m, data::kBestMatchesPerTicket) : "no draw"});
    }
    tables.push_back(std::move(t));
  }
  return tables;
}

}  // namespace report
