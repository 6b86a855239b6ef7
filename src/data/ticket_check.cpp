/*
 * Compares one ticket, or a list of them, with the draw history and prints how many numbers they
 * share. Text becomes sorted records of six numbers, and tickets and draws alike become 64-bit
 * masks, so that one comparison is an AND and a bit count. The command tries its text as a ticket
 * first and as a file name second, then loads the history and hands over to the single or the list
 * report. Faults come back as text through the error pointers, and the command turns them into
 * exit codes.
 */
#include "data/ticket_check.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/files.h"
#include "base/quote.h"
#include "data/builtin_notice.h"
#include "data/draw_calendar.h"
#include "data/field_text.h"
#include "data/history_access.h"
#include "data/history_file.h"

namespace data {
namespace {

// Shared by both reports; matches beyond it are counted, not listed.
constexpr std::size_t kMostDatesListed = 10;

}  // namespace

// The outer loop cuts at commas and the inner one at blanks, so "3, 7 15" gives 3, 7 and 15. The
// first fault ends the parse, and error may be null.
std::optional<DrawRecord> ParseTicket(std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<DrawRecord> {
    if (error) *error = why + "; a ticket is six different numbers from 1 to 44, such as 3,7,15,21,33,40";
    return std::nullopt;
  };
  std::vector<int> numbers;
  // Commas separate numbers; blanks do too, where no comma stands beside them.
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    std::string_view piece = Trim(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    // The body runs once even for an empty piece, so that "3,,7", a trailing comma or an empty
    // text is refused instead of passed over.
    do {
      const std::size_t blank = piece.find_first_of(" \t");
      std::string_view field = piece.substr(0, blank);
      piece = blank == std::string_view::npos ? std::string_view() : Trim(piece.substr(blank));
      int value = 0;
      auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
      // Comparing end with the field's end catches "7x", where from_chars stops early without an
      // error; ec catches a value too large for int.
      if (field.empty() || ec != std::errc() || end != field.data() + field.size())
        return fail(base::QuoteInput(field, 0, 20) + " is not a number");
      const std::string number = std::to_string(value);
      if (value < 1 || value > 44) return fail(number + " is not between 1 and 44");
      if (std::find(numbers.begin(), numbers.end(), value) != numbers.end()) return fail(number + " is there twice");
      numbers.push_back(value);
    } while (!piece.empty());
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (numbers.size() != 6) return fail("the ticket has " + std::to_string(numbers.size()) + " numbers");
  // Sorting gives the same numbers the same record, whatever order they were typed in.
  std::sort(numbers.begin(), numbers.end());
  DrawRecord ticket{};
  for (std::size_t i = 0; i < 6; ++i) ticket[i] = std::uint8_t(numbers[i]);
  return ticket;
}

// Blank and comment lines are skipped but still counted, so the line number in a message matches
// the file. One bad line refuses the whole list.
std::optional<std::vector<DrawRecord>> ReadTicketList(std::string_view text, const std::string& fileName,
                                                      std::string* error) {
  std::vector<DrawRecord> tickets;
  long lineNo = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A byte order mark would otherwise stick to the first number and make it unreadable.
    if (lineNo == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    // Without a '#', find returns npos and substr keeps the whole line.
    const std::string_view trimmed = Trim(line.substr(0, line.find('#')));
    if (trimmed.empty()) continue;
    std::string why;
    std::optional<DrawRecord> ticket = ParseTicket(trimmed, &why);
    if (!ticket) {
      if (error)
        *error = fileName + ":" + std::to_string(lineNo) + ": " + why + "\n  line " + std::to_string(lineNo) + ": " +
                 base::QuoteInput(line, 0, 72);
      return std::nullopt;
    }
    tickets.push_back(*ticket);
  }
  if (tickets.empty()) {
    if (error) *error = fileName + ": no tickets in the file (one a line, such as 3,7,15,21,33,40)";
    return std::nullopt;
  }
  return tickets;
}

// Number n sets bit n: 3 and 7 give 0x88. The numbers must stay below 64 for the shift to be
// defined.
std::uint64_t NumberMask(std::span<const std::uint8_t, 6> numbers) {
  std::uint64_t mask = 0;
  for (std::uint8_t n : numbers) mask |= std::uint64_t(1) << n;
  return mask & ~std::uint64_t(1);  // a record of zeros sets bit 0 only, which no ticket holds
}

// The position in the result is the draw index, which MatchMasks relies on when it reports draws.
std::vector<std::uint64_t> DrawMasks(const DrawHistory& history) {
  std::vector<std::uint64_t> masks(std::size_t(history.DrawCount()));
  for (int k = 0; k < history.DrawCount(); ++k) masks[std::size_t(k)] = NumberMask(history.ArchiveNumbers(k));
  return masks;
}

// Counts the draws by how many numbers they share and gathers the best ones in index order. Shares
// of 1, 0, 2, 2 first keep draw 0, then drop it for draws 2 and 3. As best starts at 0, a ticket
// that matches nothing ends with every draw in bestDraws, so callers test best before listing
// them.
TicketMatches MatchMasks(const std::vector<std::uint64_t>& drawMasks, std::uint64_t ticket) {
  TicketMatches result;
  const std::size_t count = drawMasks.size();
  const std::uint64_t* masks = drawMasks.data();
  int best = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const int shared = std::popcount(masks[k] & ticket);
    ++result.draws[std::size_t(shared)];
    // Rare after the first few draws: a draw that ties or beats the best so far.
    if (shared >= best) {
      if (shared > best) {
        best = shared;
        result.bestDraws.clear();
      }
      result.bestDraws.push_back(int(k));
    }
  }
  result.best = best;
  return result;
}

TicketMatches CheckTicket(const DrawHistory& history, const DrawRecord& ticket) {
  return MatchMasks(DrawMasks(history), NumberMask(ticket));
}

// Builds the draw masks once for the whole list, where calling CheckTicket for each ticket would
// rebuild them every time. Results keep the order of the tickets.
std::vector<TicketMatches> CheckTickets(const DrawHistory& history, const std::vector<DrawRecord>& tickets) {
  const std::vector<std::uint64_t> masks = DrawMasks(history);
  std::vector<TicketMatches> out;
  out.reserve(tickets.size());
  for (const DrawRecord& t : tickets) out.push_back(MatchMasks(masks, NumberMask(t)));
  return out;
}

std::string DrawName(int k) { return DateText(k) + " (draw " + std::to_string(k) + ")"; }

std::string TicketText(const DrawRecord& ticket) {
  std::string s;
  for (std::uint8_t n : ticket) s += (s.empty() ? "" : " ") + std::to_string(int(n));
  return s;
}

// Names the earliest draws up to the limit and counts the rest: five matches with shown = 3 give
// three names and a remainder of 2.
std::string BestMatchesText(const TicketMatches& matches, std::size_t shown) {
  std::string text;
  for (std::size_t i = 0; i < matches.bestDraws.size() && i < shown; ++i)
    text += (i ? ", " : "") + DrawName(matches.bestDraws[i]);
  if (matches.bestDraws.size() > shown) text += " and " + Plural(int(matches.bestDraws.size() - shown), "more draw");
  return text;
}

namespace {

void ReportOne(const DrawHistory& history, const DrawRecord& ticket, std::ostream& out) {
  TicketMatches m = CheckTicket(history, ticket);
  out << "Ticket " << TicketText(ticket) << " against " << Plural(history.DrawCount(), "draw") << ", " << DateText(0)
      << " to " << DateText(history.DrawCount() - 1) << ":\n";
  // Counts below three appear only through the best match.
  for (int k = 6; k >= 3; --k) out << "  " << k << " numbers: " << Plural(m.draws[std::size_t(k)], "draw") << "\n";
  // Has to return here: with best at 0, bestDraws holds all the draws, not matches.
  if (m.best == 0) {
    out << "No draw holds any of its numbers.\n";
    return;
  }
  out << "Best match, " << Plural(m.best, "number") << ":\n";
  for (std::size_t i = 0; i < m.bestDraws.size() && i < kMostDatesListed; ++i)
    out << "  " << DrawName(m.bestDraws[i]) << "\n";
  if (m.bestDraws.size() > kMostDatesListed)
    out << "  and " << Plural(int(m.bestDraws.size() - kMostDatesListed), "more draw") << "\n";
}

// One line a ticket: its counts and its best match; then the best matches of the whole list.
void ReportList(const DrawHistory& history, const std::vector<DrawRecord>& tickets, std::ostream& out) {
  out << Plural(int(tickets.size()), "ticket") << " against " << Plural(history.DrawCount(), "draw") << ", "
      << DateText(0) << " to " << DateText(history.DrawCount() - 1) << ":\n";
  int best = 0;
  // Pairs end up in ticket order, then draw order, so a cut at the listing limit keeps the
  // earliest tickets of the file.
  std::vector<std::pair<std::size_t, int>> bestOfAll;  // (ticket, draw)
  const std::vector<TicketMatches> matches = CheckTickets(history, tickets);
  for (std::size_t t = 0; t < tickets.size(); ++t) {
    const TicketMatches& m = matches[t];
    out << "  " << TicketText(tickets[t]) << ": 6: " << m.draws[6] << ", 5: " << m.draws[5] << ", 4: " << m.draws[4]
        << ", 3: " << m.draws[3] << "; best " << m.best;
    if (m.best > 0) out << " on " << BestMatchesText(m, kBestMatchesPerTicket);
    out << "\n";
    // Clearing comes before appending, so a better ticket replaces the earlier pairs and then adds
    // its own: bests of 3, 4, 4 leave the pairs of the second and third tickets.
    if (m.best > best) {
      best = m.best;
      bestOfAll.clear();
    }
    // The test for best > 0 keeps tickets without a match from adding every draw.
    if (m.best == best && best > 0)
      for (int k : m.bestDraws) bestOfAll.push_back({t, k});
  }
  if (best == 0) {
    out << "No draw holds any of their numbers.\n";
    return;
  }
  out << "Best matches, " << Plural(best, "number") << ":\n";
  for (std::size_t i = 0; i < bestOfAll.size() && i < kMostDatesListed; ++i)
    out << "  " << TicketText(tickets[bestOfAll[i].first]) << " on " << DrawName(bestOfAll[i].second) << "\n";
  if (bestOfAll.size() > kMostDatesListed)
    out << "  and " << Plural(int(bestOfAll.size() - kMostDatesListed), "more") << "\n";
}

// A ticket is one short line; a file of tickets past this is no list a person keeps.
constexpr std::size_t kMostTicketFileBytes = 1u << 20;

// Whether the text of --check, which is no ticket, names a file: six numbers hold only digits, blanks
// and separators, a file name has a letter, a dot or a slash.
bool LooksLikeFileName(const std::string& text) {
  // The cast is needed because isalpha is undefined for negative values, which a char above 0x7F
  // can have.
  for (char c : text)
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '.' || c == '/') return true;
  return false;
}

}  // namespace

