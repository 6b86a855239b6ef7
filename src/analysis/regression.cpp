/*
 * Fits a least-squares line to a number's drawn / not-drawn record and formats the results. HitsOf
 * builds the record once for the full table; RegressionRowOf then fits one period of it and passes
 * the fit to the text functions, which pad to fixed widths.
 */
#include "analysis/regression.h"

#include <cassert>
#include <cmath>

#include "analysis/periods.h"
#include "analysis/pool.h"
#include "base/number_text.h"

namespace analysis {
namespace {

// Six characters long, the width BracketText pads to.
constexpr const char* kNoCorrelation = "--.---";

}  // namespace

Hits HitsOf(const data::DrawHistory& history, int number) {
  assert(number >= 1 && number <= kPoolSize);
  Hits hit{};
  for (int k = 1; k <= data::kRingSlots; ++k)
    for (std::uint8_t m : history.WorkingTable(k))
      if (m == number) hit[std::size_t(k)] = 1;
  return hit;
}

// x counts draws from 1 at the oldest row of the period: period 5 covers rows 197..208 as x =
// 1..12, with mean 6.5. PeriodLength must equal the number of rows from s to the end, or the means
// are off.
RegressionFit FitPeriod(const Hits& hit, int period) {
  assert(period >= 1 && period <= kRecentPeriods);
  const int s = PeriodFirstRow[std::size_t(period)];
  RegressionFit f;
  f.n = PeriodLength[std::size_t(period)];
  const double n = f.n;
  double sumX = 0, sumY = 0;
  for (int k = s; k <= data::kRingSlots; ++k) {
    sumX += k - s + 1;
    sumY += hit[std::size_t(k)];
  }
  f.xMean = sumX / n;
  f.yMean = sumY / n;
  for (int k = s; k <= data::kRingSlots; ++k) {
    double dx = (k - s + 1) - f.xMean;
    double dy = hit[std::size_t(k)] - f.yMean;
    f.sxy += dx * dy;
    f.sxx += dx * dx;
    f.syy += dy * dy;
  }
  // The shortest period has 12 different x values, so sxx is not zero.
  f.b = f.sxy / f.sxx;
  f.a = f.yMean - f.b * f.xMean;
  f.cov = f.sxy / n;
  f.sigmaX = std::sqrt(f.sxx / n);
  f.sigmaY = std::sqrt(f.syy / n);
  // A number never drawn in the period, or drawn in every draw of it, has no spread: no correlation.
  f.hasCorrelation = f.sigmaX != 0 && f.sigmaY != 0;
  if (f.hasCorrelation) f.r = (f.cov / f.sigmaX) / f.sigmaY;
  f.yHat0 = f.a;
  // The line is evaluated at x = 0, one step before the oldest draw, and at x = n, so g equals the
  // slope b apart from rounding.
  f.yHatN = n * f.b + f.a;
  f.g = (f.yHatN - f.yHat0) / n;
  return f;
}

std::string CorrelationText(const RegressionFit& fit) {
  return base::PadLeft(fit.hasCorrelation ? base::Fixed(fit.r, 4) : kNoCorrelation, kCorrelationChars);
}

// Shows r² as a percentage: r = −0.2 gives "{ 4.000%}", so the sign is lost here.
std::string BracketText(const RegressionFit& fit) {
  std::string number = fit.hasCorrelation ? base::Fixed(100 * fit.r * fit.r, 3) : kNoCorrelation;
  return "{" + base::PadLeft(number, 6) + "%}";
}

std::string FactorText(double factor) { return base::PadLeft(base::Fixed(factor, 2), kFactorChars); }

std::string FrequencyText(double percent) { return base::PadLeft(base::Fixed(percent, 2), 5) + "%"; }

RegressionRow RegressionRowOf(const Hits& hit, int period) {
  RegressionRow row;
  row.fit = FitPeriod(hit, period);
  row.correlation = CorrelationText(row.fit);
  row.bracket = BracketText(row.fit);
  // The change of the fitted drawing rate over 1000 draws.
  row.factor = FactorText(1000 * row.fit.g);
  // The mean of the 0 and 1 record is the share of draws with a hit: 3 hits in 12 draws show as
  // 25.00%.
  row.frequency = FrequencyText(100 * row.fit.yMean);
  return row;
}

}  // namespace analysis
