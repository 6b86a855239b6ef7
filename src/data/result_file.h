#pragma once
// Result files as people download them: any delimiter, quoted fields, a header in one of several
// languages or none, dates in the common orders and with month names, oldest or newest first. The
// reader finds the draw index of every row by its date on the draw calendar (or by an index column).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/draw_history.h"

namespace data {

// How the day, month and year of numeric dates are ordered; Unknown lets the draw calendar decide.
enum class DateOrder { Unknown, DMY, MDY, YMD };
// "DMY", "MDY" or "YMD" (any case); nothing for another word.
std::optional<DateOrder> ParseDateOrder(std::string_view word);

// How the lines of a file run, as the user states it (--oldest-first, --newest-first).
enum class RowOrder { Unknown, OldestFirst, NewestFirst };

// What the user tells the reader about a file: the order of numeric dates, the order of the lines and,
// for a file without dates, the draw index of its oldest draw (--first-date).
struct ReadHints {
  DateOrder dateOrder = DateOrder::Unknown;
  RowOrder rowOrder = RowOrder::Unknown;
  int firstIndex = -1;
  bool merge = false;  // the file is to be merged, not to replace the history: hints name the merge's options
};

// The draw index of a date written YYYY-MM-DD; nothing, with the reason in *why, for another text or a
// day without a draw.
std::optional<int> DrawIndexOfDate(std::string_view text, std::string* why);

struct ResultRow {
  long line = 0;  // 1-based line of the file
  int index = 0;  // draw index
  DrawRecord record{};
  std::string text;  // the line as the file has it (empty where the file's lines are not kept)
};

// What a result file was understood as, and its draws in index order, one after the other.
struct ResultFile {
  std::string delimiter;  // "comma", "semicolon", "tab", "|" or "blanks"
  bool header = false;
  std::string columns;               // which column holds what, e.g. "date in column 2, numbers in 3..8"
  std::vector<std::string> ignored;  // the columns left aside, by their header word or position
  std::string dateOrder;             // how the dates were read; empty without a date column
  bool newestFirst = false;
  std::string indexColumn;      // "counts from 0", "counts from 1", or empty without one
  std::vector<ResultRow> rows;  // oldest first; indices follow on without a gap
  // Lines after the last draw that hold no date and no draw (a summary such as "Total: 1260 draws"),
  // each as "line N \"text\"".
  std::vector<std::string> footer;
  // Lines above the header that hold no draw (a lottery's name, a download note), as the footer.
  std::vector<std::string> title;
  std::string encoding;   // the text's encoding where it was not UTF-8, e.g. "Windows-1252 (Latin-1)"
  std::string placement;  // how the draws were placed: by date, by draw number, by a start date given
  bool dateless = false;  // no date in the file: the draws were placed by position or draw number

  // The report's lines on what was understood (each without its line end).
  std::vector<std::string> Describe() const;
};

// Reads a result file. On a fault returns nothing and sets *error to "FILE:LINE: reason", then the
// offending line quoted and, where one helps, a hint, on lines of their own.
std::optional<ResultFile> ReadResultFile(std::string_view text, const std::string& fileName, const ReadHints& hints,
                                         std::string* error);
std::optional<ResultFile> ReadResultFile(std::string_view text, const std::string& fileName, DateOrder order,
                                         std::string* error);

}  // namespace data
