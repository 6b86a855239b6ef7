#pragma once
// Checking a ticket against the whole history: `halvern --check 3,7,15,21,33,40`.
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "data/draw_history.h"

namespace data {

// Six different numbers 1..44 separated by commas (blanks allowed around them), stored ascending.
std::optional<DrawRecord> ParseTicket(std::string_view text, std::string* error);

struct TicketMatches {
  std::array<int, 7> draws{};  // draws[k]: how many draws share exactly k numbers with the ticket
  int best = 0;                // the most numbers any draw shares with it
  std::vector<int> bestDraws;  // the indices of the draws that share best numbers, oldest first
};
TicketMatches CheckTicket(const DrawHistory& history, const DrawRecord& ticket);

// Prints how many draws matched 3, 4, 5 and 6 of the ticket's numbers and the dates of the best matches,
// using the history file at historyPath (the built-in history when there is none). Exit code 0; 2 for a
// ticket that is not six different numbers 1..44; 1 when the history file is broken.
int CheckCommand(const std::string& ticketText, const std::string& historyPath, std::ostream& out, std::ostream& err);

}  // namespace data
