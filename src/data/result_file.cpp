#include "data/result_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstring>

#include "base/quote.h"
#include "data/draw_calendar.h"
#include "data/field_text.h"
#include "data/text_encoding.h"

namespace data {

namespace {

constexpr std::size_t kSampleLines = 20;  // lines that decide the delimiter

struct Line {
  long number = 0;
  std::string_view text;
};

struct Fault {
  long line = 0;
  std::string_view text;  // the offending line, quoted in the message
  std::size_t focus = 0;  // where in it the fault lies
  std::string reason;
  std::string hint;
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string LowerText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole field of decimal digits (leading zeros allowed), at most 9 of them.
bool ParseInt(std::string_view s, int* value) {
  s = Trim(s);
  if (!IsDigits(s) || s.size() > 9) return false;
  std::from_chars(s.data(), s.data() + s.size(), *value);
  return true;
}

// ---- Lines and fields ----

std::vector<Line> SplitLines(std::string_view text) {
  // A file with CR alone as its line end (old Mac) has no LF at all.
  const char end = text.find('\n') == std::string_view::npos && text.find('\r') != std::string_view::npos ? '\r' : '\n';
  std::vector<Line> lines;
  long number = 0;
  while (!text.empty()) {
    const std::size_t at = text.find(end);
    std::string_view line = text.substr(0, at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    if (!Trim(line).empty()) lines.push_back({number, line});
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return lines;
}

struct Field {
  std::string text;
  std::size_t at = 0;  // where it starts in its line
};

// Splits at delimiter outside double quotes; a quoted field may hold the delimiter and "" for a quote.
// delimiter ' ' stands for runs of blanks and tabs.
std::vector<Field> SplitFields(std::string_view line, char delimiter) {
  std::vector<Field> fields;
  const bool blanks = delimiter == ' ';
  std::size_t i = 0;
  auto isDelimiter = [&](char c) { return blanks ? (c == ' ' || c == '\t') : c == delimiter; };
  if (blanks)
    while (i < line.size() && isDelimiter(line[i])) ++i;
  while (true) {
    Field f;
    f.at = i;
    while (i < line.size() && !isDelimiter(line[i]) && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size() && line[i] == '"') {
      ++i;
      while (i < line.size()) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            f.text += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        f.text += line[i++];
      }
      while (i < line.size() && !isDelimiter(line[i])) f.text += line[i++];
    } else {
      while (i < line.size() && !isDelimiter(line[i])) f.text += line[i++];
    }
    f.text = std::string(Trim(f.text));
    fields.push_back(std::move(f));
    if (i >= line.size()) break;
    ++i;  // the delimiter
    if (blanks) {
      while (i < line.size() && isDelimiter(line[i])) ++i;
      if (i >= line.size()) break;
    }
  }
  return fields;
}

// How often c stands outside quotes in line.
int CountOutsideQuotes(std::string_view line, char c) {
  int n = 0;
  bool quoted = false;
  for (char x : line) {
    if (x == '"') quoted = !quoted;
    if (!quoted && x == c) ++n;
  }
  return n;
}

// The six numbers of a field that holds them together ("14 19 20 23 35 37", "1 - 2 - 5 - 12 - 42 - 44",
// "8,12,31,39,43,45"), each as a field of its own; empty for another field.
std::vector<Field> NumberGroup(const Field& f) {
  std::vector<Field> out;
  const std::string& t = f.text;
  for (std::size_t i = 0; i < t.size();) {
    if (t[i] >= '0' && t[i] <= '9') {
      std::size_t j = i;
      while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
      if (j - i > 2) return {};
      out.push_back({t.substr(i, j - i), f.at + i});
      i = j;
    } else if (std::strchr(" \t-,;/", t[i]) != nullptr) {
      ++i;
    } else {
      return {};
    }
  }
  if (out.size() != 6) return {};
  return out;
}

// The delimiter that gives the sampled lines the same number of fields, at least six; blanks when none.
// The first `skip` lines (a title, a header) may differ from the data lines and do not decide.
char DetectDelimiter(const std::vector<Line>& lines, std::size_t skip) {
  const std::size_t end = std::min(lines.size(), skip + kSampleLines);
  char best = ' ';
  int bestCount = 0;
  for (bool strict : {true, false}) {
    // Strict: every sampled line splits alike. Else the one that splits each line into six fields or more.
    for (char c : {'\t', ';', '|', ','}) {
      int least = 1 << 30, most = 0;
      for (std::size_t i = skip; i < end; ++i) {
        const int n = CountOutsideQuotes(lines[i].text, c);
        least = std::min(least, n);
        most = std::max(most, n);
      }
      if (least >= 5 && (!strict || least == most) && least > bestCount) {
        best = c;
        bestCount = least;
      }
    }
    if (bestCount > 0) break;
  }
  if (bestCount == 0) {
    // Fewer than five: a delimiter that splits every line alike and leaves a field of six numbers
    // together in each ("2024-01-04,\"26 32 43 04 16 24\",2").
    for (char c : {'\t', ';', '|', ','}) {
      bool fits = end > skip;
      int count = -1;
      for (std::size_t i = skip; i < end && fits; ++i) {
        const int n = CountOutsideQuotes(lines[i].text, c);
        const std::vector<Field> fields = SplitFields(lines[i].text, c);
        fits = n >= 1 && (count < 0 || n == count) &&
               std::any_of(fields.begin(), fields.end(), [](const Field& f) { return !NumberGroup(f).empty(); });
        count = n;
      }
      if (fits) return c;
    }
  }
  if (best != ',' || bestCount != 5) return best;
  // "1983-11-18 8,12,31,39,43,45": blanks separate the fields, commas the six numbers of one of them.
  for (std::size_t i = skip; i < end; ++i) {
    std::string_view head = Trim(lines[i].text.substr(0, lines[i].text.find(',')));
    const std::size_t blank = head.find_last_of(" \t");
    if (blank == std::string_view::npos || !IsDigits(head.substr(blank + 1))) return best;
  }
  return ' ';
}

const char* DelimiterName(char c) {
  switch (c) {
    case ',':
      return "comma";
    case ';':
      return "semicolon";
    case '\t':
      return "tab";
    case '|':
      return "|";
    default:
      return "blanks";
  }
}

// ---- Dates ----

struct NamedMonth {
  const char* name;
  int month;
};
// Full month names in English, German, French, Spanish, Italian, Dutch, Romanian and Polish (Polish also
// in the genitive that dates use); any unambiguous beginning of three letters or more names the month.
constexpr NamedMonth kMonthNames[] = {
    {"january", 1},    {"januar", 1},     {"jänner", 1},       {"janvier", 1},       {"enero", 1},
    {"gennaio", 1},    {"januari", 1},    {"ianuarie", 1},     {"styczeń", 1},       {"stycznia", 1},
    {"february", 2},   {"februar", 2},    {"février", 2},      {"fevrier", 2},       {"febrero", 2},
    {"febbraio", 2},   {"februari", 2},   {"februarie", 2},    {"luty", 2},          {"lutego", 2},
    {"march", 3},      {"märz", 3},       {"maerz", 3},        {"mrz", 3},           {"mars", 3},
    {"marzo", 3},      {"maart", 3},      {"mrt", 3},          {"martie", 3},        {"marzec", 3},
    {"marca", 3},      {"april", 4},      {"avril", 4},        {"abril", 4},         {"aprile", 4},
    {"aprilie", 4},    {"kwiecień", 4},   {"kwietnia", 4},     {"may", 5},           {"mai", 5},
    {"mayo", 5},       {"maggio", 5},     {"mei", 5},          {"maj", 5},           {"maja", 5},
    {"june", 6},       {"juni", 6},       {"juin", 6},         {"junio", 6},         {"giugno", 6},
    {"iunie", 6},      {"czerwiec", 6},   {"czerwca", 6},      {"july", 7},          {"juli", 7},
    {"juillet", 7},    {"julio", 7},      {"luglio", 7},       {"iulie", 7},         {"lipiec", 7},
    {"lipca", 7},      {"august", 8},     {"août", 8},         {"aout", 8},          {"agosto", 8},
    {"augustus", 8},   {"sierpień", 8},   {"sierpnia", 8},     {"september", 9},     {"septembre", 9},
    {"septiembre", 9}, {"setiembre", 9},  {"settembre", 9},    {"septembrie", 9},    {"wrzesień", 9},
    {"września", 9},   {"october", 10},   {"oktober", 10},     {"octobre", 10},      {"octubre", 10},
    {"ottobre", 10},   {"octombrie", 10}, {"październik", 10}, {"października", 10}, {"november", 11},
    {"novembre", 11},  {"noviembre", 11}, {"noiembrie", 11},   {"listopad", 11},     {"listopada", 11},
    {"december", 12},  {"dezember", 12},  {"décembre", 12},    {"decembre", 12},     {"diciembre", 12},
    {"dicembre", 12},  {"decembrie", 12}, {"grudzień", 12},    {"grudnia", 12},
};

// The month a word names (lower case, a trailing full stop allowed), or 0.
int MonthOfWord(std::string word) {
  if (!word.empty() && word.back() == '.') word.pop_back();
  if (word.size() < 3) return 0;
  int found = 0;
  for (const NamedMonth& m : kMonthNames) {
    if (std::strncmp(m.name, word.c_str(), word.size()) != 0) continue;
    if (found != 0 && found != m.month) return 0;
    found = m.month;
  }
  return found;
}

// The pieces of a date field: its numbers in order and, where it has one, the month named in words.
struct DateParts {
  std::array<int, 3> numbers{};
  std::array<int, 3> digits{};
  int count = 0;
  int namedMonth = 0;
  bool usable = false;  // two numbers and a month name, or three numbers
};

DateParts SplitDate(std::string_view field) {
  DateParts p;
  // A time after the date ("20:00", "T20:00:00Z") is cut off with the word it stands in.
  if (const std::size_t colon = field.find(':'); colon != std::string_view::npos) {
    std::size_t cut = colon;
    while (cut > 0 && field[cut - 1] >= '0' && field[cut - 1] <= '9') --cut;
    if (cut > 0 && (field[cut - 1] == 'T' || field[cut - 1] == 't')) --cut;
    field = field.substr(0, cut);
  }
  std::size_t i = 0;
  int extra = 0;
  while (i < field.size()) {
    const char c = field[i];
    if (c >= '0' && c <= '9') {
      std::size_t j = i;
      while (j < field.size() && field[j] >= '0' && field[j] <= '9') ++j;
      if (p.count < 3 && j - i <= 4) {
        int v = 0;
        std::from_chars(field.data() + i, field.data() + j, v);
        p.numbers[std::size_t(p.count)] = v;
        p.digits[std::size_t(p.count)] = int(j - i);
        ++p.count;
      } else {
        ++extra;
      }
      i = j;
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (static_cast<unsigned char>(c) & 0x80)) {
      std::size_t j = i;
      while (j < field.size() && ((field[j] >= 'A' && field[j] <= 'Z') || (field[j] >= 'a' && field[j] <= 'z') ||
                                  (static_cast<unsigned char>(field[j]) & 0x80)))
        ++j;
      // A weekday or a word such as "de" stands beside the month; the last month word is the month.
      if (const int m = MonthOfWord(LowerText(field.substr(i, j - i)))) p.namedMonth = m;
      i = j;
    } else {
      ++i;
    }
  }
  // With three numbers a word is a weekday, even one spelt like a month ("mar" for martes).
  if (p.count == 3) p.namedMonth = 0;
  p.usable = extra == 0 && (p.count == 3 || (p.count == 2 && p.namedMonth != 0));
  return p;
}

// A year of two digits belongs to the century of the draws: 83..99 are 1983..1999, 00..82 are 20xx.
int FullYear(int value, int digits) {
  if (digits == 4) return value;
  if (digits != 2 && digits != 1) return -1;
  return value >= 83 ? 1900 + value : 2000 + value;
}

struct CalendarDate {
  int year = 0, month = 0, day = 0;
  bool valid = false;
};

CalendarDate MakeDate(int year, int month, int day) {
  CalendarDate d{year, month, day, false};
  d.valid = year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= MonthLength(year, month);
  return d;
}

// The date a field gives when its numbers are read in order o.
CalendarDate ReadDate(const DateParts& p, DateOrder o) {
  if (!p.usable) return {};
  const auto& n = p.numbers;
  const auto& g = p.digits;
  if (p.namedMonth != 0) {
    // The year is the four-digit number, else the second; the other is the day.
    const bool yearFirst = g[0] == 4 || (o == DateOrder::YMD && g[1] != 4);
    const int yearAt = yearFirst ? 0 : 1;
    if (g[1 - yearAt] > 2) return {};
    return MakeDate(FullYear(n[std::size_t(yearAt)], g[std::size_t(yearAt)]), p.namedMonth, n[std::size_t(1 - yearAt)]);
  }
  switch (o) {
    case DateOrder::DMY:
      if (g[0] > 2 || g[1] > 2) return {};
      return MakeDate(FullYear(n[2], g[2]), n[1], n[0]);
    case DateOrder::MDY:
      if (g[0] > 2 || g[1] > 2) return {};
      return MakeDate(FullYear(n[2], g[2]), n[0], n[1]);
    case DateOrder::YMD:
      if (g[1] > 2 || g[2] > 2) return {};
      return MakeDate(FullYear(n[0], g[0]), n[1], n[2]);
    case DateOrder::Unknown:
      break;
  }
  return {};
}

constexpr DateOrder kOrders[] = {DateOrder::DMY, DateOrder::MDY, DateOrder::YMD};

struct OrderName {
  const char* words;   // in the report and in messages
  const char* option;  // as --date-order takes it
};
OrderName NameOf(DateOrder o) {
  switch (o) {
    case DateOrder::DMY:
      return {"day/month/year", "DMY"};
    case DateOrder::MDY:
      return {"month/day/year", "MDY"};
    case DateOrder::YMD:
      return {"year/month/day", "YMD"};
    case DateOrder::Unknown:
      break;
  }
  return {"", ""};
}
const char* OrderWords(DateOrder o) { return NameOf(o).words; }
const char* OrderOption(DateOrder o) { return NameOf(o).option; }

std::string WrittenDate(const CalendarDate& d) {
  return std::string(MonthNames[std::size_t(d.month)]) + " " + std::to_string(d.day) + ", " + std::to_string(d.year);
}

std::string NearestDrawDays(const CalendarDate& d) {
  const NearestDraws n = DrawsAround(d.year, d.month, d.day);
  if (n.before < 0) return "the first draw was on " + DateText(0);
  return "the nearest draw days are " + DateText(n.before) + " and " + DateText(n.after);
}

// ---- Columns ----

enum class Role { Ignored, Index, Date, Number };

struct Column {
  Role role = Role::Ignored;
  int position = 0;  // 1..6 for a number column in order
  std::string name;  // its header word, or "column N"
};

// A header word without blanks, dots, underscores and hyphens, in lower case.
std::string Squeeze(std::string_view word) {
  std::string out;
  for (char c : word) {
    if (c == ' ' || c == '.' || c == '_' || c == '-' || c == '\t') continue;
    out += Lower(c);
  }
  return out;
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

bool IsDateWord(const std::string& w) {
  for (const char* d : {"date", "datum", "fecha", "data", "dată", "dátum"})
    if (Contains(w, d)) return true;
  return false;
}

bool IsIndexWord(const std::string& w) {
  for (const char* d : {"draw",     "drawno",   "drawnumber", "no",        "nr",           "#",      "n°",
                        "nº",       "index",    "ziehung",    "ziehungnr", "tirage",       "sorteo", "estrazione",
                        "concorso", "trekking", "extragere",  "losowanie", "numerotirage", "number"})
    if (w == d) return true;
  return false;
}

// The number position (1..9) a header word such as "n1", "Ball 3", "Zahl 6" or "#2" names, or 0.
int NumberWordPosition(const std::string& w) {
  if (w.empty() || w.back() < '1' || w.back() > '9') return 0;
  std::string stem = w.substr(0, w.size() - 1);
  if (!stem.empty() && stem.back() >= '0' && stem.back() <= '9') return 0;  // "n10", "2024"
  for (const char* p : {"",       "n",     "no",    "nr",      "num",    "number", "numbers", "ball",   "b",
                        "zahl",   "z",     "numar", "număr",   "numero", "número", "numéro",  "nummer", "getal",
                        "liczba", "boule", "bola",  "pallina", "kugel",  "#",      "l",       "lz",     "nro"})
    if (stem == p) return w.back() - '0';
  return 0;
}

bool IsIntegerField(const std::string& s) {
  int v = 0;
  return ParseInt(s, &v);
}

bool IsDateField(const std::string& s) {
  if (IsIntegerField(s) || s.empty()) return false;
  return SplitDate(s).usable;
}

// With blanks between the fields, a date written with blanks ("18 Nov 1983", "18. November 1983",
// "Nov 18, 1983") falls apart into three fields; they are joined again around the month's name. Of the
// readings that make a real date, a four-digit year wins, then the day before the month.
void JoinBlankSeparatedDates(std::vector<Field>& fields) {
  auto digits = [](std::string_view s, std::size_t least, std::size_t most, char trailing) {
    if (!s.empty() && s.back() == trailing) s.remove_suffix(1);
    return IsDigits(s) && s.size() >= least && s.size() <= most;
  };
  auto joined = [&](std::size_t from) {
    return fields[from].text + " " + fields[from + 1].text + " " + fields[from + 2].text;
  };
  auto isDate = [](const std::string& text) { return ReadDate(SplitDate(text), DateOrder::DMY).valid; };
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string word = LowerText(fields[i].text);
    if (!word.empty() && word.back() == ',') word.pop_back();
    if (word.empty() || (word[0] >= '0' && word[0] <= '9') || MonthOfWord(word) == 0) continue;
    std::size_t from = fields.size();
    for (std::size_t yearDigits : {4, 2}) {
      const bool dayBefore = i >= 1 && i + 1 < fields.size() && digits(fields[i - 1].text, 1, 2, '.') &&
                             digits(fields[i + 1].text, yearDigits, yearDigits, ',') && isDate(joined(i - 1));
      const bool monthFirst = i + 2 < fields.size() && digits(fields[i + 1].text, 1, 2, ',') &&
                              digits(fields[i + 2].text, yearDigits, yearDigits, ',') && isDate(joined(i));
      if (dayBefore || monthFirst) {
        from = dayBefore ? i - 1 : i;
        break;
      }
    }
    if (from == fields.size()) continue;
    fields[from].text = joined(from);
    fields.erase(fields.begin() + std::ptrdiff_t(from) + 1, fields.begin() + std::ptrdiff_t(from) + 3);
    i = from;
  }
}

// Whether a line holds a date anywhere: a word, or two or three words side by side, that read as a date.
bool CarriesDate(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t end = line.find_first_of(" \t,;|\"", i);
    if (end != i) words.push_back(line.substr(i, end == std::string_view::npos ? end : end - i));
    if (end == std::string_view::npos) break;
    i = end + 1;
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string window;
    for (std::size_t n = 0; n < 3 && i + n < words.size(); ++n) {
      window += (n ? " " : "") + std::string(words[i + n]);
      const DateParts p = SplitDate(window);
      for (DateOrder o : kOrders)
        if (ReadDate(p, o).valid) return true;
    }
  }
  return false;
}

// How many numbers 0..44 of one or two digits a line holds, whatever stands between them.
int SmallNumbersIn(std::string_view line) {
  int count = 0;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] < '0' || line[i] > '9') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < line.size() && line[j] >= '0' && line[j] <= '9') ++j;
    int v = 0;
    std::from_chars(line.data() + i, line.data() + j, v);
    if (j - i <= 2 && v <= 44) ++count;
    i = j;
  }
  return count;
}

