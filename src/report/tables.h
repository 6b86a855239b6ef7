#pragma once
// The report laid out as titled tables of texts, the one layout that the HTML, Markdown and CSV writers
// all render, with the sentences that say what the tests of chance found.
#include <string>
#include <vector>

#include "report/report.h"

namespace report {

struct Table {
  std::string id;  // a name for links and tests: "frequency-208", "skips", "pairs-all", …
  std::string title;
  std::string note;  // one line under the title; may be empty
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
};

std::vector<Table> ReportTables(const Report& report);

// One sentence per period: whether any number, or the 44 counts together, differ from chance at the 1 %
// level after the Bonferroni correction across the 44 numbers.
std::string ChanceSentence(const PeriodFrequency& f, int drawCount);

// Texts of figures: fixed decimals; a p-value with four decimals, or in powers of ten below 0.001.
std::string FixedText(double value, int decimals);
std::string PValueText(double p);

// The report's heading line: "Halvern Analyzer report: 1260 draws, Friday November 18, 1983 to …".
std::string ReportTitle(const Report& report);

}  // namespace report
