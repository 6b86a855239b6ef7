// Result files in the shapes people download, made from the built-in history, and the faults they can
// hold: through the import and merge commands, as the user runs them.
#include "data/result_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include "data/csv_faults.h"
#include "data/draw_calendar.h"
#include "data/history_commands.h"
#include "data/history_csv.h"
#include "data/history_file.h"
#include "data/test_history.h"
#include "support/test_support.h"

namespace {

using data::BuiltinHistory;
using data::DrawDate;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Slot 0 is empty so that a month counted from 1 indexes the table directly: month 1 gives "Jan".
constexpr const char* kMonthAbbrev[] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kGermanMonths[] = {"",     "Januar", "Februar",   "März",    "April",    "Mai",     "Juni",
                                         "Juli", "August", "September", "Oktober", "November", "Dezember"};

// Formats three ints through a 64 byte buffer; snprintf cuts longer text off. A pattern may take
// ints only, and at most three of them, since a, b and c are what it is given.
std::string Format(const char* pattern, int a, int b, int c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b, c);
  return buf;
}

using DateFormat = std::function<std::string(int index)>;
// A numeric date: pattern takes the three fields picked from (day, month, year) by `order`.
DateFormat Numeric(const char* pattern, const char* order, int yearModulo = 0) {
  // The closure copies the pointers, not the text, so pattern and order have to outlive it, as the
  // string literals passed below do.
  return [=](int k) {
    const auto d = DrawDate(k);
    // A letter other than d or m picks the year. With yearModulo 100 the year 1997 becomes 97;
    // with the default 0 it stays whole and no remainder is taken.
    auto pick = [&](char c) {
      return c == 'd' ? d.day : c == 'm' ? d.month : yearModulo ? d.year % yearModulo : d.year;
    };
    return Format(pattern, pick(order[0]), pick(order[1]), pick(order[2]));
  };
}
// Draw 1246, Friday January 3, 1997, comes out as 1997-01-03 here, as 03/01/1997 from kDmySlash,
// as 1/3/1997 from kMdySlash and as 03.01.97 from kDmyShortYear, so padded and unpadded fields
// both have to be read.
const DateFormat kIso = Numeric("%04d-%02d-%02d", "ymd");
const DateFormat kDmySlash = Numeric("%02d/%02d/%04d", "dmy");
const DateFormat kMdySlash = Numeric("%d/%d/%d", "mdy");
const DateFormat kDmyDots = Numeric("%02d.%02d.%04d", "dmy");
const DateFormat kDmyDash = Numeric("%d-%d-%d", "dmy");
const DateFormat kYmdSlash = Numeric("%04d/%02d/%02d", "ymd");
const DateFormat kDmyShortYear = Numeric("%02d.%02d.%02d", "dmy", 100);
const DateFormat kIsoWithTime = [](int k) { return kIso(k) + " 20:15:00"; };
const DateFormat kIsoT = [](int k) { return kIso(k) + "T19:30:00Z"; };
const DateFormat kDayMonYear = [](int k) {
  const auto d = DrawDate(k);
  return std::to_string(d.day) + " " + kMonthAbbrev[d.month] + " " + std::to_string(d.year);
};
// Only the weekday is cut to three letters; the month name is taken whole from data::MonthNames,
// unlike the abbreviations in kDayMonYear.
const DateFormat kWeekdayLong = [](int k) {
  const auto d = DrawDate(k);
  return std::string(data::DayNames[std::size_t(d.weekday)]).substr(0, 3) + " " + std::to_string(d.day) + " " +
         data::MonthNames[std::size_t(d.month)] + " " + std::to_string(d.year);
};
// The comma after the day is part of the field, so a shape with this format needs a delimiter
// other than a comma, or quoted fields.
const DateFormat kMonDayYear = [](int k) {
  const auto d = DrawDate(k);
  return std::string(kMonthAbbrev[d.month]) + " " + std::to_string(d.day) + ", " + std::to_string(d.year);
};
const DateFormat kGerman = [](int k) {
  const auto d = DrawDate(k);
  return std::to_string(d.day) + ". " + kGermanMonths[d.month] + " " + std::to_string(d.year);
};

