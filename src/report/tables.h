#pragma once
// The report laid out as titled tables of texts, the one layout that the HTML, Markdown and CSV writers
// all render, with the sentences that say what the tests of chance found and how to read them.
#include <string>
#include <vector>

#include "report/report.h"

namespace report {

struct Table {
  std::string id;  // a name for links and tests: "frequency-208", "skips", "pairs-all", …
  std::string title;
  std::string note;  // under the title; may be empty
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
  // For the tidy CSV: the table's kind ("frequency", "pairs", …), its period tag ("208" … "all", or empty),
  // and the column that names each row's item.
  std::string kind, period;
  std::vector<std::string> rowPeriods;  // a period tag a row, where the rows are periods
  std::size_t itemColumn = 0;
  // Columns whose cells are lists of numbers ("5 - 6", "1 2 5 12 42 44"), sorted by the whole list.
  std::vector<std::size_t> numberListColumns;
};

std::vector<Table> ReportTables(const Report& report);

// One sentence per period: whether any number, or the 44 counts together, differ from chance after the
// page's correction.
std::string ChanceSentence(const PeriodFrequency& f, int drawCount);
// The page's level, stated once: how many tests, corrected together by Holm's method.
std::string LevelSentence(const Report& report);
// Where the history changes game, and what the tests take for it; empty for a history of one game.
std::string EraSentence(const Report& report);
// What the numbers can and cannot tell, in plain words.
std::string HowToRead();
// One sentence a signal of the backtest.
std::string SignalSentence(const SignalRecord& signal, bool differs);

// Texts of figures: fixed decimals; a p-value with four decimals, or in powers of ten below 0.001.
std::string FixedText(double value, int decimals);
std::string PValueText(double p);

// The report's heading line: "Halvern Analyzer report: 1260 draws, Friday November 18, 1983 to …".
std::string ReportTitle(const Report& report);

}  // namespace report