bool HasLetter(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Words that name a column of a result file beside those of the date, the index and the numbers.
bool IsOtherHeaderWord(const std::string& w) {
  for (const char* d : {"day", "tag", "jour", "dia", "giorno", "zi", "id", "seq", "nrs"})
    if (w == d) return true;
  for (const char* d :
       {"number", "numero", "número",     "numéro",   "nummer",  "zahl",    "ball",      "bola",  "boule", "winning",
        "bonus",  "super",  "zusatz",     "joker",    "jackpot", "weekday", "wochentag", "month", "monat", "mois",
        "year",   "jahr",   "annee",      "année",    "result",  "combina", "numer",     "liczb", "draw",  "ziehung",
        "tirage", "sorteo", "estrazione", "sequence", "serial",  "period",  "gewinn"})
    if (Contains(w, d)) return true;
  return false;
}

// A field that names a column: a word, not a date, that headers use.
bool IsHeaderWord(const std::string& text) {
  if (!HasLetter(text) || IsDateField(text)) return false;
  const std::string w = Squeeze(text);
  return IsDateWord(w) || IsIndexWord(w) || NumberWordPosition(w) > 0 || IsOtherHeaderWord(w);
}

bool HasHeaderWord(const std::vector<Field>& fields) {
  return std::any_of(fields.begin(), fields.end(), [](const Field& f) { return IsHeaderWord(f.text); });
}

// The date a field of eight digits writes as YYYYMMDD ("19831118"), as "YYYY-MM-DD"; empty for another.
std::string CompactDate(const std::string& s) {
  if (s.size() != 8 || !IsDigits(s)) return {};
  int y = 0, m = 0, d = 0;
  std::from_chars(s.data(), s.data() + 4, y);
  std::from_chars(s.data() + 4, s.data() + 6, m);
  std::from_chars(s.data() + 6, s.data() + 8, d);
  if (y < 1900 || y > 2099 || !MakeDate(y, m, d).valid) return {};
  return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
}

// Rewrites every column whose fields are all compact dates into dashed ones, which read as dates.
void SpellCompactDates(std::vector<std::vector<Field>>& fields, std::size_t first) {
  if (first >= fields.size()) return;
  for (std::size_t c = 0; c < fields[first].size(); ++c) {
    bool all = true;
    for (std::size_t r = first; r < fields.size() && all; ++r)
      all = c < fields[r].size() && !CompactDate(fields[r][c].text).empty();
    if (!all) continue;
    for (std::size_t r = first; r < fields.size(); ++r) fields[r][c].text = CompactDate(fields[r][c].text);
  }
}

// A date split over three columns (M,D,YYYY; DD,MMM,YYYY after a weekday; YYYY,M,D) is joined into one
// column, in every data line and in the header. Returns the joined column, or -1.
int JoinSplitDates(std::vector<std::vector<Field>>& fields, std::size_t first, bool header) {
  if (first >= fields.size()) return -1;
  auto isYear = [](const std::string& t) {
    int v = 0;
    return t.size() == 4 && ParseInt(t, &v) && v >= 1900 && v <= 2099;
  };
  auto isPart = [](const std::string& t) {
    int v = 0;
    if (ParseInt(t, &v)) return t.size() <= 2 && v >= 1 && v <= 31;
    return !t.empty() && MonthOfWord(LowerText(t)) != 0;
  };
  auto joined = [](const std::vector<Field>& f, std::size_t from) {
    const bool numeric = IsDigits(f[from].text) && IsDigits(f[from + 1].text) && IsDigits(f[from + 2].text);
    const char* sep = numeric ? "/" : " ";
    return f[from].text + sep + f[from + 1].text + sep + f[from + 2].text;
  };
  auto readsAsDate = [](const std::string& t) {
    const DateParts p = SplitDate(t);
    for (DateOrder o : kOrders)
      if (ReadDate(p, o).valid) return true;
    return false;
  };
  const std::vector<Field>& sample = fields[first];
  for (std::size_t i = 0; i < sample.size(); ++i) {
    if (!isYear(sample[i].text)) continue;
    for (bool yearLast : {true, false}) {
      if (yearLast ? i < 2 : i + 2 >= sample.size()) continue;
      const std::size_t from = yearLast ? i - 2 : i;
      bool all = true;
      for (std::size_t r = first; r < fields.size() && all; ++r) {
        const std::vector<Field>& f = fields[r];
        all = f.size() >= from + 3 && isYear(f[i].text) && isPart(f[yearLast ? from : from + 1].text) &&
              isPart(f[yearLast ? from + 1 : from + 2].text) && readsAsDate(joined(f, from));
      }
      if (!all) continue;
      for (std::size_t r = first; r < fields.size(); ++r) {
        std::vector<Field>& f = fields[r];
        f[from].text = joined(f, from);
        f.erase(f.begin() + std::ptrdiff_t(from) + 1, f.begin() + std::ptrdiff_t(from) + 3);
      }
      if (header && first > 0 && fields[0].size() >= from + 3) {
        std::vector<Field>& h = fields[0];
        h[from].text = h[from].text + " " + h[from + 1].text + " " + h[from + 2].text;
        h.erase(h.begin() + std::ptrdiff_t(from) + 1, h.begin() + std::ptrdiff_t(from) + 3);
      }
      return int(from);
    }
  }
  return -1;
}

// A column whose every field holds six numbers together is split into six; returns the first of them,
// or -1.
int SplitNumberGroups(std::vector<std::vector<Field>>& fields, std::size_t first, bool header) {
  if (first >= fields.size()) return -1;
  for (std::size_t c = 0; c < fields[first].size(); ++c) {
    bool all = true;
    for (std::size_t r = first; r < fields.size() && all; ++r)
      all = c < fields[r].size() && !NumberGroup(fields[r][c]).empty();
    if (!all) continue;
    for (std::size_t r = first; r < fields.size(); ++r) {
      std::vector<Field>& f = fields[r];
      const std::vector<Field> six = NumberGroup(f[c]);
      f.erase(f.begin() + std::ptrdiff_t(c));
      f.insert(f.begin() + std::ptrdiff_t(c), six.begin(), six.end());
    }
    if (header && first > 0 && fields[0].size() > c) {
      std::vector<Field>& h = fields[0];
      const Field named = h[c];
      h.erase(h.begin() + std::ptrdiff_t(c));
      for (int k = 6; k >= 1; --k)
        h.insert(h.begin() + std::ptrdiff_t(c), Field{named.text + " " + std::to_string(k), named.at});
    }
    return int(c);
  }
  return -1;
}

// Whether every row has a field in column col and pred holds for each.
template <class Pred>
bool EveryField(const std::vector<std::vector<Field>>& rows, std::size_t col, Pred pred) {
  for (const auto& r : rows)
    if (col >= r.size() || !pred(r[col].text)) return false;
  return true;
}

bool IsDrawnNumber(const std::string& s) {
  int v = 0;
  return ParseInt(s, &v) && v <= 44;
}

bool IsTwoDigitNumber(const std::string& s) {
  int v = 0;
  return ParseInt(s, &v) && v >= 1 && v <= 99;
}

// A column equal in every line, or one that counts the lines (a sequence, a draw number, one that
// starts again each year), is no column of drawn numbers. In a few lines a column of drawn numbers
// (the smallest of each draw, say) may look so by chance, and leaving it out would shift the six:
// below eight lines that is not told.
constexpr std::size_t kLinesToTellACounter = 8;
bool CountsLines(const std::vector<std::vector<Field>>& rows, std::size_t col) {
  if (rows.size() < kLinesToTellACounter) return false;
  std::vector<int> v;
  for (const auto& r : rows) {
    int x = 0;
    ParseInt(r[col].text, &x);
    v.push_back(x);
  }
  if (std::all_of(v.begin(), v.end(), [&](int x) { return x == v[0]; })) return true;
  for (int dir : {1, -1}) {
    bool steps = true;
    for (std::size_t k = 1; k < v.size() && steps; ++k)
      steps = v[k] - v[k - 1] == dir || (dir == 1 ? v[k] <= 1 : v[k - 1] <= 1);
    if (steps) return true;
  }
  return false;
}

// ---- The reader ----

class Reader {
 public:
  Reader(const std::string& fileName, const ReadHints& hints)
      : fileName_(fileName), forced_(hints.dateOrder), hints_(hints) {}

  std::optional<ResultFile> Read(std::string_view text, std::string* error);

 private:
  std::optional<Fault> Structure(std::vector<Line>& lines);
  bool ColumnsFromHeader(const std::vector<Field>& header, std::size_t fieldCount);
  std::optional<Fault> ColumnsFromContent(const std::vector<std::vector<Field>>& rows, const std::vector<Line>& lines,
                                          bool numbersNamed);
  void FindIndexColumn(const std::vector<std::vector<Field>>& rows);
  // The lines as fields, the summary at the end left aside and the delimiter settled.
  std::vector<std::vector<Field>> SplitIntoFields(std::vector<Line>& lines);
  // Finds the first draw among the leading lines, whether a header stands above it, and leaves the title
  // lines above that aside.
  void LeaveTitleAside(std::vector<Line>& lines, std::vector<std::vector<Field>>& fields);
  // The columns from the header and from dates and numbers written split or joined; whether the six
  // numbers are named so.
  bool SettleColumns(std::vector<std::vector<Field>>& fields, std::size_t first);
  std::optional<Fault> Dates();
  std::optional<Fault> Indices();
  std::optional<Fault> Order();
  std::string Message(const Fault& f) const;
  Fault LineFault(std::size_t row, std::string reason, std::size_t focus = 0) const {
    return {rows_[row].line, rows_[row].text, focus, std::move(reason), {}};
  }

  // The fault of a file without dates whose draws cannot be placed; the hint names the options that
  // would place them.
  Fault DatelessFault(std::string reason) const;

  const std::string& fileName_;
  DateOrder forced_;
  ReadHints hints_;
  std::string text_;                          // the file in UTF-8; lines and rows look into it
  int forcedDate_ = -1, forcedNumbers_ = -1;  // a date joined from split columns, six numbers split from one
  bool indexUnreadable_ = false;              // an index column with a field that is no whole number
  char delimiter_ = ',';
  ResultFile result_;
  std::vector<Column> columns_;
  int dateColumn_ = -1, indexColumn_ = -1;
  std::array<int, 6> numberColumns_{};

  struct Row {
    long line = 0;
    std::string_view text;
    DrawRecord record{};
    int indexValue = -1;  // the index column's value
    std::size_t indexAt = 0;
    std::string dateText;  // the date field
    std::size_t dateAt = 0;
    DateParts date;
    int index = -1;  // the draw index found
  };
  std::vector<Row> rows_;

  // The draws from the line first on, or the first line that is not one.
  std::optional<Fault> Rows(const std::vector<Line>& lines, const std::vector<std::vector<Field>>& fields,
                            std::size_t first);
  std::optional<Fault> ReadRow(const Line& line, const std::vector<Field>& f, Row& row);
};

std::string Reader::Message(const Fault& f) const {
  std::string m = fileName_ + ":" + std::to_string(f.line) + ": " + f.reason;
  if (!f.text.empty()) m += "\n  line " + std::to_string(f.line) + ": " + base::QuoteInput(f.text, f.focus, 72);
  // Every fault in a line has a hint; where none more precise fits, the plain one.
  const std::string hint = !f.hint.empty() ? f.hint : f.text.empty() ? "" : "correct this line, or leave it out";
  if (!hint.empty()) m += "\n  " + hint;
  return m;
}

std::optional<ResultFile> Reader::Read(std::string_view text, std::string* error) {
  auto fail = [&](const Fault& f) -> std::optional<ResultFile> {
    if (error) *error = Message(f);
    return std::nullopt;
  };
  auto plain = [&](const std::string& reason) -> std::optional<ResultFile> {
    if (error) *error = fileName_ + ": " + reason;
    return std::nullopt;
  };
  std::string why;
  std::optional<DecodedText> decoded = DecodeText(text, &why);
  if (!decoded) return plain(why);
  text_ = std::move(decoded->text);
  result_.encoding = std::move(decoded->encoding);
  text = text_;
  // A file that is plainly something else is told in one line, before any line of it is read as draws.
  const std::string start = LowerText(Trim(text.substr(0, 512)));
  const std::string opening = LowerText(text.substr(0, 4096));
  if (text.find('\0') != std::string_view::npos || text.substr(0, 4) == "%PDF")
    return plain(
        "this is not a text file of draws but binary data (a spreadsheet, an archive or a PDF?); "
        "save the results as CSV or text");
  const std::size_t lead = start.find_first_not_of(" \t\r\n");
  if (lead != std::string::npos && start[lead] == '<' && Contains(start, "<?xml") &&
      (Contains(opening, "<workbook") || Contains(opening, "office:spreadsheet") ||
       Contains(opening, "opendocument.spreadsheet") || Contains(opening, "<ss:workbook")))
    return plain(
        "this is a spreadsheet saved as XML, not a file of draws; save the sheet of results as CSV (comma "
        "separated) and import that");
  if (lead != std::string::npos && start[lead] == '<' &&
      (Contains(start, "<html") || Contains(start, "<!doctype") || Contains(start, "<?xml")))
    return plain("this is a web page (HTML), not a file of draws; save the page's table of results as CSV");

  std::vector<Line> lines = SplitLines(text);
  if (lines.empty()) return plain("the file is empty; it holds no draws");
  if (auto f = Structure(lines)) return fail(*f);
  if (auto f = Dates()) return fail(*f);
  if (auto f = Indices()) return fail(*f);
  if (auto f = Order()) return fail(*f);
  result_.delimiter = DelimiterName(delimiter_);
  std::string used;
  auto name = [&](int i) { return columns_[std::size_t(i)].name; };
  if (indexColumn_ >= 0) used += "draw index in " + name(indexColumn_) + ", ";
  if (dateColumn_ >= 0 && !result_.dateless) used += "date in " + name(dateColumn_) + ", ";
  used += "numbers in ";
  for (int k = 0; k < 6; ++k) used += (k ? ", " : "") + name(numberColumns_[std::size_t(k)]);
  result_.columns = used;
  for (const Column& c : columns_)
    if (c.role == Role::Ignored) result_.ignored.push_back(c.name);
  for (const Row& r : rows_) result_.rows.push_back({r.line, r.index, r.record, std::string(r.text)});
  return std::move(result_);
}

bool Reader::ColumnsFromHeader(const std::vector<Field>& header, std::size_t fieldCount) {
  columns_.assign(std::max(header.size(), fieldCount), Column{});
  int named = 0;
  std::array<int, 6> byPosition{-1, -1, -1, -1, -1, -1};
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    Column& c = columns_[i];
    const std::string word = i < header.size() ? header[i].text : "";
    c.name = word.empty() ? "column " + std::to_string(i + 1) : "\"" + base::EscapeBytes(word) + "\"";
    const std::string w = Squeeze(word);
    if (const int k = NumberWordPosition(w); k >= 1 && k <= 6 && byPosition[std::size_t(k - 1)] < 0) {
      byPosition[std::size_t(k - 1)] = int(i);
      ++named;
    } else if (IsDateWord(w) && dateColumn_ < 0) {
      c.role = Role::Date;
      dateColumn_ = int(i);
    } else if (IsIndexWord(w) && indexColumn_ < 0) {
      c.role = Role::Index;
      indexColumn_ = int(i);
    }
  }
  if (named != 6) return false;
  for (int k = 0; k < 6; ++k) {
    numberColumns_[std::size_t(k)] = byPosition[std::size_t(k)];
    columns_[std::size_t(byPosition[std::size_t(k)])].role = Role::Number;
  }
  return true;
}