// Shapes() fills these members by position. A member added in the middle shifts the values after
// it, and two neighbouring bools that trade places still compile, so new members belong at the end
// or need every entry changed.
struct Shape {
  const char* what;
  std::string delimiter = ",";
  std::vector<std::string> header;  // empty: no header line
  DateFormat date;                  // null: no date column
  int indexBase = -1;               // -1: no index column
  bool newestFirst = false;
  bool bonus = false;  // a bonus number after the six
  bool quoted = false;
  std::string lineEnd = "\n";
  bool bom = false;
  std::vector<std::string> understood;  // lines the dry run must report
};

// The built-in history written in a shape. The header lists the index, the date, the six numbers and
// the bonus in that order, leaving out what the shape has not.
std::string Write(const Shape& s) {
  const data::DrawHistory& h = BuiltinHistory();
  std::string text = s.bom ? "\xEF\xBB\xBF" : "";
  // Quotes are put around a field without escaping what is in it, so no field may hold a quote
  // itself. An unquoted field that holds the delimiter is written as it is, which the shape with
  // single blanks relies on.
  auto line = [&](const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i) text += s.delimiter;
      text += s.quoted ? "\"" + fields[i] + "\"" : fields[i];
    }
    text += s.lineEnd;
  };
  if (!s.header.empty()) line(s.header);
  const int n = h.DrawCount();
  for (int i = 0; i < n; ++i) {
    // i counts lines and k counts draws. Newest first, the first line has k = 1259, and its index
    // column follows the draw, not the line: with indexBase 1 it reads 1260 and falls to 1 on the
    // last line.
    const int k = s.newestFirst ? n - 1 - i : i;
    std::vector<std::string> f;
    if (s.indexBase >= 0) f.push_back(std::to_string(k + s.indexBase));
    if (s.date) f.push_back(s.date(k));
    // The numbers in an order other than ascending, as draw order files give them.
    const data::DrawRecord r = h.DrawArchive(k);
    // Draw 1246 is stored as 10 12 18 21 32 42 and is written as 21 10 42 12 32 18, so an import
    // matches the stored history only if it puts the numbers back in order.
    for (int j : {3, 0, 5, 1, 4, 2}) f.push_back(std::to_string(r[std::size_t(j)]));
    // The bonus runs through 1 to 44, the range of the drawn numbers, so its values alone do not
    // give it away as a column to ignore. Draw 1259 gets 1 + 1259 % 44 = 28.
    if (s.bonus) f.push_back(std::to_string(1 + k % 44));
    line(f);
  }
  return text;
}

