#pragma once
// Checking a ticket against the whole history: `halvern --check 3,7,15,21,33,40`, or every ticket of a
// file with `halvern --check FILE`.
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/draw_history.h"

namespace data {

// Six different numbers 1..44 separated by commas, blanks or both, stored ascending.
std::optional<DrawRecord> ParseTicket(std::string_view text, std::string* error);
// A list of tickets, one a line, each as ParseTicket takes it; a # starts a comment that runs to the end
// of the line (`1 2 3 4 5 6  # mine`), and lines left blank by that are left out. On a fault returns nothing and sets
// *error to "FILE:LINE: reason" with the line quoted.
std::optional<std::vector<DrawRecord>> ReadTicketList(std::string_view text, const std::string& fileName,
                                                      std::string* error);

struct TicketMatches {
  std::array<int, 7> draws{};  // draws[k]: how many draws share exactly k numbers with the ticket
  int best = 0;                // the most numbers any draw shares with it
  std::vector<int> bestDraws;  // the indices of the draws that share best numbers, oldest first
};
TicketMatches CheckTicket(const DrawHistory& history, const DrawRecord& ticket);
// Every ticket of a list against the history, in the list's order: the draws are turned into number masks
// once, and each ticket is then one AND and one population count a draw.
std::vector<TicketMatches> CheckTickets(const DrawHistory& history, const std::vector<DrawRecord>& tickets);

// Bit n set for each number n of a draw or ticket (a draw of zeros has none).
std::uint64_t NumberMask(std::span<const std::uint8_t, 6> numbers);
// The mask of every draw of the history, index order.
std::vector<std::uint64_t> DrawMasks(const DrawHistory& history);
// The matches of one ticket's mask against draw masks.
TicketMatches MatchMasks(const std::vector<std::uint64_t>& drawMasks, std::uint64_t ticket);

// Reads a file of tickets as ReadTicketList takes it. On a fault returns nothing and sets *error to the
// message: that the file cannot be read, or ReadTicketList's "FILE:LINE: reason".
std::optional<std::vector<DrawRecord>> ReadTicketFile(const std::string& path, std::string* error);

// "1 2 5 12 42 44": a ticket's numbers, ascending.
std::string TicketText(const DrawRecord& ticket);
// "Tuesday February 18, 1997 (draw 1259)": a draw's date and the same draw index the CSV files use.
std::string DrawName(int k);
// The draws that share the most numbers with a ticket, as DrawName names them, the first `shown` of them
// and then how many more: "Friday May 4, 1984 (draw 24), … and 2 more draws".
std::string BestMatchesText(const TicketMatches& matches, std::size_t shown);
// How many of the best matches a ticket's line names, on --check FILE and in the report.
inline constexpr std::size_t kBestMatchesPerTicket = 3;

// Prints how many draws matched 3, 4, 5 and 6 of the ticket's numbers and the best matches, each named by
// its date and its draw index, using the history file at historyPath (the built-in history when there is
// none). A ticketText that is no ticket but names a file checks every ticket in it, one summary line
// each. Exit code 0; 2 for a ticket that is not six different numbers 1..44; 1 when the history file is
// broken or the ticket file cannot be read or holds a fault.
int CheckCommand(const std::string& ticketText, const std::string& historyPath, std::ostream& out, std::ostream& err);

}  // namespace data
