#include "data/ticket_check.h"

#include <algorithm>
#include <charconv>

#include "data/draw_calendar.h"
#include "data/history_file.h"

namespace data {
namespace {

constexpr std::size_t kMostDatesListed = 10;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string Plural(int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

std::optional<DrawRecord> ParseTicket(std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<DrawRecord> {
    if (error) *error = why + "; a ticket is six different numbers from 1 to 44, such as 3,7,15,21,33,40";
    return std::nullopt;
  };
  std::vector<int> numbers;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    std::string_view field = Trim(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    int value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || ec != std::errc() || end != field.data() + field.size())
      return fail("\"" + std::string(field) + "\" is not a number");
    if (value < 1 || value > 44) return fail(std::to_string(value) + " is not between 1 and 44");
    if (std::find(numbers.begin(), numbers.end(), value) != numbers.end())
      return fail(std::to_string(value) + " is there twice");
    numbers.push_back(value);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (numbers.size() != 6) return fail("the ticket has " + std::to_string(numbers.size()) + " numbers");
  std::sort(numbers.begin(), numbers.end());
  DrawRecord ticket{};
  for (std::size_t i = 0; i < 6; ++i) ticket[i] = std::uint8_t(numbers[i]);
  return ticket;
}

TicketMatches CheckTicket(const DrawHistory& history, const DrawRecord& ticket) {
  TicketMatches result;
  for (int k = 0; k < history.DrawCount(); ++k) {
    int shared = 0;
    for (int j = 1; j <= 6; ++j) {
      std::uint8_t n = history.DrawArchive(k, j);
      if (n != 0 && std::find(ticket.begin(), ticket.end(), n) != ticket.end()) ++shared;
    }
    ++result.draws[std::size_t(shared)];
    if (shared > result.best) {
      result.best = shared;
      result.bestDraws.clear();
    }
    if (shared == result.best) result.bestDraws.push_back(k);
  }
  return result;
}

int CheckCommand(const std::string& ticketText, const std::string& historyPath, std::ostream& out, std::ostream& err) {
  std::string why;
  std::optional<DrawRecord> ticket = ParseTicket(ticketText, &why);
  if (!ticket) {
    err << "halvern: --check " << ticketText << ": " << why << "\n";
    return 2;
  }
  // Reading only: the file is neither locked nor set aside when broken.
  bool missing = false;
  std::optional<DrawHistory> fromFile = HistoryFile(historyPath).read(&why, &missing);
  if (!fromFile && !missing) {
    err << "halvern: " << historyPath << " is broken: " << why << "\n";
    return 1;
  }
  const DrawHistory& history = fromFile ? *fromFile : BuiltinHistory();
  TicketMatches m = CheckTicket(history, *ticket);

  out << "Ticket";
  for (std::uint8_t n : *ticket) out << " " << int(n);
  out << " against " << Plural(history.DrawCount(), "draw") << ", " << DateText(0) << " to "
      << DateText(history.DrawCount() - 1) << ":\n";
  for (int k = 6; k >= 3; --k) out << "  " << k << " numbers: " << Plural(m.draws[std::size_t(k)], "draw") << "\n";
  if (m.best == 0) {
    out << "No draw holds any of its numbers.\n";
    return 0;
  }
  out << "Best match, " << Plural(m.best, "number") << ":\n";
  for (std::size_t i = 0; i < m.bestDraws.size() && i < kMostDatesListed; ++i)
    out << "  " << DateText(m.bestDraws[i]) << " (draw " << m.bestDraws[i] + 1 << ")\n";
  if (m.bestDraws.size() > kMostDatesListed)
    out << "  and " << Plural(int(m.bestDraws.size() - kMostDatesListed), "more draw") << "\n";
  return 0;
}

}  // namespace data