// Without a header naming them, the six numbers are the first six columns whose every value is a whole
// number 0..44, the date the first column of dates, and the index an ascending or descending column of
// whole numbers beside them.
std::optional<Fault> Reader::ColumnsFromContent(const std::vector<std::vector<Field>>& rows,
                                                const std::vector<Line>& lines, bool numbersNamed) {
  std::size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.size());
  if (columns_.size() < width) columns_.resize(width);
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].name.empty()) columns_[i].name = "column " + std::to_string(i + 1);
  if (dateColumn_ < 0) {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (columns_[i].role == Role::Ignored && EveryField(rows, i, IsDateField)) {
        columns_[i].role = Role::Date;
        dateColumn_ = int(i);
        break;
      }
    }
  }
  int found = numbersNamed ? 6 : 0;
  for (std::size_t i = 0; i < columns_.size() && found < 6; ++i) {
    if (columns_[i].role == Role::Date || columns_[i].role == Role::Index) {
      found = 0;  // the six numbers stand side by side, and a date or an index ends their run
      continue;
    }
    if (EveryField(rows, i, IsDrawnNumber) && !CountsLines(rows, i)) {
      numberColumns_[std::size_t(found++)] = int(i);
    } else if (found > 0) {
      found = 0;
    }
  }
  if (found < 6) {
    const std::size_t sampleAt = std::min<std::size_t>(1, lines.size() - 1);
    // Columns of whole numbers beyond 44 are another game's numbers.
    bool larger = false;
    for (std::size_t i = 0; i < columns_.size(); ++i)
      larger = larger || (columns_[i].role == Role::Ignored && EveryField(rows, i, IsTwoDigitNumber) &&
                          !EveryField(rows, i, IsDrawnNumber));
    return Fault{lines[sampleAt].number, lines[sampleAt].text, 0,
                 "cannot find six columns of numbers from 1 to 44 in this file",
                 larger ? "its numbers go beyond 44: the file seems to hold the draws of another game, not of 6 "
                          "out of 44"
                        : "a result file has one draw a line: its date or draw number and the six numbers"};
  }
  for (int k = 0; k < 6 && !numbersNamed; ++k) {
    columns_[std::size_t(numberColumns_[std::size_t(k)])].role = Role::Number;
    columns_[std::size_t(numberColumns_[std::size_t(k)])].position = k + 1;
  }
  if (indexColumn_ < 0) FindIndexColumn(rows);
  return std::nullopt;
}

