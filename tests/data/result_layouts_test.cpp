// Result files laid out as real published ones are (a download's own columns, its draw numbering, its
// date forms and text encodings), filled with the built-in history: the dates decide where every draw
// goes, a file that cannot be placed is refused with nothing changed, and no merge ever succeeds with a
// history other than the one the file's draws make.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>

#include "data/draw_calendar.h"
#include "data/history_commands.h"
#include "data/history_file.h"
#include "data/test_history.h"
#include "support/test_support.h"

namespace {

using data::BuiltinHistory;
using data::DrawDate;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr const char* kMon[] = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kFrench[] = {"",        "janvier", "février",   "mars",    "avril",    "mai",     "juin",
                                   "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
constexpr const char* kGerman[] = {"",     "Januar", "Februar",   "März",    "April",    "Mai",     "Juni",
                                   "Juli", "August", "September", "Oktober", "November", "Dezember"};
constexpr const char* kWeekday[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string Printf(const char* pattern, int a, int b, int c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b, c);
  return buf;
}

// The six numbers of draw k in the order they were drawn (not sorted), joined by sep.
std::string Numbers(int k, const std::string& sep, bool twoDigits = false) {
  const data::DrawRecord r = BuiltinHistory().DrawArchive(k);
  std::string s;
  for (int j : {3, 0, 5, 1, 4, 2}) {
    if (!s.empty()) s += sep;
    const int n = r[std::size_t(j)];
    s += twoDigits && n < 10 ? "0" + std::to_string(n) : std::to_string(n);
  }
  return s;
}
std::string Bonus(int k) { return std::to_string(1 + (k * 7) % 44); }

std::string Iso(int k) {
  const auto d = DrawDate(k);
  return Printf("%04d-%02d-%02d", d.year, d.month, d.day);
}
std::string Dmy(const char* pattern, int k) {
  const auto d = DrawDate(k);
  return Printf(pattern, d.day, d.month, d.year);
}
// The per-year draw number: the how-many-th draw of its year.
int DrawOfYear(int k) {
  int n = 1;
  while (k - n >= 0 && DrawDate(k - n).year == DrawDate(k).year) ++n;
  return n;
}

enum class Encoding { Utf8, Latin1, Utf16 };
// How a file without dates is placed in each run: none has dates, so the order is stated, and a merge
// names its first draw.
enum class Dates { Dated, NoneWithDrawNumbers, None };

struct Layout {
  const char* what;
  std::vector<std::string> above;  // title lines, then the header
  std::function<std::string(int)> line;
  bool newestFirst = false;
  Encoding encoding = Encoding::Utf8;
  Dates dates = Dates::Dated;
  // How the report must say the draws were placed, or how it begins. Per-year draw numbers follow the
  // dates within a year, and are a check there, but not across years.
  const char* placed = "by date";
  std::string lineEnd = "\n";
};

std::vector<Layout> Layouts() {
  std::vector<Layout> l;
  l.push_back({"a national lottery's download: DD-MMM-YYYY, bonus, ball set, machine, draw number from 1001",
               {"DrawDate,Ball 1,Ball 2,Ball 3,Ball 4,Ball 5,Ball 6,Bonus Ball,Ball Set,Machine,DrawNumber"},
               [](int k) {
                 const auto d = DrawDate(k);
                 return Printf("%02d-", d.day, 0, 0) + kMon[d.month] + "-" + std::to_string(d.year) + "," +
                        Numbers(k, ",") + "," + Bonus(k) + "," + std::to_string(1 + k % 8) + ",Arthur," +
                        std::to_string(1001 + k);
               },
               true,
               Encoding::Utf8,
               Dates::Dated,
               "by date, checked against the draw numbers in \"DrawNumber\""});
  l.push_back(
      {"an open-data export: ISO date with time, the numbers in one field, a multiplier",
       {"draw_date,winning_numbers,multiplier"},
       [](int k) { return Iso(k) + "T00:00:00.000,\"" + Numbers(k, " ", true) + "\"," + std::to_string(2 + k % 4); },
       true});
  l.push_back({"a state lottery's file: game name, then month, day, year in three columns, no header", {}, [](int k) {
                 const auto d = DrawDate(k);
                 return "Lotto," + Printf("%d,%d,%d", d.month, d.day, d.year) + "," + Numbers(k, ",");
               }});
  l.push_back({"weekday, then DD, MMM, YYYY in columns, a bonus",
               {"Day,DD,MMM,YYYY,N1,N2,N3,N4,N5,N6,BN"},
               [](int k) {
                 const auto d = DrawDate(k);
                 return std::string(kWeekday[d.weekday]) + "," + std::to_string(d.day) + "," + kMon[d.month] + "," +
                        std::to_string(d.year) + "," + Numbers(k, ",") + "," + Bonus(k);
               },
               true});
  l.push_back({"compact YYYYMMDD dates, blanks, no header", {}, [](int k) {
                 const auto d = DrawDate(k);
                 return Printf("%04d%02d%02d", d.year, d.month, d.day) + "  " + Numbers(k, "  ");
               }});
  l.push_back({"a header naming the numbers 1..6 beside Datum, an extra number",
               {"Datum;1;2;3;4;5;6;Zusatzzahl"},
               [](int k) { return Dmy("%02d.%02d.%04d", k) + ";" + Numbers(k, ";") + ";" + Bonus(k); }});
  l.push_back({"a header naming the numbers 1..6 beside Draw Date, draw number counting from 1",
               {"Draw,Draw Date,1,2,3,4,5,6,Bonus"},
               [](int k) {
                 const auto d = DrawDate(k);
                 return std::to_string(k + 1) + "," + Printf("%04d.%02d.%02d", d.year, d.month, d.day) + "," +
                        Numbers(k, ",") + "," + Bonus(k);
               },
               true,
               Encoding::Utf8,
               Dates::Dated,
               "by date, checked against the draw numbers in \"Draw\""});
  l.push_back({"per-year draw numbers such as 1997010 beside the date",
               {"Sorteo;Fecha;N1;N2;N3;N4;N5;N6;Complementario"},
               [](int k) {
                 return std::to_string(DrawDate(k).year * 1000 + DrawOfYear(k)) + ";" + Dmy("%02d/%02d/%04d", k) + ";" +
                        Numbers(k, ";") + ";" + Bonus(k);
               },
               true,
               Encoding::Utf8,
               Dates::Dated,
               "by date"});
  l.push_back({"draw numbers written 1/1983 per year",
               {"Nr;Datum;L1;L2;L3;L4;L5;L6"},
               [](int k) {
                 return std::to_string(DrawOfYear(k)) + "/" + std::to_string(DrawDate(k).year) + ";" +
                        Dmy("%d.%d.%d", k) + ";" + Numbers(k, ";");
               },
               false,
               Encoding::Utf8,
               Dates::Dated,
               "by date; the draw numbers in \"Nr\" do not follow the dates"});
  l.push_back({"a sequence column that is always 0, no header", {}, [](int k) {
                 return "0," + Iso(k) + "," + Numbers(k, ",");
               }});
  l.push_back({"six numbers with dashes in one field", {"Date;Numbers"}, [](int k) {
                 return Dmy("%02d/%02d/%04d", k) + ";" + Numbers(k, " - ");
               }});
  l.push_back({"a blank-separated line with the six numbers joined by commas",
               {},
               [](int k) { return Iso(k) + " " + Numbers(k, ","); },
               true});
  l.push_back({"a title line above the header",
               {"Lotto 6 aus 44 - alle Ziehungen seit 1983", "Datum;Z1;Z2;Z3;Z4;Z5;Z6"},
               [](int k) { return Dmy("%02d.%02d.%04d", k) + ";" + Numbers(k, ";"); }});
  l.push_back({"French month names in Latin-1",
               {"Date;Boule 1;Boule 2;Boule 3;Boule 4;Boule 5;Boule 6;Numéro chance"},
               [](int k) {
                 const auto d = DrawDate(k);
                 return std::to_string(d.day) + " " + kFrench[d.month] + " " + std::to_string(d.year) + ";" +
                        Numbers(k, ";") + ";" + Bonus(k);
               },
               true,
               Encoding::Latin1});
  l.push_back({"German month names in UTF-16 with a byte order mark, tabs, CRLF",
               {"Datum\tZahl 1\tZahl 2\tZahl 3\tZahl 4\tZahl 5\tZahl 6"},
               [](int k) {
                 const auto d = DrawDate(k);
                 return std::to_string(d.day) + ". " + kGerman[d.month] + " " + std::to_string(d.year) + "\t" +
                        Numbers(k, "\t");
               },
               false,
               Encoding::Utf16,
               Dates::Dated,
               "by date",
               "\r\n"});
  l.push_back({"a title, Windows-1252 month names, a split date DD;MMM;YYYY after the weekday",
               {"Lottozahlen-Archiv (Stand: März)", "Wochentag;Tag;Monat;Jahr;Z1;Z2;Z3;Z4;Z5;Z6"},
               [](int k) {
                 const auto d = DrawDate(k);
                 return std::string(d.weekday == 2 ? "Dienstag" : "Freitag") + ";" + std::to_string(d.day) + ";" +
                        kGerman[d.month] + ";" + std::to_string(d.year) + ";" + Numbers(k, ";");
               },
               true,
               Encoding::Latin1});
  l.push_back({"a running counter and a bonus, no header",
               {},
               [](int k) {
                 return std::to_string(k + 1) + ";" + Dmy("%02d.%02d.%04d", k) + ";" + Numbers(k, ";") + ";" + Bonus(k);
               },
               false,
               Encoding::Utf8,
               Dates::Dated,
               "by date, checked against the draw numbers in column 1"});
  l.push_back({"Month Day, Year in quotes",
               {"Date,Num1,Num2,Num3,Num4,Num5,Num6"},
               [](int k) {
                 const auto d = DrawDate(k);
                 return "\"" + std::string(data::MonthNames[std::size_t(d.month)]) + " " + std::to_string(d.day) +
                        ", " + std::to_string(d.year) + "\"," + Numbers(k, ",");
               },
               true});
  l.push_back({"year, month, day in three columns, Latin-1 header",
               {"Año;Mes;Día;N1;N2;N3;N4;N5;N6;Reintegro"},
               [](int k) {
                 const auto d = DrawDate(k);
                 return Printf("%d;%d;%d", d.year, d.month, d.day) + ";" + Numbers(k, ";") + ";" +
                        std::to_string(k % 10);
               },
               false,
               Encoding::Latin1});
  l.push_back({"a title, UTF-16, per-year numbers, the numbers in one field",
               {"Results download", "Period\tDate\tNumbers"},
               [](int k) {
                 return Printf("%02d%03d", DrawDate(k).year % 100, DrawOfYear(k), 0) + "\t" + Iso(k) + "\t" +
                        Numbers(k, " ", true);
               },
               true,
               Encoding::Utf16,
               Dates::Dated,
               "by date"});
  l.push_back({"no dates, draw numbers from 1",
               {"Draw,N1,N2,N3,N4,N5,N6"},
               [](int k) { return std::to_string(k + 1) + "," + Numbers(k, ","); },
               false,
               Encoding::Utf8,
               Dates::NoneWithDrawNumbers,
               nullptr});
  l.push_back({"no dates, no draw numbers, newest first",
               {},
               [](int k) { return Numbers(k, " "); },
               true,
               Encoding::Utf8,
               Dates::None,
               nullptr});
  return l;
}

std::string ToLatin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      out += char(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string ToUtf16(const std::string& utf8) {
  std::string out = "\xFF\xFE";
  const std::string latin = ToLatin1(utf8);  // the layouts use no character beyond Latin-1
  for (char c : latin) {
    out += c;
    out += '\0';
  }
  return out;
}

// The lines of draws from..to-1 in the layout's order, without the lines above them.
std::vector<std::string> DrawLines(const Layout& l, int from, int to) {
  std::vector<std::string> lines;
  for (int i = from; i < to; ++i) lines.push_back(l.line(l.newestFirst ? to - 1 - (i - from) : i));
  return lines;
}

std::string Encode(const Layout& l, const std::vector<std::string>& draws) {
  std::string text;
  for (const std::string& a : l.above) text += a + l.lineEnd;
  for (const std::string& d : draws) text += d + l.lineEnd;
  switch (l.encoding) {
    case Encoding::Latin1:
      return ToLatin1(text);
    case Encoding::Utf16:
      return ToUtf16(text);
    case Encoding::Utf8:
      break;
  }
  return text;
}

data::DrawHistory FirstDraws(int count) {
  std::vector<data::DrawRecord> draws;
  for (int k = 0; k < count; ++k) draws.push_back(BuiltinHistory().DrawArchive(k));
  return *data::DrawHistory::FromDraws(draws, nullptr);
}

using data_test::Bytes;

struct Outcome {
  int code;
  std::string out, err;
};

// The options a user gives for the layout: for a file without dates the order of its lines, and for a
// merge the date of its oldest draw.
data::ImportOptions OptionsFor(const Layout& l, bool merge, int firstIndex) {
  data::ImportOptions how;
  how.merge = merge;
  if (l.dates == Dates::None) how.rowOrder = l.newestFirst ? data::RowOrder::NewestFirst : data::RowOrder::OldestFirst;
  if (l.dates != Dates::Dated && merge) how.firstIndex = firstIndex;
  return how;
}

Outcome RunImport(const std::string& file, const std::string& history, const data::ImportOptions& how) {
  std::ostringstream out, err;
  const int code = data::ImportCommand(file, history, out, err, how);
  return {code, out.str(), err.str()};
}

std::string PlacedLine(const Layout& l) {
  if (l.placed) return std::string("  placed ") + l.placed;
  return "";
}

// Every layout: the import of the whole file, the merge of the whole file into its first 1,000 draws,
// and the merges of its newest 10 and newest 20 draws into its first 1,250 give the built-in history.
TEST(ResultLayouts, EveryPublishedLayoutGivesExactlyTheBuiltInHistory) {
  const data_test::ScratchDir scratch;
  const std::string file = scratch.Path() + "/results.txt";
  const std::string history = scratch.Path() + "/history.dat";
  const std::vector<Layout> layouts = Layouts();
  ASSERT_GE(layouts.size(), 20u);
  struct Case {
    const char* what;
    int from, stored;  // the file holds draws from..1259; the stored history its first `stored` (0: none)
  };
  const Case runs[] = {{"--import of the whole file", 0, 0},
                       {"--merge of the whole file into 1000 draws", 0, 1000},
                       {"--merge of the newest 10 into 1250 draws", 1250, 1250},
                       {"--merge of the newest 20 into 1250 draws", 1240, 1250}};
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.what);
    for (const Case& r : runs) {
      SCOPED_TRACE(r.what);
      std::remove(history.c_str());
      if (r.stored) {
        ASSERT_TRUE(data::HistoryFile(history).Save(FirstDraws(r.stored), nullptr));
      }
      WriteFile(file, Encode(l, DrawLines(l, r.from, 1260)));
      const Outcome o = RunImport(file, history, OptionsFor(l, r.stored != 0, r.from));
      ASSERT_EQ(o.code, 0) << o.err;
      EXPECT_EQ(ReadFile(history), Bytes(BuiltinHistory()));
      const std::string placed = PlacedLine(l);
      if (!placed.empty()) {
        EXPECT_NE(o.out.find(placed), std::string::npos) << o.out;
      } else {
        EXPECT_NE(o.out.find(r.stored ? "  placed by the start date given" : "  placed "), std::string::npos) << o.out;
      }
      const bool titled = o.out.find("  left aside above the header: line 1 \"") != std::string::npos;
      EXPECT_EQ(titled, l.above.size() > 1) << o.out;
      const std::string encoding = l.encoding == Encoding::Latin1  ? "  text in Windows-1252 (Latin-1)\n"
                                   : l.encoding == Encoding::Utf16 ? "  text in UTF-16 (little-endian)\n"
                                                                   : "  text in ";
      EXPECT_EQ(o.out.find(encoding) != std::string::npos, l.encoding != Encoding::Utf8) << o.out;
    }
  }
}

struct Refusal {
  const char* what;
  std::string text;
  data::ImportOptions how;
  std::string where;   // after the file name: ":LINE: " or ": " for the whole file
  std::string reason;  // the rest of the first line
  std::string hint;    // the last line, without its indent; empty for a whole-file message
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

std::vector<Refusal> Refusals() {
  const std::vector<Layout> layouts = Layouts();
  auto layout = [&](const char* what) {
    for (const Layout& l : layouts)
      if (std::string(l.what) == what) return l;
    throw std::runtime_error(what);
  };
  const Layout plain = layout("no dates, no draw numbers, newest first");
  const Layout numbered = layout("no dates, draw numbers from 1");
  data::ImportOptions merge;
  merge.merge = true;
  data::ImportOptions mergeNewestFirst = merge;
  mergeNewestFirst.rowOrder = data::RowOrder::NewestFirst;
  data::ImportOptions importOnly;
  data::ImportOptions mergeStatedStart = merge;
  mergeStatedStart.firstIndex = 1240;
  std::vector<Refusal> r;
  r.push_back({"no dates, merged without a start", Lines(DrawLines(plain, 1250, 1260)), merge,
               ":1: ", "the file holds no dates, so where its draws belong in the history is not known",
               "add --first-date YYYY-MM-DD with the date of its oldest draw, and --oldest-first or --newest-first "
               "to say how its lines run"});
  r.push_back({"no dates, merged with the order but without a start", Lines(DrawLines(plain, 1250, 1260)),
               mergeNewestFirst,
               ":1: ", "the file holds no dates, so where its draws belong in the history is not known",
               "add --first-date YYYY-MM-DD with the date of its oldest draw"});
  r.push_back({"no dates, imported without the order", Lines(DrawLines(plain, 0, 1260)), importOnly,
               ":1: ", "the file holds no dates and no draw numbers, so the order of its lines is not known",
               "add --oldest-first or --newest-first to say how its lines run"});
  r.push_back({"no dates, draw numbers merged without a start", Encode(numbered, DrawLines(numbered, 1250, 1260)),
               merge, ":2: ", "the file holds no dates, so where its draws belong in the history is not known",
               "add --first-date YYYY-MM-DD with the date of its oldest draw"});
  r.push_back({"no dates, draw numbers from 1251 imported", Encode(numbered, DrawLines(numbered, 1250, 1260)),
               importOnly,
               ":2: ", "the draw numbers start at 1251 and the file holds no dates, so which draw that is is not known",
               "add --first-date YYYY-MM-DD with the date of its oldest draw, and --merge to bring it in"});
  r.push_back({"a Sunday among month-name dates",
               "Date,Num1,Num2,Num3,Num4,Num5,Num6\n\"January 5, 1997\",1,2,3,4,5,6\n", merge, ":2: ",
               "January 5, 1997 is no draw day; the nearest draw days are Friday January  3, 1997 and Tuesday "
               "January  7, 1997",
               "correct the date of this line, or leave the line out"});
  r.push_back({"a first line that no order makes a draw day", "Datum;n1;n2;n3;n4;n5;n6\n01.02.1997;1;2;3;4;5;6\n",
               merge, ":2: ",
               "February 1, 1997 (read as day/month/year) is no draw day; the nearest draw days are Friday January "
               "31, 1997 and Tuesday February  4, 1997",
               "no order of day, month and year makes it a draw day: correct the date of this line, or leave the "
               "line out"});
  r.push_back({"a date before the first draw", "1983-11-15,1,2,3,4,5,6\n1983-11-18,1,2,3,4,5,7\n", merge,
               ":1: ", "November 15, 1983 is no draw day; the first draw was on Friday November 18, 1983",
               "correct the date of this line, or leave the line out"});
  r.push_back({"another game's numbers, named",
               "Draw Date,Ball 1,Ball 2,Ball 3,Ball 4,Ball 5,Ball 6\n" + Iso(1250) + ",3,47,12,9,30,1\n", merge,
               ":2: ", "number 2 is 47, outside 1..44",
               "the numbers of this game run from 1 to 44: the file seems to hold another game's draws"});
  r.push_back({"another game's numbers, unnamed", Iso(1250) + " 14 19 20 23 55 57\n" + Iso(1251) + " 1 9 31 46 48 59\n",
               merge, ":2: ", "cannot find six columns of numbers from 1 to 44 in this file",
               "its numbers go beyond 44: the file seems to hold the draws of another game, not of 6 out of 44"});
  r.push_back({"a stated order the dates contradict", Lines({Iso(1250) + ",1,2,3,4,5,6", Iso(1251) + ",1,2,3,4,5,7"}),
               mergeNewestFirst, ":2: ", "by their dates the lines run oldest first, not newest first as stated",
               "leave out --newest-first: the dates decide"});
  r.push_back({"a stated start the dates contradict", Lines({Iso(1250) + ",1,2,3,4,5,6", Iso(1251) + ",1,2,3,4,5,7"}),
               mergeStatedStart, ":1: ",
               "the oldest draw of the file is dated " + data::DateText(1250) + ", but --first-date names " +
                   data::DateText(1240),
               "leave out --first-date: the dates decide"});
  r.push_back({"a spreadsheet saved as XML",
               "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n<Workbook "
               "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">\n</Workbook>\n",
               merge, ": ",
               "this is a spreadsheet saved as XML, not a file of draws; save the sheet of results as CSV (comma "
               "separated) and import that",
               ""});
  r.push_back({"a DOS code page",
               "Datum;Zahl 1;Zahl 2;Zahl 3;Zahl 4;Zahl 5;Zahl 6;Gl\x81"
               "ck\n",
               merge, ": ",
               "the text is not UTF-8 and not Windows-1252 either; it looks like an old DOS code page (CP437 or "
               "CP850); save it as UTF-8 text (or CSV) and import that",
               ""});
  r.push_back({"a double-byte code page", "\xBF\xAA\xBD\xB1\xC8\xD5\xC6\xDA,1,2,3,4,5,6\n1997-01-17,1,2,3,4,5,6\n",
               merge, ": ",
               "the text is not UTF-8 and looks like a double-byte encoding (GBK, Big5 or Shift-JIS); save it as "
               "UTF-8 text (or CSV) and import that",
               ""});
  r.push_back({"UTF-16 without its byte order mark",
               std::string("D\0a\0t\0e\0,\0n\0"
                           "1\0\n\0",
                           16),
               merge, ": ",
               "the text looks like UTF-16 (little-endian) without a byte order mark; save it as UTF-8 text (or "
               "CSV) and import that",
               ""});
  return r;
}

// Each file that cannot be placed is refused as FILE:LINE with its line quoted and a hint that fixes
// it, and the history stays byte for byte as it was.
TEST(ResultLayouts, FilesThatCannotBePlacedAreRefusedAndChangeNothing) {
  const data_test::ScratchDir scratch;
  const std::string file = scratch.Path() + "/r.csv";
  const std::string history = scratch.Path() + "/history.dat";
  ASSERT_TRUE(data::HistoryFile(history).Save(BuiltinHistory(), nullptr));
  const std::string before = ReadFile(history);
  for (const Refusal& c : Refusals()) {
    SCOPED_TRACE(c.what);
    WriteFile(file, c.text);
    const Outcome o = RunImport(file, history, c.how);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.substr(0, o.err.find('\n')), file + c.where + c.reason);
    if (!c.hint.empty()) {
      const std::string line = c.where.substr(1, c.where.size() - 3);
      EXPECT_NE(o.err.find("\n  line " + line + ": \""), std::string::npos) << o.err;
      const std::size_t last = o.err.rfind('\n', o.err.size() - 2);
      EXPECT_EQ(o.err.substr(last + 1), "  " + c.hint + "\n");
    } else {
      EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    }
    EXPECT_EQ(ReadFile(history), before);
  }
}

// Random stretches of the history in random layouts, merged into random beginnings of it, some with a
// line dropped, doubled or swapped: a merge gives exactly the history the stretch makes, or refuses and
// changes nothing. A clean stretch that leaves no gap is always taken.
TEST(ResultLayouts, AMergeGivesTheExpectedHistoryOrChangesNothing) {
  const data_test::ScratchDir scratch;
  const std::string file = scratch.Path() + "/cut.txt";
  const std::string history = scratch.Path() + "/history.dat";
  const std::vector<Layout> layouts = Layouts();
  std::mt19937 random(20261225);
  auto pick = [&](int least, int most) { return std::uniform_int_distribution<int>(least, most)(random); };
  int taken = 0, refused = 0;
  for (int round = 0; round < 120; ++round) {
    const Layout& l = layouts[std::size_t(pick(0, int(layouts.size()) - 1))];
    const int stored = pick(208, 1260);
    const int from = pick(std::max(0, stored - 300), std::min(1259, stored + 3));
    const int to = pick(from + 1, std::min(1260, from + 300));
    std::vector<std::string> lines = DrawLines(l, from, to);
    // Only a file with dates can tell a dropped line: without dates the rest is another, good stretch.
    const int change = l.dates == Dates::Dated && lines.size() >= 3 ? pick(0, 3) : 0;
    const std::size_t at = std::size_t(pick(1, std::max(1, int(lines.size()) - 2)));
    if (change == 1) lines.erase(lines.begin() + std::ptrdiff_t(at));
    if (change == 2) lines.insert(lines.begin() + std::ptrdiff_t(at), lines[at]);
    if (change == 3) std::swap(lines[at], lines[at - 1]);
    SCOPED_TRACE(std::string(l.what) + ": draws " + std::to_string(from) + ".." + std::to_string(to - 1) + " into " +
                 std::to_string(stored) + ", change " + std::to_string(change));
    ASSERT_TRUE(data::HistoryFile(history).Save(FirstDraws(stored), nullptr));
    const std::string before = ReadFile(history);
    WriteFile(file, Encode(l, lines));
    const Outcome o = RunImport(file, history, OptionsFor(l, true, from));
    const bool placeable = from <= stored;
    if (o.code == 0) {
      ++taken;
      EXPECT_EQ(change, 0) << o.out;
      EXPECT_TRUE(placeable) << o.out;
      EXPECT_EQ(ReadFile(history), Bytes(FirstDraws(std::max(stored, to))));
    } else {
      ++refused;
      EXPECT_EQ(ReadFile(history), before);
      EXPECT_TRUE(change != 0 || !placeable) << o.err;
    }
  }
  // Both outcomes were tried.
  EXPECT_GT(taken, 20);
  EXPECT_GT(refused, 20);
}

}  // namespace
