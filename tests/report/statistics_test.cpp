// The tests of chance against values worked out another way: binomial tails summed term by term from
// Pascal's triangle, chi-square tails from printed quantiles and from the closed forms of the incomplete
// gamma function, and the fair draw's shapes by enumerating every one of the C(44, 6) draws.
#include "report/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace report;

// Every outcome of n trials, summed where it is no more likely than k: exact rationals for p = 1/2, long
// double products otherwise.
double BruteTwoSided(int k, int n, double p) {
  std::vector<long double> row{1};
  for (int i = 0; i < n; ++i) {
    std::vector<long double> next(row.size() + 1, 0);
    for (std::size_t j = 0; j < row.size(); ++j) {
      next[j] += row[j];
      next[j + 1] += row[j];
    }
    row = next;
  }
  std::vector<long double> pmf(std::size_t(n) + 1);
  for (int i = 0; i <= n; ++i)
    pmf[std::size_t(i)] = row[std::size_t(i)] * std::pow((long double)p, i) * std::pow(1.0L - p, n - i);
  long double sum = 0;
  for (int i = 0; i <= n; ++i)
    if (pmf[std::size_t(i)] <= pmf[std::size_t(k)] * (1 + 1e-7L)) sum += pmf[std::size_t(i)];
  return double(std::min(1.0L, sum));
}

TEST(BinomialTest, MatchesTermByTermSumsOnSmallCases) {
  // Ten fair coins, two heads: (1 + 10 + 45) · 2 / 1024.
  EXPECT_NEAR(BinomialTwoSided(2, 10, 0.5), 112.0 / 1024.0, 1e-15);
  EXPECT_DOUBLE_EQ(BinomialTwoSided(5, 10, 0.5), 1.0);
  struct Case {
    int k, n;
    double p;
  };
  const Case cases[] = {{0, 12, 6.0 / 44},   {1, 12, 6.0 / 44},   {5, 12, 6.0 / 44},   {12, 12, 6.0 / 44},
                        {10, 20, 0.3},       {0, 20, 0.3},        {20, 20, 0.3},       {6, 20, 0.3},
                        {2, 26, 6.0 / 44},   {9, 26, 6.0 / 44},   {40, 104, 6.0 / 44}, {3, 104, 6.0 / 44},
                        {14, 104, 6.0 / 44}, {60, 208, 6.0 / 44}, {17, 208, 6.0 / 44}, {28, 208, 6.0 / 44}};
  for (const Case& c : cases) {
    const double brute = BruteTwoSided(c.k, c.n, c.p);
    EXPECT_NEAR(BinomialTwoSided(c.k, c.n, c.p), brute, 1e-12 + 1e-9 * brute) << c.k << " of " << c.n;
  }
}

TEST(BinomialTest, StaysAccurateFarOutInLongHistories) {
  // 4600 of 32767 lies about 2.1 standard deviations above 4468.2; the normal tail is near 0.035, and
  // the exact one must be close to it, far from 0 and from 1.
  const double p = BinomialTwoSided(4600, 32767, 6.0 / 44);
  EXPECT_GT(p, 0.025);
  EXPECT_LT(p, 0.045);
  // Far out the p-value is tiny but not lost to rounding.
  const double far = BinomialTwoSided(5200, 32767, 6.0 / 44);
  EXPECT_GT(far, 0);
  EXPECT_LT(far, 1e-25);
  // Symmetric case: the two tails of a fair coin are equal.
  EXPECT_NEAR(BinomialTwoSided(400, 1000, 0.5), BinomialTwoSided(600, 1000, 0.5), 1e-15);
}

TEST(ChiSquareTest, MatchesPrintedQuantiles) {
  struct Case {
    double x;
    int df;
    double p;
  };
  const Case cases[] = {{3.841459, 1, 0.05},   {6.634897, 1, 0.01},   {18.307038, 10, 0.05},
                        {23.209251, 10, 0.01}, {55.758479, 40, 0.05}, {63.690740, 40, 0.01},
                        {67.504807, 50, 0.05}, {76.153891, 50, 0.01}, {29.050523, 40, 0.90}};
  for (const Case& c : cases) EXPECT_NEAR(ChiSquareUpperTail(c.x, c.df), c.p, 2e-7) << c.x << " df " << c.df;
}

