/*
 * Checks how a set of up to six numbers is kept in ascending order, both by sorting a full set in
 * place and by clicks that add or remove one number in an EntrySlots value. Unfilled slots hold 0
 * and stay in front of the chosen numbers, and slot 0 is 0 in each case here.
 */
#include "analysis/number_sets.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace analysis {
namespace {

TEST(RandomSets, SortExchangesIntoAscendingOrder) {
  const std::vector<std::pair<std::array<std::uint8_t, 6>, std::array<std::uint8_t, 6>>> cases = {
      {{44, 7, 40, 10, 1, 2}, {1, 2, 7, 10, 40, 44}},
      {{44, 43, 42, 41, 40, 39}, {39, 40, 41, 42, 43, 44}},
      {{3, 9, 17, 25, 31, 44}, {3, 9, 17, 25, 31, 44}},
  };
  for (auto [set, sorted] : cases) {
    SortRandomSet(set);
    EXPECT_EQ(set, sorted);
  }
}

// Each click starts from the slots the previous one returned, so a number listed twice is chosen
// and then dropped again.
EntrySlots Clicks(EntrySlots slots, std::initializer_list<int> numbers) {
  for (int n : numbers) slots = ApplyNumber(slots, n).slots;
  return slots;
}

TEST(ApplyNumber, SelectsDeselectsAndSorts) {
  const EntrySlots empty{};
  EXPECT_EQ(Clicks(empty, {44, 3, 17, 44}), (EntrySlots{0, 0, 0, 0, 0, 3, 17}));
  EXPECT_EQ(Clicks(empty, {40, 2, 33, 7, 21, 15}), (EntrySlots{0, 2, 7, 15, 21, 33, 40}));
  const EntrySlots newest{0, 1, 2, 5, 12, 42, 44};
  EXPECT_EQ(Clicks(newest, {30}), newest);  // six chosen: a seventh changes nothing
  EXPECT_EQ(Clicks(newest, {42, 30}), (EntrySlots{0, 1, 2, 5, 12, 30, 44}));
  const SlotChange off = ApplyNumber(newest, 5);
  EXPECT_EQ(off.deselected, 5);
  EXPECT_EQ(off.slots, (EntrySlots{0, 0, 1, 2, 12, 42, 44}));
  EXPECT_EQ(ApplyNumber(empty, 9).deselected, 0);
}

TEST(EntryInvalid, UntilAllSixSlotsAreFilled) {
  EXPECT_EQ(EntryInvalidOf(EntrySlots{0, 0, 2, 3, 4, 5, 6}), 1);
  EXPECT_EQ(EntryInvalidOf(EntrySlots{0, 1, 2, 3, 4, 5, 6}), 0);
}

}  // namespace
}  // namespace analysis