// The index column: the first column of whole numbers left over that steps by one, up or down, all the
// way.
void Reader::FindIndexColumn(const std::vector<std::vector<Field>>& rows) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].role != Role::Ignored || !EveryField(rows, i, IsIntegerField)) continue;
    // Steps of one, up or down, all the way.
    bool steps = rows.size() > 1;
    int previous = 0, step = 0;
    for (std::size_t r = 0; r < rows.size() && steps; ++r) {
      int v = 0;
      ParseInt(rows[r][i].text, &v);
      if (r == 1) step = v - previous;
      if (r >= 1 && (v - previous != step || (step != 1 && step != -1))) steps = false;
      previous = v;
    }
    if (steps) {
      columns_[i].role = Role::Index;
      indexColumn_ = int(i);
      break;
    }
  }
}

std::vector<std::vector<Field>> Reader::SplitIntoFields(std::vector<Line>& lines) {
  // Downloaded files may end in a summary ("Total: 1260 draws"): trailing lines without a date and with
  // too few numbers to be a draw are left aside and named in the report.
  std::vector<std::string> footer;
  while (lines.size() > 1 && !CarriesDate(lines.back().text) && SmallNumbersIn(lines.back().text) < 6) {
    footer.insert(footer.begin(),
                  "line " + std::to_string(lines.back().number) + " " + base::QuoteInput(lines.back().text, 0, 60));
    lines.pop_back();
  }
  result_.footer = std::move(footer);
  // A title and a header above the draws do not decide the delimiter.
  delimiter_ = DetectDelimiter(lines, lines.size() > 4 ? 3 : lines.size() > 1 ? 1 : 0);
  std::vector<std::vector<Field>> fields;
  fields.reserve(lines.size());
  for (const Line& l : lines) {
    fields.push_back(SplitFields(l.text, delimiter_));
    if (delimiter_ == ' ') JoinBlankSeparatedDates(fields.back());
  }
  return fields;
}