// Each entry pairs a way of writing the history with report lines the dry run must contain. The
// header has to name the same columns that Write puts out for the entry's index, date and bonus
// settings; nothing here checks that the two agree.
std::vector<Shape> Shapes() {
  const std::vector<std::string> six = {"n1", "n2", "n3", "n4", "n5", "n6"};
  // Joins the names before the numbers, the number names and the names after them. The vectors are
  // taken by value, so front can grow and be returned without changing the shared list six.
  auto with = [&](std::vector<std::string> front, std::vector<std::string> numbers, std::vector<std::string> back) {
    front.insert(front.end(), numbers.begin(), numbers.end());
    front.insert(front.end(), back.begin(), back.end());
    return front;
  };
  std::vector<Shape> s;
  s.push_back(
      {"semicolons, German header, DD.MM.YYYY",
       ";",
       with({"Datum"}, {"Zahl 1", "Zahl 2", "Zahl 3", "Zahl 4", "Zahl 5", "Zahl 6"}, {"Superzahl"}),
       kDmyDots,
       -1,
       false,
       true,
       false,
       "\n",
       false,
       {"  fields separated by semicolon, with a header line", "  dates: day/month/year", "  ignored: \"Superzahl\""}});
  // The rows run backwards in time, which has to be noticed and reported, and the result still has
  // to be stored from the oldest draw on.
  s.push_back({"DD/MM/YYYY, newest first, a bonus",
               ",",
               with({"Draw Date"}, {"Ball 1", "Ball 2", "Ball 3", "Ball 4", "Ball 5", "Ball 6"}, {"Bonus Ball"}),
               kDmySlash,
               -1,
               true,
               true,
               false,
               "\n",
               false,
               {"  dates: day/month/year", "  rows run newest first", "  ignored: \"Bonus Ball\""}});
  // Days and months are written without padding, and the dry run is given no date order, so
  // month/day/year has to be found from the dates themselves.
  s.push_back({"M/D/YYYY, tabs",
               "\t",
               with({"Date"}, six, {}),
               kMdySlash,
               -1,
               false,
               false,
               false,
               "\n",
               false,
               {"  fields separated by tab, with a header line", "  dates: month/day/year"}});
  s.push_back({"no header, ISO dates",
               ",",
               {},
               kIso,
               -1,
               false,
               false,
               false,
               "\n",
               false,
               {"  fields separated by comma, no header line", "  dates: year/month/day"}});
  // Without a header nothing names the index column. The first line starts with 1260;18-2-1997, so
  // the count from 1 has to be worked out from an index that falls from row to row.
  s.push_back({"no header, index from 1, D-M-Y, newest first",
               ";",
               {},
               kDmyDash,
               1,
               true,
               false,
               false,
               "\n",
               false,
               {"  the draw index counts from 1", "  dates: day/month/year", "  rows run newest first"}});
  // The byte order mark stands directly before the opening quote of the first header field, and
  // each line ends in two characters; neither may end up in a name or a number.
  s.push_back({"quoted fields, CRLF, BOM",
               ",",
               with({"Draw", "Date"}, six, {}),
               kIso,
               0,
               false,
               false,
               true,
               "\r\n",
               true,
               {"  the draw index counts from 0", "  dates: year/month/day"}});
  // The time is joined to the date by a blank inside one field, which is no trouble while
  // semicolons separate the fields. The Jackpot column holds the values that Write gives as a
  // bonus.
  s.push_back({"dates with a time",
               ";",
               with({"Date"}, six, {"Jackpot"}),
               kIsoWithTime,
               -1,
               false,
               true,
               false,
               "\n",
               false,
               {"  dates: year/month/day", "  ignored: \"Jackpot\""}});
  s.push_back({"ISO with T and zone, pipes",
               "|",
               with({"#", "date"}, six, {}),
               kIsoT,
               1,
               false,
               false,
               false,
               "\n",
               false,
               {"  fields separated by |, with a header line", "  the draw index counts from 1"}});
  s.push_back({"runs of blanks",
               "   ",
               with({"No", "Date"}, six, {}),
               kYmdSlash,
               0,
               false,
               false,
               false,
               "\n",
               false,
               {"  fields separated by blanks, with a header line"}});
  // Two blanks separate fields while the single blanks in a date such as 3 Jan 1997 do not, so the
  // length of a run of blanks carries meaning here.
  s.push_back({"runs of blanks, dates with blanks",
               "  ",
               with({"Date"}, six, {}),
               kDayMonYear,
               -1,
               false,
               false,
               false,
               "\n",
               false,
               {"  fields separated by blanks, with a header line", "  dates: day, month name, year"}});
  // One blank both separates fields and stands inside the date. Draw 1246 reads 3. Januar 1997 21
  // 10 42 12 32 18 15: three pieces of date, six numbers and a bonus, with no header to say where
  // each begins.
  s.push_back({"single blanks, German dates with blanks, no header",
               " ",
               {},
               kGerman,
               -1,
               false,
               true,
               false,
               "\n",
               false,
               {"  fields separated by blanks, no header line", "  dates: day, month name, year"}});
  // The month is written before the day, yet the expected report is the same "day, month name,
  // year" as for the other formats with month names: a named month leaves no order to settle.
  s.push_back({"runs of blanks, month first, newest first, an index",
               "    ",
               with({"Draw", "Date"}, six, {}),
               kMonDayYear,
               1,
               true,
               false,
               false,
               "\n",
               false,
               {"  fields separated by blanks, with a header line", "  the draw index counts from 1",
                "  dates: day, month name, year", "  rows run newest first"}});
  // The years are two digits, from 83 for the first draw to 97 for the last, so the century has to
  // be supplied by the reader.
  s.push_back({"two-digit years",
               ";",
               with({"Datum"}, six, {}),
               kDmyShortYear,
               -1,
               false,
               false,
               false,
               "\n",
               false,
               {"  dates: day/month/year"}});
  s.push_back({"month abbreviations, quoted",
               ",",
               with({"Date"}, six, {}),
               kDayMonYear,
               -1,
               false,
               false,
               true,
               "\n",
               false,
               {"  dates: day, month name, year"}});
  // The column called Day holds whole dates. The entry expects no line about the Winners column,
  // but that does not forbid one: the test looks only for the listed lines.
  s.push_back({"weekday and month name",
               ";",
               with({"Day"}, six, {"Winners"}),
               kWeekdayLong,
               -1,
               true,
               true,
               false,
               "\n",
               false,
               {"  dates: day, month name, year", "  rows run newest first"}});
  s.push_back({"German month names, Spanish header",
               ";",
               with({"Fecha"}, {"Bola 1", "Bola 2", "Bola 3", "Bola 4", "Bola 5", "Bola 6"}, {"Joker"}),
               kGerman,
               -1,
               false,
               true,
               false,
               "\n",
               false,
               {"  dates: day, month name, year", "  ignored: \"Joker\""}});
  // Only the first of the six number columns has a name. The header still has seven fields, one
  // for each column of a row, so the empty names have to be accepted as number columns.
  s.push_back({"unnamed number columns",
               ";",
               {"Date", "Numbers", "", "", "", "", ""},
               kDmyDots,
               -1,
               false,
               false,
               false,
               "\n",
               false,
               {"  dates: day/month/year"}});
  // A lone carriage return ends each line. A reader that splits at line feeds only would see the
  // whole file as one line.
  s.push_back({"CR line ends, Romanian header",
               ",",
               with({"Data extragere"}, {"Numar 1", "Numar 2", "Numar 3", "Numar 4", "Numar 5", "Numar 6"}, {}),
               kIso,
               -1,
               false,
               false,
               false,
               "\r",
               false,
               {"  dates: year/month/day"}});
  // nullptr makes an empty DateFormat, which Write tests before it adds a date. Every field is
  // then a plain whole number: an index, six drawn numbers and a bonus, with no header to tell
  // them apart, and the index alone places the draw.
  s.push_back({"index only, no dates, no header",
               ",",
               {},
               nullptr,
               0,
               false,
               true,
               false,
               "\n",
               false,
               {"  the draw index counts from 0", "  dates: none; draws placed by their index"}});
  s.push_back({"Y/M/D, Polish header, newest first, index from 0",
               ";",
               with({"Losowanie", "Data"}, {"L1", "L2", "L3", "L4", "L5", "L6"}, {}),
               kYmdSlash,
               0,
               true,
               false,
               false,
               "\n",
               false,
               {"  the draw index counts from 0", "  rows run newest first"}});
  return s;
}

