/*
 * Works out what a parsed result file would do to the stored history, without changing that
 * history. Both planners refuse a file whose stretch does not fit, let Compare sort its rows into
 * new, equal and corrected, then hand the full list of draws to Finish, which builds a separate
 * DrawHistory. A refusal comes back as nullopt with its reason in error, and DescribeChange turns
 * a finished plan into report lines. The planners read the first and last row at once and rely on
 * row order, so file.rows must be non-empty and ascending without gaps.
 */
#include "data/history_merge.h"

#include <algorithm>

#include "base/quote.h"
#include "data/draw_calendar.h"
#include "data/field_text.h"

namespace data {

namespace {

// A record of zeros only stands for a draw whose numbers are missing, so it is told in words.
std::string Numbers(const DrawRecord& r) {
  if (r == DrawRecord{}) return "not recorded";
  std::string s;
  // std::to_string takes the byte as an int, so 7 prints as "7" and not as a control character.
  for (std::uint8_t n : r) s += (s.empty() ? "" : " ") + std::to_string(n);
  return s;
}

// Position k in the result is draw index k; Compare and PlanMerge look records up by row.index on
// that footing.
std::vector<DrawRecord> StoredDraws(const DrawHistory& h) {
  std::vector<DrawRecord> draws;
  draws.reserve(std::size_t(h.DrawCount()));
  for (int k = 0; k < h.DrawCount(); ++k) draws.push_back(h.DrawArchive(k));
  return draws;
}

// Compares the file's draws with the stored ones where both have them, and counts the rest as new.
void Compare(const std::vector<DrawRecord>& stored, const ResultFile& file, HistoryChange& change) {
  for (const ResultRow& row : file.rows) {
    // With 300 stored draws the indices run from 0 to 299, so row 300 is the first one counted as
    // new.
    if (std::size_t(row.index) >= stored.size()) {
      ++change.added;
    } else if (stored[std::size_t(row.index)] == row.record) {
      ++change.equal;
    } else {
      change.corrections.push_back({row.index, stored[std::size_t(row.index)], row.record});
    }
  }
}

// The text is dropped when error is null. Callers that return an optional ignore the false and
// return nullopt themselves.
bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// "FILE:LINE: reason", the line quoted where the file gave it, and the hint that fixes it.
bool FailAt(std::string* error, const std::string& fileName, const ResultRow& row, const std::string& reason,
            const std::string& hint) {
  std::string m = fileName + ":" + std::to_string(row.line) + ": " + reason;
  if (!row.text.empty()) m += "\n  line " + std::to_string(row.line) + ": " + base::QuoteInput(row.text, 0, 72);
  return Fail(error, m + "\n  " + hint);
}

// The change with the history it leads to, built from every draw in index order.
std::optional<HistoryChange> Finish(HistoryChange change, const std::vector<DrawRecord>& draws,
                                    const std::string& fileName, std::string* error) {
  std::string why;
  // FromDraws has the last word on the list; its reason is about the draws as a whole, so the
  // message names the file but no line.
  change.history = DrawHistory::FromDraws(draws, &why);
  if (!change.history) {
    Fail(error, fileName + ": " + why);
    return std::nullopt;
  }
  return change;
}

}  // namespace

std::optional<HistoryChange> PlanImport(const DrawHistory& stored, const ResultFile& file, const std::string& fileName,
                                        std::string* error) {
  HistoryChange change;
  const ResultRow& first = file.rows.front();
  const ResultRow& last = file.rows.back();
  // The new history is built by position, so row 0 has to be draw 0 or every record would land
  // under a wrong date.
  if (first.index != 0) {
    FailAt(error, fileName, first,
           "the file starts with the draw of " + DateText(first.index) +
               "; a complete history starts with the first draw, " + DateText(0),
           "to bring in a stretch of draws, use --merge instead of --import");
    return std::nullopt;
  }
  if (file.rows.size() < std::size_t(kMinDraws)) {
    Fail(error, fileName + ":" + std::to_string(last.line + 1) + ": only " + Plural(int(file.rows.size()), "draw") +
                    "; a history holds at least " + std::to_string(kMinDraws) +
                    "\n  to bring in a stretch of draws, use --merge instead of --import");
    return std::nullopt;
  }
  if (file.rows.size() > std::size_t(kMaxDraws)) {
    // Indices start at 0, so the row at position kMaxDraws is the first one too many.
    FailAt(error, fileName, file.rows[std::size_t(kMaxDraws)],
           "too many draws: a history holds at most " + std::to_string(kMaxDraws),
           "leave out this line and the ones after it");
    return std::nullopt;
  }
  change.first = 0;
  change.last = last.index;
  const std::vector<DrawRecord> before = StoredDraws(stored);
  // Serves the report only: the new history takes the file's records as they are, rows of zeros
  // included, where a merge would refuse to erase numbers.
  Compare(before, file, change);
  // 500 stored draws against 480 in the file give 20 dropped. The sizes become int before the
  // subtraction, so a longer file gives a negative number, which max turns into 0, instead of a
  // wrapped unsigned one.
  change.dropped = std::max(0, int(before.size()) - int(file.rows.size()));
  std::vector<DrawRecord> draws;
  draws.reserve(file.rows.size());
  for (const ResultRow& row : file.rows) draws.push_back(row.record);
  return Finish(std::move(change), draws, fileName, error);
}

std::optional<HistoryChange> PlanMerge(const DrawHistory& stored, const ResultFile& file, const std::string& fileName,
                                       std::string* error) {
  HistoryChange change;
  const int count = stored.DrawCount();
  const ResultRow& first = file.rows.front();
  const ResultRow& last = file.rows.back();
  change.first = first.index;
  change.last = last.index;
  // A file starting exactly at count follows on directly and passes. With 300 stored draws and a
  // first index of 303, from is 300 and to is 302, a gap of 3 draws.
  if (first.index > count) {
    const int from = count, to = first.index - 1;
    FailAt(error, fileName, first,
           "the file starts with the draw of " + DateText(first.index) + ", but the history ends with " +
               DateText(count - 1) + ": merging it would leave a gap of " + Plural(to - from + 1, "draw") + " (" +
               DateText(from) + (to > from ? " to " + DateText(to) : "") + ")",
           "add the missing draws to the file");
    return std::nullopt;
  }
  // Rows ascend, so testing the last one is enough, and find_if is then certain to find a row to
  // name.
  if (last.index >= kMaxDraws) {
    // A full history is told as such: no new draw can be added to it at all.
    const ResultRow& past =
        *std::find_if(file.rows.begin(), file.rows.end(), [](const ResultRow& r) { return r.index >= kMaxDraws; });
    FailAt(error, fileName, past,
           count >= kMaxDraws
               ? "the history is full: it holds " + std::to_string(kMaxDraws) +
                     " draws, the most it can hold, and takes no new draw"
               : "the history would hold more than " + std::to_string(kMaxDraws) + " draws, the most it can hold",
           "leave out the draws beyond draw " + std::to_string(kMaxDraws - 1));
    return std::nullopt;
  }
  std::vector<DrawRecord> draws = StoredDraws(stored);
  // Runs before Compare, which would otherwise list the zeros as a correction. Zeros over a stored
  // draw without numbers count as equal, and zeros past the stored end are appended.
  for (const ResultRow& row : file.rows) {
    if (row.record == DrawRecord{} && row.index < count && draws[std::size_t(row.index)] != DrawRecord{}) {
      FailAt(error, fileName, row,
             "the draw of " + DateText(row.index) + " has no numbers here (all 0), but the history holds " +
                 Numbers(draws[std::size_t(row.index)]) + "; a merge does not erase numbers",
             "write the draw's numbers, or leave the line out");
      return std::nullopt;
    }
  }
  // Has to see draws while it still holds the stored records; once the corrections are written in,
  // the corrected rows would count as equal.
  Compare(draws, file, change);
  for (const Correction& c : change.corrections) draws[std::size_t(c.index)] = c.after;
  // With the gap refused above, each push_back lands on its own index: 300 stored draws and rows
  // 298 to 302 append 300, 301 and 302.
  for (const ResultRow& row : file.rows)
    if (row.index >= count) draws.push_back(row.record);
  return Finish(std::move(change), draws, fileName, error);
}

std::vector<std::string> DescribeChange(const HistoryChange& change) {
  std::vector<std::string> out;
  out.push_back("Draws " + std::to_string(change.first) + " to " + std::to_string(change.last) + ": " +
                DateText(change.first) + " to " + DateText(change.last) + ", " +
                Plural(change.last - change.first + 1, "draw"));
  // The planners leave fresh false. When it is set, counts and corrections are left out, as there
  // was nothing to compare with.
  if (change.fresh) {
    out.push_back("  " + Plural(change.last - change.first + 1, "draw") +
                  " read; there is no history file yet, so the file makes the history");
    return out;
  }
  std::string counts = "  " + std::to_string(change.added) + " new, " + std::to_string(change.equal) + " equal, " +
                       std::to_string(change.corrections.size()) + " corrected";
  // A merge leaves dropped at 0, so this part shows up only for an import shorter than the
  // history.
  if (change.dropped > 0) counts += ", " + std::to_string(change.dropped) + " stored after the file's last dropped";
  out.push_back(counts);
  for (const Correction& c : change.corrections)
    out.push_back("  " + DateText(c.index) + ": " + Numbers(c.before) + " -> " + Numbers(c.after));
  return out;
}

}  // namespace data
