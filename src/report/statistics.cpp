#include "report/statistics.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "analysis/draw_shape.h"
#include "analysis/pool.h"

namespace report {
namespace {

using analysis::kPoolSize;
constexpr int kDrawn = analysis::kNumbersDrawn;

// The regularized lower incomplete gamma P(a, x) by its series (converges fast for x < a + 1).
double LowerGammaSeries(double a, double x) {
  double term = 1.0 / a, sum = term;
  for (int i = 1; i < 10000; ++i) {
    term *= x / (a + i);
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// The regularized upper incomplete gamma Q(a, x) by its continued fraction (for x >= a + 1), by the
// modified Lentz method.
double UpperGammaFraction(double a, double x) {
  constexpr double kTiny = 1e-300;
  double b = x + 1.0 - a, c = 1.0 / kTiny, d = 1.0 / b, h = d;
  for (int i = 1; i < 10000; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1.0) < 1e-16) break;
  }
  return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

double Choose(int n, int k) {
  if (k < 0 || k > n) return 0;
  return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0));
}

}  // namespace

double ChiSquareUpperTail(double x, int df) {
  assert(df >= 1);
  if (x <= 0) return 1.0;
  const double a = df / 2.0, half = x / 2.0;
  if (half < a + 1.0) return std::clamp(1.0 - LowerGammaSeries(a, half), 0.0, 1.0);
  return std::clamp(UpperGammaFraction(a, half), 0.0, 1.0);
}

double BinomialTwoSided(int k, int n, double p) {
  assert(n >= 0 && k >= 0 && k <= n && p > 0 && p < 1);
  const double logP = std::log(p), logQ = std::log1p(-p);
  auto logPmf = [&](int i) {
    return std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0) + i * logP + (n - i) * logQ;
  };
  // log pmf(i + 1) − log pmf(i)
  auto logStepUp = [&](int i) { return std::log(double(n - i) / (i + 1)) + logP - logQ; };
  const int mode = std::min(n, int(std::floor((n + 1) * p)));
  const double logK = logPmf(k);
  const double limit = logK + std::log1p(1e-7);

  // The outcomes no more likely than k are two tails, one starting at k itself; the other starts where the
  // walk from the mode first falls to k's likelihood.
  int low = k, high = k;  // the tails are 0..low and high..n
  double logLow = logK, logHigh = logK;
  if (k <= mode) {
    high = mode;
    logHigh = logPmf(mode);
    while (high <= n && logHigh > limit) {
      if (high == n) {
        ++high;
        break;
      }
      logHigh += logStepUp(high);
      ++high;
    }
  } else {
    low = mode;
    logLow = logPmf(mode);
    while (low >= 0 && logLow > limit) {
      if (low == 0) {
        --low;
        break;
      }
      logLow -= logStepUp(low - 1);
      --low;
    }
  }
  if (low >= high) return 1.0;  // k at the mode: every outcome is as likely or less

  // Each tail summed outward relative to pmf(k), until its terms no longer change the sum.
  double sum = 0;
  if (low >= 0) {
    double term = std::exp(logLow - logK), part = 0;
    for (int i = low; i >= 0; --i) {
      part += term;
      if (term < part * 1e-18) break;
      if (i > 0) term *= std::exp(-logStepUp(i - 1));
    }
    sum += part;
  }
  if (high <= n) {
    double term = std::exp(logHigh - logK), part = 0;
    for (int i = high; i <= n; ++i) {
      part += term;
      if (term < part * 1e-18) break;
      if (i < n) term *= std::exp(logStepUp(i));
    }
    sum += part;
  }
  return std::min(1.0, sum * std::exp(logK));
}

double FairDrawChiSquare(const int* counts45, int draws) {
  if (draws <= 0) return 0;
  const double expected = draws * kFairShare;
  double sum = 0;
  for (int n = 1; n <= kPoolSize; ++n) sum += (counts45[n] - expected) * (counts45[n] - expected) / expected;
  return sum * (kPoolSize - 1) / (kPoolSize - kDrawn);
}

std::vector<double> OddCountChances() {
  std::vector<double> chances(kDrawn + 1);
  const double all = Choose(kPoolSize, kDrawn);
  for (int k = 0; k <= kDrawn; ++k)
    chances[std::size_t(k)] = Choose(kPoolSize / 2, k) * Choose(kPoolSize / 2, kDrawn - k) / all;
  return chances;
}

std::vector<double> SumChances() {
  // ways[k][s]: the sets of k different numbers from those seen so far that add up to s.
  constexpr int kMostSum = analysis::kMostSum;
  std::vector<std::vector<double>> ways(kDrawn + 1, std::vector<double>(kMostSum + 1, 0.0));
  ways[0][0] = 1;
  for (int number = 1; number <= kPoolSize; ++number)
    for (int k = kDrawn; k >= 1; --k)
      for (int s = kMostSum; s >= number; --s)
        ways[std::size_t(k)][std::size_t(s)] += ways[std::size_t(k - 1)][std::size_t(s - number)];
  const double all = Choose(kPoolSize, kDrawn);
  std::vector<double> chances(kMostSum + 1);
  for (int s = 0; s <= kMostSum; ++s) chances[std::size_t(s)] = ways[kDrawn][std::size_t(s)] / all;
  return chances;
}