struct Outcome {
  int code;
  std::string out, err;
};

// Runs the command in this process with string streams in place of the console, so a test can look
// at the report and the errors apart. The braces that callers pass as how are, in order, merge,
// dry run and date order.
Outcome RunImport(const std::string& file, const std::string& history, data::ImportOptions how) {
  std::ostringstream out, err;
  const int code = data::ImportCommand(file, history, out, err, how);
  return {code, out.str(), err.str()};
}

using data_test::Bytes;

// Every shape imports to exactly the built-in history, and the dry run, which changes nothing, says
// what it was understood as.
TEST(ResultFile, EveryDownloadedShapeImportsToTheBuiltInHistory) {
  const data_test::ScratchDir scratch;
  const std::string file = scratch.Path() + "/results.csv";
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.what);
    const std::string history = scratch.Path() + "/history.dat";
    // The same path serves every shape, and the shape before left a finished history there.
    // Without the removal the dry run would compare against it instead of reporting that there is
    // no history file yet.
    std::remove(history.c_str());
    std::remove((history + ".bak").c_str());  // else the dry run reads the backup, as every command does
    WriteFile(file, Write(shape));
    Outcome dry = RunImport(file, history, {false, true, data::DateOrder::Unknown});
    ASSERT_EQ(dry.code, 0) << dry.err;
    // The added line feed makes the match reach the end of the reported line, so further words
    // after the expected text fail the test.
    for (const std::string& line : shape.understood) EXPECT_NE(dry.out.find(line + "\n"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("  1260 draws read; there is no history file yet, so the file makes the history\n"),
              std::string::npos)
        << dry.out;
    EXPECT_NE(dry.out.find("Dry run: nothing was changed."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(history));

    // Stored history differs from the file in one draw: the import puts the file's numbers back.
    data::DrawHistory changed = BuiltinHistory();
    // Draw 1200 is the only difference, which gives the 1259 equal and 1 corrected below. Starting
    // from the unchanged history, the final comparison would pass even if the import wrote
    // nothing.
    changed.ReplaceDraw(1200, {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(data::HistoryFile(history).Save(changed, nullptr));
    Outcome done = RunImport(file, history, {});
    ASSERT_EQ(done.code, 0) << done.err;
    EXPECT_NE(done.out.find("1259 equal, 1 corrected"), std::string::npos) << done.out;
    EXPECT_EQ(ReadFile(history), Bytes(BuiltinHistory()));
  }
}

// A summary after the last draw is left aside and named; a line that is no draw anywhere else, or one
// that carries a date, is still refused.
TEST(ResultFile, LinesAfterTheLastDrawThatHoldNoDrawAreLeftAsideAndNamed) {
  const data_test::ScratchDir scratch;
  const std::string file = scratch.Path() + "/results.csv";
  const std::string history = scratch.Path() + "/history.dat";
  const auto shapes = Shapes();
  // Picks a shape by its text, so the names used below have to stay in step with Shapes(): the
  // found entry is used directly, without a check that there is one.
  auto shape = [&](const std::string& what) {
    return *std::find_if(shapes.begin(), shapes.end(), [&](const Shape& s) { return s.what == what; });
  };
  const std::string commas = Write(shape("no header, ISO dates"));               // 1260 lines
  const std::string blanks = Write(shape("runs of blanks, dates with blanks"));  // a header and 1260 lines
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> named;  // the report's lines; empty: refused
    std::string refusal;             // the first line of the refusal, after the file name
  };
  const Case cases[] = {
      {"a total and an empty-numbers summary",
       commas + "Total: 1260 draws\n\n,,,,,,\n",
       {"  left aside after the last draw: line 1261 \"Total: 1260 draws\"",
        "  left aside after the last draw: line 1263 \",,,,,,\""},
       ""},
      {"a total under blank-separated draws",
       blanks + "   Total:   1260 draws\r\n",
       {"  left aside after the last draw: line 1262 \"   Total:   1260 draws\""},
       ""},
      {"a total in the middle",
       commas.substr(0, commas.find("\n", 2000) + 1) + "Total: 1260 draws\n" +
           commas.substr(commas.find("\n", 2000) + 1),
       {},
       ":"},
      {"a last line with a date", commas + "Updated 2024-01-05\n", {}, ":"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(history.c_str());
    WriteFile(file, c.text);
    Outcome dry = RunImport(file, history, {false, true, data::DateOrder::Unknown});
    // A refused case ends here, before the real import. Only the file name and the colon after it
    // are compared, so the number of the refused line is left open.
    if (c.named.empty()) {
      EXPECT_EQ(dry.code, 1);
      EXPECT_EQ(dry.err.rfind(file + c.refusal, 0), 0u) << dry.err;
      continue;
    }
    ASSERT_EQ(dry.code, 0) << dry.err;
    for (const std::string& line : c.named) EXPECT_NE(dry.out.find(line + "\n"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("  1260 draws read; there is no history file yet, so the file makes the history\n"),
              std::string::npos)
        << dry.out;
    Outcome done = RunImport(file, history, {});
    ASSERT_EQ(done.code, 0) << done.err;
    EXPECT_EQ(ReadFile(history), Bytes(BuiltinHistory()));
  }
}

// The index and the date are both in the export, and the header names have to be recognised from
// the text alone. Row k must carry index k, so the rows keep the order of the export and count
// from 0.
TEST(ResultFile, TheOwnExportFormatReadsAsTheOwnReaderReadsIt) {
  std::string error;
  const std::string csv = data::WriteHistoryCsv(BuiltinHistory());
  std::optional<data::ResultFile> file = data::ReadResultFile(csv, "h.csv", data::DateOrder::Unknown, &error);
  ASSERT_TRUE(file) << error;
  ASSERT_EQ(file->rows.size(), 1260u);
  for (int k = 0; k < 1260; ++k) {
    EXPECT_EQ(file->rows[std::size_t(k)].index, k);
    EXPECT_EQ(file->rows[std::size_t(k)].record, BuiltinHistory().DrawArchive(k));
  }
  EXPECT_EQ(file->columns,
            "draw index in \"draw\", date in \"date\", numbers in \"n1\", \"n2\", \"n3\", \"n4\", "
            "\"n5\", \"n6\"");
}

// Element 0 is the header, so draw k stands at element k + 1 and the last 25 elements are draws
// 1235 to 1259.
std::vector<std::string> OwnLines() { return data_test::Lines(data::WriteHistoryCsv(BuiltinHistory())); }

// An empty expected means that only the file name and colon are checked by the test over all
// faults; the first line of those errors is held by TheLinesOfEachFaultAreNamed, which finds the
// case by its what.
struct FaultCase {
  const char* what;
  std::function<std::string()> text;
  bool merge;
  data::DateOrder order;
  std::string expected;  // the whole error, after the file name
};

// Writes draws from to to, both included, under one header line, so draw k stands on line k - from
// + 2. The built-in history ends at draw 1259; later draws take synthetic numbers. edit may change
// a line before its line feed is added: emptying it leaves a blank line that still counts in the
// numbering.
std::string Semicolons(int from, int to, const DateFormat& date,
                       const std::function<void(std::string&, int)>& edit = {}) {
  std::string text = "Datum;n1;n2;n3;n4;n5;n6\n";
  for (int k = from; k <= to; ++k) {
    std::string line = date(k);
    const data::DrawRecord r = k < 1260 ? BuiltinHistory().DrawArchive(k) : data_test::SyntheticRecord(k);
    for (std::uint8_t n : r) line += ";" + std::to_string(n);
    if (edit) edit(line, k);
    text += line + "\n";
  }
  return text;
}

std::vector<FaultCase> Faults() {
  using data::DateOrder;
  // The entry with binary data passes its length of 8, because a string built from the literal
  // alone would stop at the first zero byte. The entry that begins at draw 1262 skips draws 1260
  // and 1261, which is the gap of 2 draws in its message.
  return {
      {"a date that is no draw day",
       [] {
         return Semicolons(1240, 1259, kDmyDots, [](std::string& l, int k) {
           if (k == 1250) l.replace(0, 2, "12");
         });
       },
       true, DateOrder::Unknown,
       ":12: January 12, 1997 is no draw day; the nearest draw days are Friday January 10, 1997 and Tuesday January "
       "14, 1997\n  line 12: \"12.01.1997;11;14;17;19;22;30\"\n  correct the date of this line, or leave the line "
       "out\n"},
      {"dates both orders read as draw days",
       [] { return std::string("Date,n1,n2,n3,n4,n5,n6\n04/11/1986,1,2,3,4,5,6\n"); }, true, DateOrder::Unknown,
       ":2: the dates are draw days both as day/month/year and as month/day/year: this one is Tuesday November  4, "
       "1986 or Friday April 11, 1986\n  line 2: \"04/11/1986,1,2,3,4,5,6\"\n  add --date-order DMY or --date-order "
       "MDY to say which\n"},
      {"a missing draw",
       [] {
         return Semicolons(1240, 1259, kIso, [](std::string& l, int k) {
           if (k == 1245) l = "";
         });
       },
       true, DateOrder::Unknown,
       ":8: the draw of Tuesday December 31, 1996 is missing before this line\n  line 8: "
       "\"1997-01-03;10;12;18;21;32;42\"\n  a draw whose numbers are not known is written with six numbers 0\n"},
      {"a control byte in a number",
       [] {
         return Semicolons(1250, 1259, kIso, [](std::string& l, int k) {
           if (k == 1252) l += "\x1b[2J";
         });
       },
       true, DateOrder::Unknown, ""},
      {"a gap after the newest draw", [] { return Semicolons(1262, 1264, kIso); }, true, DateOrder::Unknown, ""},
      {"a stretch imported as a whole history", [] { return Semicolons(1000, 1259, kIso); }, false, DateOrder::Unknown,
       ":2: the file starts with the draw of Friday August 26, 1994; a complete history starts with the first draw, "
       "Friday November 18, 1983\n  line 2: \"1994-08-26;12;19;20;22;37;44\"\n  to bring in a stretch of draws, use "
       "--merge instead of --import\n"},
      {"a web page", [] { return std::string("<!DOCTYPE html>\n<html><body><table>...</table></body></html>\n"); },
       true, DateOrder::Unknown,
       ": this is a web page (HTML), not a file of draws; save the page's table of results as CSV\n"},
      {"binary data", [] { return std::string("PK\x03\x04\0\0\x08\0", 8); }, false, DateOrder::Unknown,
       ": this is not a text file of draws but binary data (a spreadsheet, an archive or a PDF?); save the results "
       "as CSV or text\n"},
      {"the same draw twice",
       [] {
         return Semicolons(1250, 1259, kIso, [](std::string& l, int k) {
           if (k == 1255) l = kIso(1254) + ";1;2;3;4;5;6";
         });
       },
       true, DateOrder::Unknown, ""},
      {"an asked date order that does not fit", [] { return Semicolons(1250, 1259, kDmyDots); }, true, DateOrder::MDY,
       ""},
  };
}

// Each fault is told as FILE:LINE with the line quoted and a hint where one helps; nothing changes.
TEST(ResultFile, FaultyFilesAreRefusedWithTheirLineAndNothingChanges) {
  const data_test::ScratchDir scratch;
  const std::string file = scratch.Path() + "/r.csv";
  const std::string history = scratch.Path() + "/history.dat";
  // One saved history serves all cases, since each must leave it byte for byte as it was; the
  // comparison at the end of the loop checks that before the next case relies on it.
  ASSERT_TRUE(data::HistoryFile(history).Save(BuiltinHistory(), nullptr));
  for (const FaultCase& c : Faults()) {
    SCOPED_TRACE(c.what);
    WriteFile(file, c.text());
    Outcome r = RunImport(file, history, {c.merge, false, c.order});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(r.err.rfind(file + ":", 0), 0u) << r.err;
    // The whole text after the file name is compared, so the quoted line, the hint and the final
    // line feed count as well as the first line.
    if (!c.expected.empty()) {
      EXPECT_EQ(r.err.substr(file.size()), c.expected);
    }
    // The quoted field has to show the escape byte as the four characters \x1b; the raw byte would
    // be acted on by a terminal.
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "a control byte reached the message";
    EXPECT_EQ(ReadFile(history), Bytes(BuiltinHistory()));
  }
}

TEST(ResultFile, TheLinesOfEachFaultAreNamed) {
  const data_test::ScratchDir scratch;
  const std::string file = scratch.Path() + "/r.csv";
  const std::string history = scratch.Path() + "/history.dat";
  struct Named {
    const char* what;
    std::string firstLine;  // of the error, after the file name
  };
  const Named named[] = {
      {"a control byte in a number", ":4: number 6 \"24\\x1b[2J\" is not a whole number"},
      {"a gap after the newest draw",
       ":2: the file starts with the draw of Friday February 28, 1997, but the history ends with Tuesday February "
       "18, 1997: merging it would leave a gap of 2 draws (Friday February 21, 1997 to Tuesday February 25, 1997)"},
      {"the same draw twice", ":7: the draw of Friday January 31, 1997 is here a second time"},
      {"an asked date order that does not fit", ":2: date \"17.01.1997\" is no date when read as month/day/year"},
  };
  for (const Named& n : named) {
    SCOPED_TRACE(n.what);
    // c points into this vector, so it has to live until the end of the loop body. Comparing
    // through std::string compares the characters; two const char* would compare addresses.
    const auto faults = Faults();
    const auto c =
        std::find_if(faults.begin(), faults.end(), [&](const FaultCase& f) { return f.what == std::string(n.what); });
    ASSERT_NE(c, faults.end());
    WriteFile(file, c->text());
    Outcome r = RunImport(file, history, {c->merge, false, c->order});
    // Cuts out the text between the file name and the first line feed, leaving the quoted line and
    // any hint after it unchecked.
    EXPECT_EQ(r.err.substr(file.size(), r.err.find('\n') - file.size()), n.firstLine);
  }
}

// The asked date order settles what the calendar cannot: 04/11/1986 as month/day/year is draw 126.
TEST(ResultFile, AnAskedDateOrderSettlesAnAmbiguousFile) {
  std::string error;
  const std::string text = "Date,n1,n2,n3,n4,n5,n6\n04/11/1986,1,2,3,4,5,6\n";
  auto mdy = data::ReadResultFile(text, "r.csv", data::DateOrder::MDY, &error);
  ASSERT_TRUE(mdy) << error;
  // The file has one row and starts at draw 126, which the reader accepts; that a whole history
  // must start with the first draw is a demand of the import, not of ReadResultFile.
  EXPECT_EQ(mdy->rows[0].index, 126);
  auto dmy = data::ReadResultFile(text, "r.csv", data::DateOrder::DMY, &error);
  ASSERT_TRUE(dmy) << error;
  EXPECT_EQ(dmy->rows[0].index, data::DrawIndexOn(1986, 11, 4));
  // A day below 10 is padded to two places, hence the two blanks before the 4.
  EXPECT_EQ(data::DateText(dmy->rows[0].index), "Tuesday November  4, 1986");
}

// Export, keep the last 25 draws, change two, add five after the newest: the merge reports 5 new, 2
// corrected and 23 equal, and the history then holds exactly that.
TEST(ResultFile, MergeAppendsNewDrawsAndCorrectsChangedOnes) {
  const data_test::ScratchDir scratch;
  const std::string file = scratch.Path() + "/latest.csv";
  const std::string history = scratch.Path() + "/history.dat";
  ASSERT_TRUE(data::HistoryFile(history).Save(BuiltinHistory(), nullptr));

  std::vector<std::string> lines = OwnLines();
  // kept[0] is draw 1235, so kept[i] is draw 1235 + i: element 3 is draw 1238 and element 20 is
  // draw 1255.
  std::vector<std::string> kept(lines.end() - 25, lines.end());
  kept[3] = "1238," + kIso(1238) + ",1,2,3,4,5,6";
  // The 7 is put last on purpose of the check below: expected holds the same draw in ascending
  // order, so the merge has to sort before it compares and stores.
  kept[20] = "1255," + kIso(1255) + ",40,41,42,43,44,7";
  std::vector<data::DrawRecord> expected;
  for (int k = 0; k < 1260; ++k) expected.push_back(BuiltinHistory().DrawArchive(k));
  expected[1238] = {1, 2, 3, 4, 5, 6};
  expected[1255] = {7, 40, 41, 42, 43, 44};
  // These five draws follow draw 1259 without a gap, which a merge requires, and go into the file
  // and into expected alike.
  for (int k = 1260; k < 1265; ++k) {
    const data::DrawRecord r = data_test::SyntheticRecord(k);
    std::string line = std::to_string(k) + "," + kIso(k);
    for (std::uint8_t n : r) line += "," + std::to_string(n);
    kept.push_back(line);
    expected.push_back(r);
  }
  // The header goes in last, because one more element in front would have made kept[3] draw 1237.
  kept.insert(kept.begin(), lines[0]);
  WriteFile(file, data_test::Join(kept));

  Outcome dry = RunImport(file, history, {true, true, data::DateOrder::Unknown});
  ASSERT_EQ(dry.code, 0) << dry.err;
  // The 25 kept draws less the 2 changed ones are the 23 equal, and with the 5 new ones they make
  // the 30 draws from 1235 to 1264. Each corrected draw is listed with its stored numbers and then
  // its new ones, in ascending order.
  EXPECT_NE(dry.out.find("Draws 1235 to 1264: Tuesday November 26, 1996 to Friday March  7, 1997, 30 draws\n"
                         "  5 new, 23 equal, 2 corrected\n"
                         "  Friday December  6, 1996: 7 27 28 29 30 43 -> 1 2 3 4 5 6\n"
                         "  Tuesday February  4, 1997: 12 25 26 36 39 43 -> 7 40 41 42 43 44\n"),
            std::string::npos)
      << dry.out;
  EXPECT_EQ(ReadFile(history), Bytes(BuiltinHistory()));

  // The real merge has to come after the dry run: once it has stored the draws, the same file
  // would hold nothing new and nothing to correct.
  Outcome done = RunImport(file, history, {true, false, data::DateOrder::Unknown});
  ASSERT_EQ(done.code, 0) << done.err;
  EXPECT_EQ(ReadFile(history), Bytes(*data::DrawHistory::FromDraws(expected, nullptr)));
  EXPECT_NE(done.out.find("Merged 5 new and 2 corrected draws"), std::string::npos) << done.out;
}

// A merge never erases stored numbers with a row of zeros, and the dry run reads without the lock.
TEST(ResultFile, AMergeRowOfZerosDoesNotEraseNumbers) {
  const data_test::ScratchDir scratch;
  const std::string file = scratch.Path() + "/r.csv";
  const std::string history = scratch.Path() + "/history.dat";
  ASSERT_TRUE(data::HistoryFile(history).Save(BuiltinHistory(), nullptr));
  WriteFile(file, Semicolons(1250, 1259, kIso, [](std::string& l, int k) {
              if (k == 1251) l = kIso(1251) + ";0;0;0;0;0;0";
            }));
  Outcome r = RunImport(file, history, {true, false, data::DateOrder::Unknown});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(":3: the draw of Tuesday January 21, 1997 has no numbers here (all 0)"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(history), Bytes(BuiltinHistory()));
}

}  // namespace