TEST(ChiSquareTest, MatchesTheClosedFormsOfEvenAndOddDegrees) {
  // Even df = 2m: e^(−x/2) Σ_{i<m} (x/2)^i / i!. Odd df: erfc(√(x/2)) plus the terms (x/2)^(i+1/2) e^(−x/2) / Γ(i +
  // 3/2).
  for (double x : {0.5, 10.0, 30.0, 43.0, 60.0, 90.0, 150.0}) {
    double even = 0, term = 1;
    for (int i = 0; i < 22; ++i) {
      even += term;
      term *= (x / 2) / (i + 1);
    }
    even *= std::exp(-x / 2);
    EXPECT_NEAR(ChiSquareUpperTail(x, 44), even, 1e-12 + 1e-9 * even) << x;

    double odd = std::erfc(std::sqrt(x / 2));
    for (int i = 0; i < 21; ++i) odd += std::exp((i + 0.5) * std::log(x / 2) - x / 2 - std::lgamma(i + 1.5));
    EXPECT_NEAR(ChiSquareUpperTail(x, 43), odd, 1e-12 + 1e-9 * odd) << x;
  }
  EXPECT_DOUBLE_EQ(ChiSquareUpperTail(0, 43), 1.0);
}

TEST(FairDrawChiSquareTest, IsZeroForEvenCountsAndScaledForSixDifferentNumbers) {
  std::vector<int> even(45, 6);  // 44 draws, each number 6 times
  EXPECT_DOUBLE_EQ(FairDrawChiSquare(even.data(), 44), 0);
  std::vector<int> counts(45, 6);
  counts[1] = 10;
  counts[2] = 2;
  // Σ (O − E)² / E = 32 / 6, times 43/38.
  EXPECT_NEAR(FairDrawChiSquare(counts.data(), 44), 32.0 / 6.0 * 43.0 / 38.0, 1e-12);
}

TEST(FairDrawShapeTest, ChancesMatchEveryPossibleDraw) {
  std::vector<double> odd(7, 0), sum(250, 0), runs(6, 0);
  double all = 0;
  int n[6];
  for (n[0] = 1; n[0] <= 39; ++n[0])
    for (n[1] = n[0] + 1; n[1] <= 40; ++n[1])
      for (n[2] = n[1] + 1; n[2] <= 41; ++n[2])
        for (n[3] = n[2] + 1; n[3] <= 42; ++n[3])
          for (n[4] = n[3] + 1; n[4] <= 43; ++n[4])
            for (n[5] = n[4] + 1; n[5] <= 44; ++n[5]) {
              int o = 0, s = 0, r = 0;
              for (int i = 0; i < 6; ++i) {
                o += n[i] % 2;
                s += n[i];
                if (i && n[i] == n[i - 1] + 1) ++r;
              }
              ++odd[std::size_t(o)];
              ++sum[std::size_t(s)];
              ++runs[std::size_t(r)];
              ++all;
            }
  ASSERT_EQ(all, 7059052);
  const std::vector<double> oddChance = OddCountChances(), sumChance = SumChances(),
                            runChance = ConsecutivePairChances();
  for (int k = 0; k <= 6; ++k) EXPECT_NEAR(oddChance[std::size_t(k)], odd[std::size_t(k)] / all, 1e-13) << k;
  for (int s = 0; s < 250; ++s) EXPECT_NEAR(sumChance[std::size_t(s)], sum[std::size_t(s)] / all, 1e-13) << s;
  for (int j = 0; j < 6; ++j) EXPECT_NEAR(runChance[std::size_t(j)], runs[std::size_t(j)] / all, 1e-13) << j;
}

}  // namespace
