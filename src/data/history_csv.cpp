#include "data/history_csv.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <vector>

#include "base/quote.h"
#include "data/draw_calendar.h"
#include "data/field_text.h"

namespace data {

namespace {

constexpr std::string_view kHeader = "draw,date,n1,n2,n3,n4,n5,n6";
constexpr std::string_view kFieldNames[8] = {"draw", "date", "n1", "n2", "n3", "n4", "n5", "n6"};

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t comma = line.find(',');
    fields.push_back(Trim(line.substr(0, comma)));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

// A decimal integer that is the whole field; leading zeros are fine, signs and blanks inside are not.
bool ParseInt(std::string_view s, int* value) {
  if (s.empty() || s.front() < '0' || s.front() > '9') return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
  return ec == std::errc() && end == s.data() + s.size();
}

// The ISO date of draw index, counted in days from the first draw by the schedule: weekly on Fridays up
// to index 123, then Fridays and Tuesdays. It agrees with DrawDate (the calendar's tests check both
// against the standard calendar) and takes constant time, so a long history reads in linear time.
std::string IsoDate(int index) {
  using namespace std::chrono;
  constexpr int kLastWeekly = 123;
  int days = 7 * index;
  if (index > kLastWeekly) {
    const int j = index - kLastWeekly - 1;
    days = 7 * (kLastWeekly + 1) + 7 * (j / 2) + (j % 2 ? 4 : 0);
  }
  const year_month_day d{sys_days{1983y / November / 18} + std::chrono::days{days}};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
  return buf;
}

bool LooksLikeIsoDate(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// Outside input in a message: quoted, cut, its control bytes escaped.
std::string Quoted(std::string_view s) { return base::QuoteInput(s, 0, 20); }

// The reason a data line is not draw `index`, or empty when it is; the record goes to *record.
std::string CheckLine(std::string_view line, int index, DrawRecord* record) {
  const std::vector<std::string_view> f = SplitFields(line);
  if (f.size() != 8) {
    return "expected 8 fields (draw, date and six numbers), found " + std::to_string(f.size());
  }
  int drawIndex;
  if (!ParseInt(f[0], &drawIndex)) return "draw index " + Quoted(f[0]) + " is not a number";
  if (drawIndex != index) {
    return "draw index " + std::to_string(drawIndex) + " where draw " + std::to_string(index) +
           " was expected (draws are listed in order from 0, one a line, none missing)";
  }
  if (!f[1].empty()) {
    if (!LooksLikeIsoDate(f[1])) return "date " + Quoted(f[1]) + " is not of the form YYYY-MM-DD";
    const std::string expected = IsoDate(index);
    if (f[1] != expected) {
      return "date " + std::string(f[1]) + " is not the date of draw " + std::to_string(index) + ", which is " +
             expected + " (" + DateText(index) + ")";
    }
  }
  std::array<int, 6> n{};
  for (int j = 0; j < 6; ++j) {
    if (!ParseInt(f[2 + j], &n[j])) {
      return std::string(kFieldNames[2 + j]) + " " + Quoted(f[2 + j]) + " is not a number";
    }
    if (n[j] > 44) {
      return std::string(kFieldNames[2 + j]) + " is " + std::to_string(n[j]) + ", outside 1..44";
    }
  }
  int zeros = 0;
  for (int v : n) zeros += v == 0 ? 1 : 0;
  if (zeros == 6) {
    *record = DrawRecord{};
    return {};
  }
  if (zeros > 0) return "0 stands only in a draw whose six numbers are all 0 (not recorded)";
  for (int j = 0; j < 6; ++j) {
    for (int k = 0; k < j; ++k) {
      if (n[k] == n[j]) return "number " + std::to_string(n[j]) + " appears twice";
    }
  }
  std::sort(n.begin(), n.end());
  for (int j = 0; j < 6; ++j) (*record)[j] = std::uint8_t(n[j]);
  return {};
}

}  // namespace

std::optional<DrawHistory> ReadHistoryCsv(std::string_view text, const std::string& fileName, std::string* error) {
  auto fault = [&](long line, const std::string& reason) {
    if (error) *error = fileName + ":" + std::to_string(line) + ": " + reason;
    return std::nullopt;
  };
  // A spreadsheet may save with a byte-order mark and CRLF line ends; both are accepted.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  // Blank lines at the end are no draws.
  while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();

  if (lines.empty()) return fault(1, "the file is empty; expected the header line \"" + std::string(kHeader) + "\"");
  std::string header;
  for (std::string_view field : SplitFields(lines[0])) {
    if (!header.empty()) header += ',';
    header.append(field);
  }
  if (header != kHeader) {
    return fault(1, "expected the header line \"" + std::string(kHeader) + "\", found " + Quoted(lines[0]));
  }

  std::vector<DrawRecord> draws;
  draws.reserve(lines.size() - 1);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const long lineNo = long(i) + 1;
    const int index = int(i - 1);
    if (index >= kMaxDraws) {
      return fault(lineNo, "too many draws: a history holds at most " + std::to_string(kMaxDraws));
    }
    if (Trim(lines[i]).empty())
      return fault(lineNo, "empty line where draw " + std::to_string(index) + " was expected");
    DrawRecord record{};
    const std::string reason = CheckLine(lines[i], index, &record);
    if (!reason.empty()) return fault(lineNo, reason);
    draws.push_back(record);
  }
  if (draws.size() < std::size_t(kMinDraws)) {
    return fault(long(lines.size()) + 1, "only " + std::to_string(draws.size()) + " draws; a history holds at least " +
                                             std::to_string(kMinDraws));
  }
  std::string buildError;
  std::optional<DrawHistory> history = DrawHistory::FromDraws(draws, &buildError);
  if (!history) return fault(long(lines.size()), buildError);
  return history;
}

std::string WriteHistoryCsv(const DrawHistory& history) {
  std::string out(kHeader);
  out += '\n';
  out.reserve(std::size_t(history.DrawCount()) * 34 + out.size());
  for (int k = 0; k < history.DrawCount(); ++k) {
    out += std::to_string(k);
    out += ',';
    out += IsoDate(k);
    for (int j = 1; j <= 6; ++j) {
      out += ',';
      out += std::to_string(history.DrawArchive(k, j));
    }
    out += '\n';
  }
  return out;
}

}  // namespace data