void Reader::LeaveTitleAside(std::vector<Line>& lines, std::vector<std::vector<Field>>& fields) {
  // The first draw is the first of the leading lines with six small numbers and no header word; the
  // line above it is the header when it names columns or has as many fields, and what stands above the
  // header (a lottery's name, a download note) is a title, left aside and named.
  constexpr std::size_t kLeadLines = 6;
  std::size_t firstDraw = std::string_view::npos;
  for (std::size_t i = 0; i < std::min(lines.size(), kLeadLines) && firstDraw == std::string_view::npos; ++i)
    if (SmallNumbersIn(lines[i].text) >= 6 && !HasHeaderWord(fields[i])) firstDraw = i;
  if (firstDraw == std::string_view::npos) {
    // No draw among them: the first line is a header when it lacks six whole numbers, as before.
    int integers = 0;
    for (const Field& f : fields[0]) integers += IsIntegerField(f.text) ? 1 : 0;
    result_.header = integers < 6;
  } else if (firstDraw > 0) {
    const std::size_t above = firstDraw - 1;
    result_.header = fields[above].size() + 1 >= fields[firstDraw].size() ||
                     (HasHeaderWord(fields[above]) && fields[above].size() >= 3);
    const std::size_t titleEnd = result_.header ? above : firstDraw;
    for (std::size_t i = 0; i < titleEnd; ++i)
      result_.title.push_back("line " + std::to_string(lines[i].number) + " " + base::QuoteInput(lines[i].text, 0, 60));
    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(titleEnd));
    fields.erase(fields.begin(), fields.begin() + std::ptrdiff_t(titleEnd));
  }
}