// The size limit applies while reading, before any line is parsed. The path is escaped wherever it
// goes into a message.
std::optional<std::vector<DrawRecord>> ReadTicketFile(const std::string& path, std::string* error) {
  std::string text, why;
  switch (base::ReadFileUpTo(path, kMostTicketFileBytes, &text, &why)) {
    case base::ReadOutcome::Read:
      return ReadTicketList(text, base::EscapeBytes(path), error);
    case base::ReadOutcome::TooLarge:
      if (error) *error = "halvern: " + base::EscapeBytes(path) + ": " + why + ", far more than a list of tickets";
      return std::nullopt;
    case base::ReadOutcome::Failed:
      break;
  }
  if (error) *error = "halvern: " + base::EscapeBytes(path) + ": cannot be read";
  return std::nullopt;
}

// Returns 0 after a report, 1 when a file or the history cannot be used, and 2 when the text is
// neither a ticket nor a file. Since the ticket is tried first, a file whose name is itself a
// valid ticket is never opened.
int CheckCommand(const std::string& ticketText, const std::string& historyPath, std::ostream& out, std::ostream& err) {
  std::string why;
  std::optional<DrawRecord> ticket = ParseTicket(ticketText, &why);
  std::optional<std::vector<DrawRecord>> list;
  std::error_code ec;
  // The error_code overloads report failure as false instead of throwing, so odd text simply falls
  // through to the next case.
  if (!ticket && std::filesystem::is_regular_file(ticketText, ec)) {
    list = ReadTicketFile(ticketText, &why);
    if (!list) {
      err << why << "\n";
      return 1;
    }
  } else if (!ticket && LooksLikeFileName(ticketText) && !std::filesystem::exists(ticketText, ec)) {
    // Only text with the look of a file name gets this message; "3,7,99" goes on to the ticket's
    // own reason below.
    err << "halvern: --check " << base::EscapeBytes(ticketText) << ": no such file\n";
    return 1;
  } else if (!ticket) {
    err << "halvern: --check " << base::EscapeBytes(ticketText) << ": " << why << "\n";
    return 2;
  }
  // Reading only: the file is neither locked nor set aside when broken.
  LoadResult loaded = ReadHistory(historyPath);
  if (loaded.refused) {
    err << "halvern: " << loaded.message << "\n";
    return 1;
  }
  // A message without a refusal does not stop the check; it goes to err so that the report on out
  // stays unmixed.
  if (!loaded.message.empty()) err << loaded.message << "\n";
  const DrawHistory& history = loaded.history;
  if (!loaded.fromFile) out << kBuiltinNoticeLine << "\n";
  // Exactly one of list and ticket is set by now, as the other cases have returned.
  if (list) {
    ReportList(history, *list, out);
  } else {
    ReportOne(history, *ticket, out);
  }
  return 0;
}

}  // namespace data