std::vector<double> ConsecutivePairChances() {
  // A set of six with exactly j adjacent pairs is five gaps of which j are closed (C(5, j)), and the
  // 6 − j runs placed among the 39 numbers left over with room between them (C(39, 6 − j)).
  std::vector<double> chances(kDrawn);
  const double all = Choose(kPoolSize, kDrawn);
  for (int j = 0; j < kDrawn; ++j)
    chances[std::size_t(j)] = Choose(kDrawn - 1, j) * Choose(kPoolSize - kDrawn + 1, kDrawn - j) / all;
  return chances;
}

std::vector<bool> HolmRejected(const std::vector<double>& p, double level) {
  const std::size_t m = p.size();
  std::vector<std::size_t> order(m);
  for (std::size_t i = 0; i < m; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return p[a] < p[b]; });
  std::vector<bool> rejected(m, false);
  for (std::size_t i = 0; i < m; ++i) {
    if (p[order[i]] * double(m - i) >= level) break;
    rejected[order[i]] = true;
  }
  return rejected;
}

double NormalTwoSided(double z) { return std::erfc(std::fabs(z) / std::sqrt(2.0)); }

double BinomialUpperTail(int k, int n, double p) {
  if (k <= 0) return 1.0;
  if (k > n) return 0.0;
  const double logP = std::log(p), logQ = std::log1p(-p);
  auto logPmf = [&](int i) {
    return std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0) + i * logP + (n - i) * logQ;
  };
  const double mean = n * p;
  if (k > mean) {
    // Summed upward from k; the terms fall fast past the mean.
    double sum = 0;
    for (int i = k; i <= n; ++i) {
      const double term = std::exp(logPmf(i));
      sum += term;
      if (term < sum * 1e-17) break;
    }
    return std::min(1.0, sum);
  }
  double below = 0;
  for (int i = k - 1; i >= 0; --i) {
    const double term = std::exp(logPmf(i));
    below += term;
    if (term < below * 1e-17) break;
  }
  return std::clamp(1.0 - below, 0.0, 1.0);
}

HighestCount HighestOfCounts(int items, int n, double p, int observed) {
  HighestCount h;
  // P(highest < m) = (1 - P(X >= m))^items.
  auto belowChance = [&](int m) {
    return std::exp(items * std::log1p(-std::min(BinomialUpperTail(m, n, p), 1 - 1e-16)));
  };
  int m = int(n * p);
  while (m > 0 && belowChance(m + 1) > 0.01) --m;
  bool lowSet = false, typicalSet = false;
  for (; m <= n; ++m) {
    const double atMost = belowChance(m + 1);
    if (!lowSet && atMost >= 0.025) h.low = m, lowSet = true;
    if (!typicalSet && atMost >= 0.5) h.typical = m, typicalSet = true;
    if (atMost >= 0.975) {
      h.high = m;
      break;
    }
  }
  h.pAtLeast = -std::expm1(items * std::log1p(-std::min(BinomialUpperTail(observed, n, p), 1 - 1e-16)));
  if (observed <= 0) h.pAtLeast = 1;
  return h;
}

FitTest ChiSquareFit(const std::vector<int>& observed, const std::vector<double>& chances, int total) {
  assert(observed.size() == chances.size());
  std::vector<std::pair<double, double>> cells;  // (observed, expected)
  double o = 0, e = 0;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    o += observed[i];
    e += chances[i] * total;
    if (e >= 5) {
      cells.push_back({o, e});
      o = e = 0;
    }
  }
  if (e > 0 || o > 0) {
    if (cells.empty()) {
      cells.push_back({o, e});
    } else {
      cells.back().first += o;
      cells.back().second += e;
    }
  }
  FitTest fit;
  if (cells.size() < 2 || total <= 0) return fit;
  for (const auto& [co, ce] : cells) fit.chiSquare += (co - ce) * (co - ce) / ce;
  fit.degrees = int(cells.size()) - 1;
  fit.p = ChiSquareUpperTail(fit.chiSquare, fit.degrees);
  return fit;
}

double PositionTrendP(const std::uint8_t* hits, int n) {
  double s = 0, rankSum = 0;
  for (int i = 0; i < n; ++i)
    if (hits[i]) {
      ++s;
      rankSum += i + 1;
    }
  if (s == 0 || s == n) return 1.0;
  const double mean = s * (n + 1) / 2.0, sd = std::sqrt(s * (n - s) * (n + 1) / 12.0);
  const double gap = std::max(0.0, std::fabs(rankSum - mean) - 0.5);
  return std::min(1.0, NormalTwoSided(gap / sd));
}

}  // namespace report