bool Reader::SettleColumns(std::vector<std::vector<Field>>& fields, std::size_t first) {
  // Dates and numbers as files write them, brought to one field a date and one field a number.
  SpellCompactDates(fields, first);
  forcedDate_ = JoinSplitDates(fields, first, result_.header);
  forcedNumbers_ = SplitNumberGroups(fields, first, result_.header);

  std::size_t width = 0;
  for (std::size_t i = first; i < fields.size(); ++i) width = std::max(width, fields[i].size());
  bool named = false;
  if (result_.header) named = ColumnsFromHeader(fields[0], width);
  if (columns_.size() < width) columns_.resize(width);
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].name.empty()) columns_[i].name = "column " + std::to_string(i + 1);
  if (forcedDate_ >= 0 && std::size_t(forcedDate_) < columns_.size()) {
    if (dateColumn_ >= 0) columns_[std::size_t(dateColumn_)].role = Role::Ignored;
    if (indexColumn_ == forcedDate_) indexColumn_ = -1;
    columns_[std::size_t(forcedDate_)].role = Role::Date;
    dateColumn_ = forcedDate_;
  }
  if (!named && forcedNumbers_ >= 0 && std::size_t(forcedNumbers_) + 6 <= columns_.size()) {
    for (int k = 0; k < 6; ++k) {
      const std::size_t c = std::size_t(forcedNumbers_ + k);
      if (indexColumn_ == int(c)) indexColumn_ = -1;
      if (dateColumn_ == int(c)) dateColumn_ = -1;
      columns_[c].role = Role::Number;
      columns_[c].position = k + 1;
      numberColumns_[std::size_t(k)] = int(c);
    }
    named = true;
  }
  return named;
}

std::optional<Fault> Reader::ReadRow(const Line& line, const std::vector<Field>& f, Row& row) {
  row.line = line.number;
  row.text = line.text;
  auto fault = [&](std::size_t at, std::string reason) { return Fault{row.line, row.text, at, std::move(reason), {}}; };
  int needed = *std::max_element(numberColumns_.begin(), numberColumns_.end());
  needed = std::max({needed, dateColumn_, indexColumn_}) + 1;
  if (int(f.size()) < needed)
    return fault(row.text.size(),
                 "expected at least " + std::to_string(needed) + " fields, found " + std::to_string(f.size()));
  std::array<int, 6> n{};
  int zeros = 0;
  for (int k = 0; k < 6; ++k) {
    const Field& nf = f[std::size_t(numberColumns_[std::size_t(k)])];
    if (!ParseInt(nf.text, &n[std::size_t(k)]))
      return fault(
          nf.at, "number " + std::to_string(k + 1) + " " + base::QuoteInput(nf.text, 0, 20) + " is not a whole number");
    if (n[std::size_t(k)] > 44) {
      Fault f = fault(
          nf.at, "number " + std::to_string(k + 1) + " is " + std::to_string(n[std::size_t(k)]) + ", outside 1..44");
      f.hint = "the numbers of this game run from 1 to 44: the file seems to hold another game's draws";
      return f;
    }
    zeros += n[std::size_t(k)] == 0 ? 1 : 0;
  }
  if (zeros > 0 && zeros < 6) return fault(0, "0 stands only in a draw whose six numbers are all 0 (not recorded)");
  for (int j = 0; j < 6 && zeros == 0; ++j)
    for (int k = 0; k < j; ++k)
      if (n[std::size_t(j)] == n[std::size_t(k)])
        return fault(f[std::size_t(numberColumns_[std::size_t(j)])].at,
                     "number " + std::to_string(n[std::size_t(j)]) + " appears twice");
  std::sort(n.begin(), n.end());
  for (int k = 0; k < 6; ++k) row.record[std::size_t(k)] = std::uint8_t(n[std::size_t(k)]);
  if (indexColumn_ >= 0) {
    const Field& xf = f[std::size_t(indexColumn_)];
    // With dates a draw number such as "1/1983" is only left unchecked; without, it is needed.
    if (!ParseInt(xf.text, &row.indexValue)) {
      row.indexValue = -1;
      indexUnreadable_ = true;
      if (dateColumn_ < 0)
        return fault(xf.at, "draw index " + base::QuoteInput(xf.text, 0, 20) + " is not a whole number");
    }
    row.indexAt = xf.at;
  }
  if (dateColumn_ >= 0) {
    const Field& df = f[std::size_t(dateColumn_)];
    row.dateText = df.text;
    row.dateAt = df.at;
    row.date = SplitDate(df.text);
    // The program's own files may leave the date empty where a draw index says where the draw belongs.
    if (!row.date.usable && !(df.text.empty() && indexColumn_ >= 0))
      return fault(df.at, "date " + base::QuoteInput(df.text, 0, 30) + " is not a date");
  }
  return std::nullopt;
}

std::optional<Fault> Reader::Rows(const std::vector<Line>& lines, const std::vector<std::vector<Field>>& fields,
                                  std::size_t first) {
  rows_.reserve(lines.size() - first);
  for (std::size_t i = first; i < lines.size(); ++i) {
    Row row;
    if (auto fault = ReadRow(lines[i], fields[i], row)) return fault;
    rows_.push_back(std::move(row));
  }
  return std::nullopt;
}

