#pragma once
// The tests of chance behind the report: the chi-square upper tail, the exact two-sided binomial test,
// and the exact distributions of a fair draw's shape (odd numbers, low numbers, sum, consecutive pairs).
#include <vector>

namespace report {

// The chance that a number is among the six of a fair draw, 6/44.
inline constexpr double kFairShare = 6.0 / 44.0;
// The level of every test the report states, and the numbers a per-number test is corrected across.
inline constexpr double kSignificanceLevel = 0.01;
inline constexpr int kNumbersTested = 44;

// P(X >= x) for X chi-square distributed with df degrees of freedom (df >= 1, x >= 0).
double ChiSquareUpperTail(double x, int df);

// The exact two-sided binomial p-value of k successes in n trials of chance p: the total probability of
// every outcome no more likely than k (within a relative 1e-7, so that ties count on both sides).
double BinomialTwoSided(int k, int n, double p);

// True when a p-value stays below the level after multiplying it by the 44 numbers tested (Bonferroni).
inline bool BonferroniSignificant(double p) { return p * kNumbersTested < kSignificanceLevel; }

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
