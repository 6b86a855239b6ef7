#include "analysis/combinations.h"

#include <gtest/gtest.h>

#include "data/draw_history.h"

namespace analysis {
namespace {

// C(n, k) in doubles, for the exact chances of a fair draw.
double Choose(int n, int k) {
  double c = 1;
  for (int i = 0; i < k; ++i) c = c * (n - i) / (i + 1);
  return c;
}

TEST(Combinations, CountEveryPairAndTripletOfTheDrawsAdded) {
  CombinationCounts pairs(2), triplets(3);
  const data::DrawRecord draws[] = {{1, 2, 3, 4, 5, 6}, {1, 2, 10, 20, 30, 44}, {2, 3, 10, 20, 43, 44}};
  for (const data::DrawRecord& d : draws) {
    pairs.Add(d);
    triplets.Add(d);
  }
  const std::vector<Combination> allPairs = pairs.All(), allTriplets = triplets.All();
  ASSERT_EQ(int(allPairs.size()), CombinationsInPool(2));
  ASSERT_EQ(int(allTriplets.size()), CombinationsInPool(3));
  EXPECT_EQ(allPairs.size(), 946u);
  EXPECT_EQ(allTriplets.size(), 13244u);
  auto countOf = [](const std::vector<Combination>& all, std::array<int, 3> numbers) {
    for (const Combination& c : all)
      if (c.numbers == numbers) return c.count;
    ADD_FAILURE() << numbers[0] << " " << numbers[1] << " " << numbers[2] << " is missing";
    return -1;
  };
  EXPECT_EQ(countOf(allPairs, {1, 2, 0}), 2);
  EXPECT_EQ(countOf(allPairs, {2, 3, 0}), 2);
  EXPECT_EQ(countOf(allPairs, {10, 20, 0}), 2);
  EXPECT_EQ(countOf(allPairs, {43, 44, 0}), 1);
  EXPECT_EQ(countOf(allPairs, {1, 44, 0}), 1);
  EXPECT_EQ(countOf(allPairs, {5, 44, 0}), 0);
  EXPECT_EQ(countOf(allTriplets, {2, 10, 20}), 2);
  EXPECT_EQ(countOf(allTriplets, {1, 2, 3}), 1);
  EXPECT_EQ(countOf(allTriplets, {20, 43, 44}), 1);
  // Each draw adds its 15 pairs and 20 triplets, in number order.
  int pairTotal = 0, tripletTotal = 0;
  for (const Combination& c : allPairs) pairTotal += c.count;
  for (const Combination& c : allTriplets) tripletTotal += c.count;
  EXPECT_EQ(pairTotal, 3 * 15);
  EXPECT_EQ(tripletTotal, 3 * 20);
  for (std::size_t i = 1; i < allPairs.size(); ++i) EXPECT_LT(allPairs[i - 1].numbers, allPairs[i].numbers) << i;
}

TEST(Combinations, FairShareIsTheChanceThatADrawHoldsAGivenOne) {
  // A draw holds a given pair when its other four come from the other 42, a triplet when its other
  // three come from the other 41.
  const double all = Choose(kPoolSize, kNumbersDrawn);
  EXPECT_NEAR(FairCombinationShare(2), Choose(kPoolSize - 2, kNumbersDrawn - 2) / all, 1e-15);
  EXPECT_NEAR(FairCombinationShare(3), Choose(kPoolSize - 3, kNumbersDrawn - 3) / all, 1e-15);
  EXPECT_DOUBLE_EQ(FairCombinationShare(2), 30.0 / (44.0 * 43.0));
  EXPECT_DOUBLE_EQ(FairCombinationShare(3), 120.0 / (44.0 * 43.0 * 42.0));
}

}  // namespace
}  // namespace analysis