std::optional<Fault> Reader::Structure(std::vector<Line>& lines) {
  std::vector<std::vector<Field>> fields = SplitIntoFields(lines);
  LeaveTitleAside(lines, fields);
  const std::size_t first = result_.header ? 1 : 0;
  if (first >= lines.size())
    return Fault{lines[0].number, lines[0].text, 0, "the file has a header line and no draws",
                 "a result file has one draw a line below its header"};
  const bool named = SettleColumns(fields, first);
  if (!named || dateColumn_ < 0 || indexColumn_ < 0) {
    // What the header does not name (the six numbers, the date, the index) is found by the values.
    const std::vector<std::vector<Field>> data(fields.begin() + std::ptrdiff_t(first), fields.end());
    std::vector<Line> dataLines(lines.begin() + std::ptrdiff_t(first), lines.end());
    if (auto f = ColumnsFromContent(data, dataLines, named)) return f;
  }

  return Rows(lines, fields, first);
}

// Settles the order of day, month and year on the draw calendar: the reading under which every date is
// a draw day wins.
std::optional<Fault> Reader::Dates() {
  if (dateColumn_ < 0) return std::nullopt;
  struct Reading {
    DateOrder order;
    std::size_t firstBad = std::size_t(-1);     // the first row whose date is no date under it
    std::size_t firstNoDraw = std::size_t(-1);  // the first row whose date is no draw day
  };
  std::vector<Reading> readings;
  for (DateOrder o : kOrders) {
    if (forced_ != DateOrder::Unknown && o != forced_) continue;
    Reading r{o};
    for (std::size_t i = 0; i < rows_.size() && r.firstBad == std::size_t(-1); ++i) {
      if (!rows_[i].date.usable) continue;
      const CalendarDate d = ReadDate(rows_[i].date, o);
      if (!d.valid) {
        r.firstBad = i;
      } else if (r.firstNoDraw == std::size_t(-1) && DrawIndexOn(d.year, d.month, d.day) < 0) {
        r.firstNoDraw = i;
      }
    }
    readings.push_back(r);
  }
  std::vector<const Reading*> dates, draws;
  for (const Reading& r : readings) {
    if (r.firstBad == std::size_t(-1)) dates.push_back(&r);
    if (r.firstBad == std::size_t(-1) && r.firstNoDraw == std::size_t(-1)) draws.push_back(&r);
  }
  auto indexUnder = [&](std::size_t i, DateOrder o) {
    const CalendarDate d = ReadDate(rows_[i].date, o);
    return DrawIndexOn(d.year, d.month, d.day);
  };
  if (dates.empty()) {
    // No order reads every field as a date: tell the fault of the reading that gets furthest.
    const Reading* best = &readings[0];
    for (const Reading& r : readings)
      if (r.firstBad > best->firstBad) best = &r;
    Fault f = LineFault(best->firstBad,
                        "date " + base::QuoteInput(rows_[best->firstBad].dateText, 0, 30) +
                            " is no date when read as " + OrderWords(best->order),
                        rows_[best->firstBad].dateAt);
    if (forced_ == DateOrder::Unknown && best->firstBad > 0)
      f.hint = std::string("the dates before it read as ") + OrderWords(best->order) + "; correct this one";
    return f;
  }
  if (draws.empty()) {
    const Reading* best = dates[0];
    for (const Reading* r : dates)
      if (r->firstNoDraw > best->firstNoDraw) best = r;
    const std::size_t i = best->firstNoDraw;
    const CalendarDate d = ReadDate(rows_[i].date, best->order);
    Fault f = LineFault(i, WrittenDate(d) + " is no draw day; " + NearestDrawDays(d), rows_[i].dateAt);
    f.hint = "correct the date of this line, or leave the line out";
    // With the month in words, or at the first line, the order of day and month is nothing to choose.
    if (dates.size() > 1 && rows_[i].date.namedMonth == 0) {
      f.reason = WrittenDate(d) + " (read as " + OrderWords(best->order) + ") is no draw day; " + NearestDrawDays(d);
      if (i > 0)
        f.hint = std::string("every date before it is a draw day as ") + OrderWords(best->order) +
                 ": correct this date, or add --date-order " + OrderOption(best->order) + " to read them so";
      else
        f.hint =
            "no order of day, month and year makes it a draw day: correct the date of this line, or leave "
            "the line out";
    }
    return f;
  }
  if (draws.size() > 1) {
    // Two readings both fit every date: where they give different draws, the user decides.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (!rows_[i].date.usable) continue;
      const int a = indexUnder(i, draws[0]->order), b = indexUnder(i, draws[1]->order);
      if (a == b) continue;
      Fault f = LineFault(i,
                          "the dates are draw days both as " + std::string(OrderWords(draws[0]->order)) + " and as " +
                              OrderWords(draws[1]->order) + ": this one is " + DateText(a) + " or " + DateText(b),
                          rows_[i].dateAt);
      f.hint = std::string("add --date-order ") + OrderOption(draws[0]->order) + " or --date-order " +
               OrderOption(draws[1]->order) + " to say which";
      return f;
    }
  }
  const DateOrder order = draws[0]->order;
  bool named = false, numeric = false;
  for (Row& r : rows_) {
    if (!r.date.usable) continue;
    const CalendarDate d = ReadDate(r.date, order);
    r.index = DrawIndexOn(d.year, d.month, d.day);
    (r.date.namedMonth ? named : numeric) = true;
  }
  result_.dateOrder = numeric ? std::string(OrderWords(order)) + (forced_ != DateOrder::Unknown ? " (as asked)" : "")
                              : "day, month name, year";
  (void)named;
  return std::nullopt;
}

Fault Reader::DatelessFault(std::string reason) const {
  Fault f = LineFault(0, std::move(reason));
  const bool orderKnown = indexColumn_ >= 0 || hints_.rowOrder != RowOrder::Unknown;
  if (hints_.merge && hints_.firstIndex < 0)
    f.hint = std::string("add --first-date YYYY-MM-DD with the date of its oldest draw") +
             (orderKnown ? "" : ", and --oldest-first or --newest-first to say how its lines run");
  else
    f.hint = "add --oldest-first or --newest-first to say how its lines run";
  return f;
}

