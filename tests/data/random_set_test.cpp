/*
 * Draws sets of six from sources built with a seed and from sources built without one, and checks
 * their range, their spread over the numbers, and how a seeded source moves on from one set to the
 * next.
 */
#include "data/random_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using data::DrawRandomSet;
using data::RandomSource;

// The std::set drops duplicates and sorts, so a size of 6 proves six different values, and its
// first and last elements are the smallest and largest to hold against 1 and 44.
bool SixDifferentIn1To44(const std::array<std::uint8_t, 6>& s) {
  std::set<int> seen(s.begin(), s.end());
  return seen.size() == 6 && *seen.begin() >= 1 && *seen.rbegin() <= 44;
}

TEST(RandomSet, SixDifferentNumbersFrom1To44) {
  RandomSource fixed(12345);
  RandomSource clock;
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(SixDifferentIn1To44(DrawRandomSet(fixed))) << i;
    ASSERT_TRUE(SixDifferentIn1To44(DrawRandomSet(clock))) << i;
  }
}

// 10,000 sets, 60,000 numbers: the frequencies of 1..44 against the uniform 60,000 / 44, with the chi-square
// bound of 43 degrees of freedom at the 1 % level.
TEST(RandomSet, FrequenciesPassChiSquareAtOnePercent) {
  RandomSource random(20240601);
  // 45 slots let a number index its own counter; slot 0 belongs to no number and must stay empty.
  std::array<int, 45> count{};
  for (int i = 0; i < 10000; ++i) {
    for (std::uint8_t n : DrawRandomSet(random)) ++count[n];
  }
  const double expected = 60000.0 / 44;
  double chi2 = 0;
  for (int n = 1; n <= 44; ++n) chi2 += (count[n] - expected) * (count[n] - expected) / expected;
  EXPECT_LT(chi2, 66.62);
  EXPECT_EQ(count[0], 0);
}

TEST(RandomSet, FixedSeedRepeatsAndAdvancesByOnePerSet) {
  RandomSource a(77), b(77), c(78);
  const auto first = DrawRandomSet(a);
  EXPECT_EQ(first, DrawRandomSet(b));
  const auto second = DrawRandomSet(a);
  EXPECT_EQ(second, DrawRandomSet(c));  // the second set of seed 77 is the first of seed 78
  EXPECT_NE(first, second);
}

TEST(RandomSet, QuickSuccessiveClockSetsDoNotRepeat) {
  RandomSource clock;
  std::set<std::array<std::uint8_t, 6>> sets;
  for (int i = 0; i < 200; ++i) sets.insert(DrawRandomSet(clock));
  EXPECT_EQ(sets.size(), 200u);
}

TEST(RandomSet, UniformStaysInRange) {
  RandomSource random(5);
  std::array<int, 3> seen{};
  for (int i = 0; i < 300; ++i) {
    const int v = random.Uniform(3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ++seen[v];
  }
  // Uniform(3) must reach 0, 1 and 2.
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int s) { return s > 0; }));
}

}  // namespace
