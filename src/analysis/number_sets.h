#pragma once
// The sets of six numbers the screens hold: a random set shown smallest first, and the six slots of a
// draw being entered, filled and emptied one number at a time.
#include <array>
#include <cstdint>
#include <span>

#include "analysis/pool.h"

namespace analysis {

// Sorts six numbers ascending in place by exchanging entries i < j whenever entry i is the greater.
void SortByExchange(std::span<std::uint8_t, kNumbersDrawn> numbers);

// Sorts a random set as the Random Numbers Generator shows it.
void SortRandomSet(std::array<std::uint8_t, kNumbersDrawn>& set);

// EntryNumbers: slots 1..6, 0 for an empty slot; entry 0 is unused.
using EntrySlots = std::array<std::uint8_t, kNumbersDrawn + 1>;

struct SlotChange {
  EntrySlots slots{};
  int deselected = 0;  // the number removed from its slot, or 0
};
// A click on number n (1..44): the first slot holding n is emptied, else n fills the first empty slot,
// else nothing changes; then the slots are sorted ascending, empty slots first.
SlotChange ApplyNumber(EntrySlots slots, int n);
// 1 while any slot is empty, 0 when all six are filled.
std::int16_t EntryInvalidOf(const EntrySlots& slots);

}  // namespace analysis