// Places every row. A file with dates is placed by them alone: a draw-number column beside them is a
// check that is named when it agrees and left aside, named too, when it does not. Without dates a
// row is placed by the draw numbers, or by its place in the file where the user states the order of
// the lines, from the first draw or from the date the user names; nothing is guessed.
std::optional<Fault> Reader::Indices() {
  const bool dated =
      dateColumn_ >= 0 && std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.index >= 0; });
  const std::string indexName = indexColumn_ >= 0 ? columns_[std::size_t(indexColumn_)].name : "";
  if (dated) {
    result_.placement = "by date";
    if (indexColumn_ < 0) return std::nullopt;
    int base = INT_MIN;
    bool agree = !indexUnreadable_;
    for (const Row& r : rows_) {
      if (r.index < 0 || !agree) continue;
      if (base == INT_MIN) base = r.indexValue - r.index;
      agree = r.indexValue - r.index == base;
    }
    agree = agree && base >= 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      Row& r = rows_[i];
      if (r.index >= 0) continue;
      // The program's own files may leave a date empty where the draw number says where it belongs.
      if (!agree)
        return LineFault(i, "this line has no date, and the draw numbers of the other lines do not follow their dates",
                         r.indexAt);
      r.index = r.indexValue - base;
      if (r.index < 0 || r.index >= kMaxDraws)
        return LineFault(i, "draw number " + std::to_string(r.indexValue) + " lies outside the history", r.indexAt);
    }
    if (agree) {
      result_.indexColumn = "counts from " + std::to_string(base);
      result_.placement = "by date, checked against the draw numbers in " + indexName;
    } else {
      columns_[std::size_t(indexColumn_)].role = Role::Ignored;
      columns_[std::size_t(indexColumn_)].name += " (draw numbers that do not follow the dates)";
      result_.placement = "by date; the draw numbers in " + indexName + " do not follow the dates and were left aside";
      indexColumn_ = -1;
    }
    return std::nullopt;
  }

  result_.dateless = true;
  if (hints_.merge && hints_.firstIndex < 0)
    return DatelessFault("the file holds no dates, so where its draws belong in the history is not known");
  if (indexColumn_ < 0) {
    if (hints_.rowOrder == RowOrder::Unknown)
      return DatelessFault("the file holds no dates and no draw numbers, so the order of its lines is not known");
    const int start = std::max(0, hints_.firstIndex);
    const int n = int(rows_.size());
    const bool oldestFirst = hints_.rowOrder == RowOrder::OldestFirst;
    for (int i = 0; i < n; ++i) rows_[std::size_t(i)].index = start + (oldestFirst ? i : n - 1 - i);
    const std::string order = oldestFirst ? "oldest first" : "newest first";
    result_.placement =
        hints_.firstIndex >= 0
            ? "by the start date given (" + DateText(start) + "), the lines running " + order + " as stated"
            : "as the whole history from the first draw, the lines running " + order + " as stated";
    if (start + n > kMaxDraws)
      return LineFault(oldestFirst ? std::size_t(n - 1) : 0,
                       "the draws would reach beyond the largest history (" + std::to_string(kMaxDraws) + " draws)");
    return std::nullopt;
  }
  int least = rows_[0].indexValue;
  for (const Row& r : rows_) least = std::min(least, r.indexValue);
  int base = 0;
  if (hints_.firstIndex >= 0) {
    base = least - hints_.firstIndex;
    result_.placement = "by the start date given (" + DateText(hints_.firstIndex) +
                        "), in the order of the draw numbers in " + indexName;
  } else {
    // A complete file without dates: its draw numbers count from 0, or from 1.
    if (least != 0 && least != 1) {
      Fault f = LineFault(
          std::size_t(std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.indexValue == least; }) -
                      rows_.begin()),
          "the draw numbers start at " + std::to_string(least) +
              " and the file holds no dates, so which draw that is is not known",
          0);
      f.hint = "add --first-date YYYY-MM-DD with the date of its oldest draw, and --merge to bring it in";
      return f;
    }
    base = least;
    result_.placement = "by the draw numbers in " + indexName + "; the file holds no dates";
  }
  result_.indexColumn = "counts from " + std::to_string(base);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Row& r = rows_[i];
    const int fromColumn = r.indexValue - base;
    if (fromColumn >= kMaxDraws)
      return LineFault(i,
                       "draw number " + std::to_string(r.indexValue) + " lies beyond the largest history (" +
                           std::to_string(kMaxDraws) + " draws)",
                       r.indexAt);
    r.index = fromColumn;
  }
  return std::nullopt;
}

// Oldest or newest first, told by the first two rows; every row must then keep that direction, and no
// draw may be missing between the first and the last. What the user states about the order and the
// first draw must agree with what the dates say.
std::optional<Fault> Reader::Order() {
  result_.newestFirst = rows_.size() > 1 && rows_[1].index < rows_[0].index;
  const char* by = result_.dateless ? "draw numbers" : "dates";
  if (rows_.size() > 1 && hints_.rowOrder != RowOrder::Unknown &&
      result_.newestFirst != (hints_.rowOrder == RowOrder::NewestFirst)) {
    Fault f = LineFault(1, std::string("by their ") + by + " the lines run " +
                               (result_.newestFirst ? "newest first, not oldest first as stated"
                                                    : "oldest first, not newest first as stated"));
    f.hint = std::string("leave out ") + (result_.newestFirst ? "--oldest-first" : "--newest-first") + ": the " + by +
             " decide";
    return f;
  }
  for (std::size_t i = 1; i < rows_.size(); ++i) {
    const int a = rows_[i - 1].index, b = rows_[i].index;
    const int step = result_.newestFirst ? a - b : b - a;
    if (step == 1) continue;
    if (a == b) {
      Fault f = LineFault(i, "the draw of " + DateText(b) + " is here a second time");
      f.hint = "leave out one of the two lines";
      return f;
    }
    if (step < 0) {
      Fault f = LineFault(i, "the draw of " + DateText(b) + " is out of order: the lines run " +
                                 (result_.newestFirst ? "newest first" : "oldest first"));
      f.hint = std::string("sort the lines by their ") + by;
      return f;
    }
    const int from = std::min(a, b) + 1, to = std::max(a, b) - 1;
    Fault f = LineFault(i, from == to ? "the draw of " + DateText(from) + " is missing before this line"
                                      : "the draws of " + DateText(from) + " to " + DateText(to) + " (" +
                                            std::to_string(to - from + 1) + " draws) are missing before this line");
    f.hint = "a draw whose numbers are not known is written with six numbers 0";
    return f;
  }
  if (result_.newestFirst) std::reverse(rows_.begin(), rows_.end());
  if (hints_.firstIndex >= 0 && !result_.dateless && rows_[0].index != hints_.firstIndex) {
    Fault f = LineFault(0, "the oldest draw of the file is dated " + DateText(rows_[0].index) +
                               ", but --first-date names " + DateText(hints_.firstIndex));
    f.hint = "leave out --first-date: the dates decide";
    return f;
  }
  return std::nullopt;
}

}  // namespace

std::optional<DateOrder> ParseDateOrder(std::string_view word) {
  const std::string w = LowerText(word);
  if (w == "dmy") return DateOrder::DMY;
  if (w == "mdy") return DateOrder::MDY;
  if (w == "ymd") return DateOrder::YMD;
  return std::nullopt;
}

std::vector<std::string> ResultFile::Describe() const {
  std::vector<std::string> out;
  if (!encoding.empty()) out.push_back("  text in " + encoding);
  for (const std::string& line : title)
    out.push_back(std::string("  left aside above the ") + (header ? "header: " : "draws: ") + line);
  out.push_back("  fields separated by " + delimiter + (header ? ", with a header line" : ", no header line"));
  out.push_back("  " + columns);
  if (!indexColumn.empty()) out.push_back("  the draw index " + indexColumn);
  out.push_back("  dates: " + (!dateOrder.empty()    ? dateOrder
                               : indexColumn.empty() ? std::string("none")
                                                     : std::string("none; draws placed by their index")));
  out.push_back(std::string("  rows run ") + (newestFirst ? "newest first" : "oldest first"));
  if (!ignored.empty()) {
    std::string line = "  ignored: ";
    for (std::size_t i = 0; i < ignored.size(); ++i) line += (i ? ", " : "") + ignored[i];
    out.push_back(line);
  }
  for (const std::string& line : footer) out.push_back("  left aside after the last draw: " + line);
  if (!placement.empty()) out.push_back("  placed " + placement);
  return out;
}

std::optional<ResultFile> ReadResultFile(std::string_view text, const std::string& fileName, const ReadHints& hints,
                                         std::string* error) {
  return Reader(fileName, hints).Read(text, error);
}

std::optional<ResultFile> ReadResultFile(std::string_view text, const std::string& fileName, DateOrder order,
                                         std::string* error) {
  ReadHints hints;
  hints.dateOrder = order;
  return ReadResultFile(text, fileName, hints, error);
}

std::optional<int> DrawIndexOfDate(std::string_view text, std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<int> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  int y = 0, m = 0, d = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !IsDigits(text.substr(0, 4)) ||
      !IsDigits(text.substr(5, 2)) || !IsDigits(text.substr(8, 2)))
    return fail("takes a date written YYYY-MM-DD");
  std::from_chars(text.data(), text.data() + 4, y);
  std::from_chars(text.data() + 5, text.data() + 7, m);
  std::from_chars(text.data() + 8, text.data() + 10, d);
  const CalendarDate date = MakeDate(y, m, d);
  if (!date.valid) return fail("names no day of the calendar");
  const int index = DrawIndexOn(y, m, d);
  if (index < 0) return fail("names " + WrittenDate(date) + ", no draw day; " + NearestDrawDays(date));
  return index;
}

}  // namespace data
