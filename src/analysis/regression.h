#pragma once
// For one number among the 208 newest draws, and each of the five recent periods, a least-squares line
// through its drawn / not-drawn record: the regression factor, the correlation and the observed
// frequency, and their texts as the Regression Analyzer writes them.
#include <array>
#include <cstdint>
#include <string>

#include "data/draw_history.h"

namespace analysis {

// Characters written of each text of a period row.
inline constexpr int kCorrelationChars = 8;
inline constexpr int kBracketChars = 9;
inline constexpr int kFactorChars = 7;
inline constexpr int kFrequencyChars = 6;

// hit[q] is 1 when number is in WorkingTable row q (1..208), else 0; entry 0 is unused.
using Hits = std::array<std::uint8_t, data::kRingSlots + 1>;
Hits HitsOf(const data::DrawHistory& history, int number);

// The least-squares fit of hit against the position 1..n in period p's rows (PeriodFirstRow[p]..208).
struct RegressionFit {
  int n = 0;
  double xMean = 0, yMean = 0;
  double sxx = 0, sxy = 0, syy = 0;
  double b = 0, a = 0;  // hit ≈ a + b·x
  double cov = 0, sigmaX = 0, sigmaY = 0;
  bool hasCorrelation = false;  // false when sigmaX or sigmaY is 0
  double r = 0;
  double yHat0 = 0, yHatN = 0;  // the line at x = 0 and x = n
  double g = 0;                 // (yHatN - yHat0) / n: the slope, as the screen works it out
};
RegressionFit FitPeriod(const Hits& hit, int period);

// The texts of a period row, before they are cut to their character counts.
std::string CorrelationText(const RegressionFit& fit);  // fixed(r, 4), else "--.---", blanks to 8
std::string BracketText(const RegressionFit& fit);      // "{" + fixed(100 r², 3) or "--.---", to 6, + "%}"
std::string FactorText(double factor);                  // fixed(factor, 2), blanks to 7
std::string FrequencyText(double percent);              // fixed(percent, 2), blanks to 5, + "%"

// The figures of one period row: the fit and its texts.
struct RegressionRow {
  RegressionFit fit;
  std::string correlation, bracket, factor, frequency;
};
RegressionRow RegressionRowOf(const Hits& hit, int period);

}  // namespace analysis
