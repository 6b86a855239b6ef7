/*
 * Sorts small sets in place and applies clicks to the entry slots, which stay sorted between
 * clicks.
 */
#include "analysis/number_sets.h"

#include <utility>

namespace analysis {

void SortByExchange(std::span<std::uint8_t, kNumbersDrawn> numbers) {
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    for (std::size_t j = i + 1; j < numbers.size(); ++j)
      if (numbers[i] > numbers[j]) std::swap(numbers[i], numbers[j]);
}

void SortRandomSet(std::array<std::uint8_t, kNumbersDrawn>& set) { SortByExchange(set); }

// Works on a copy, so the caller must store change.slots. n must not be 0, which would match an
// empty slot.
SlotChange ApplyNumber(EntrySlots slots, int n) {
  SlotChange change;
  bool found = false;
  for (int k = 1; k <= kNumbersDrawn && !found; ++k) {
    if (slots[k] == n) {
      slots[k] = 0;
      change.deselected = n;
      found = true;
    }
  }
  for (int k = 1; k <= kNumbersDrawn && !found; ++k) {
    if (slots[k] == 0) {
      slots[k] = std::uint8_t(n);
      found = true;
    }
  }
  // Entry 0 stays outside the sorted span. Emptied slots move to the front, where the next number
  // is placed.
  SortByExchange(std::span<std::uint8_t, kNumbersDrawn>(slots.data() + 1, kNumbersDrawn));
  change.slots = slots;
  return change;
}

std::int16_t EntryInvalidOf(const EntrySlots& slots) {
  for (int k = 1; k <= kNumbersDrawn; ++k)
    if (slots[k] == 0) return 1;
  return 0;
}

}  // namespace analysis
