#pragma once
// The tests of chance behind the report: the chi-square upper tail, the exact two-sided binomial test,
// and the exact distributions of a fair draw's shape (odd numbers, low numbers, sum, consecutive pairs).
#include <cstdint>
#include <vector>

#include "analysis/pool.h"

namespace report {

using analysis::kFairShare;
// The level of every test the report states.
inline constexpr double kSignificanceLevel = 0.01;

// P(X >= x) for X chi-square distributed with df degrees of freedom (df >= 1, x >= 0).
double ChiSquareUpperTail(double x, int df);

// The exact two-sided binomial p-value of k successes in n trials of chance p: the total probability of
// every outcome no more likely than k (within a relative 1e-7, so that ties count on both sides).
double BinomialTwoSided(int k, int n, double p);

// Holm's step-down method over a whole family of p-values: which of them are rejected with the chance of
// any false rejection in the family kept below level. Ties share one fate.
std::vector<bool> HolmRejected(const std::vector<double>& p, double level = kSignificanceLevel);

// Two-sided p-value of a standard normal z.
double NormalTwoSided(double z);

// P(X >= k) for X binomial with n trials of chance p.
double BinomialUpperTail(int k, int n, double p);

// The highest of `items` counts, each binomial with n trials of chance p, taken as independent (a stated
// approximation: the counts of the pairs or triplets of a draw are only weakly tied): its median, the
// range that holds it 95 % of the time, and the chance of a highest count of at least `observed`.
struct HighestCount {
  int typical = 0, low = 0, high = 0;
  double pAtLeast = 1;
};
HighestCount HighestOfCounts(int items, int n, double p, int observed);

// The chi-square fit test of observed counts against chances (summing to 1) over `total` trials, with
// neighbouring cells merged until each expects at least 5; p is 1 when fewer than two cells are left.
struct FitTest {
  double chiSquare = 0;
  int degrees = 0;
  double p = 1;
};
FitTest ChiSquareFit(const std::vector<int>& observed, const std::vector<double>& chances, int total);

// The two-sided p-value that the hits of a drawn / not-drawn record lie as late (or as early) as they do,
// given how many there are: the rank-sum test of their positions 1..n, by its normal law with a
// continuity correction. Given the number of hits it orders records exactly as the correlation with
// time does. 1 when there are no hits or no misses.
double PositionTrendP(const std::uint8_t* hits, int n);

// The chi-square statistic of the 44 counts (entries 1..44) of `draws` fair draws of six different
// numbers. Since every draw holds exactly six numbers, the counts are less spread than independent ones:
// each count varies by draws · p(1 − p) and the counts are tied by their sum, so the plain
// Σ (O − E)² / E is scaled by 43/38 to follow the chi-square law with 43 degrees of freedom.
double FairDrawChiSquare(const int* counts45, int draws);
inline constexpr int kChiSquareDegrees = 43;

// Exact chances under a fair draw of six different numbers from 1..44.
// [k]: exactly k odd numbers (k = 0..6); the same law holds for low numbers (1..22).
std::vector<double> OddCountChances();
// [s]: the six numbers add up to s (s = 0..249; entries below 21 are 0).
std::vector<double> SumChances();
// [j]: exactly j pairs of consecutive numbers (n and n + 1 both drawn), j = 0..5.
std::vector<double> ConsecutivePairChances();

}  // namespace report
