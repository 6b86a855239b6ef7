#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analysis/regression.h"
#include "base/number_text.h"
#include "data/draw_history.h"

namespace base {
namespace {

// The routine Fixed replaced, kept as the reference: it prints the full decimal expansion of the exact
// binary value and rounds that string at the wanted digit, halves away from zero.
std::string PrintedFixed(double value, int decimals) {
  std::vector<char> buf(1400);
  std::snprintf(buf.data(), buf.size(), "%.1100f", std::fabs(value));
  std::string digits(buf.data());
  std::size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string frac = digits.substr(point + 1);
  bool roundUp = frac[std::size_t(decimals)] >= '5';
  std::string kept = whole + frac.substr(0, std::size_t(decimals));
  if (roundUp) {
    int i = int(kept.size()) - 1;
    while (i >= 0 && kept[std::size_t(i)] == '9') kept[std::size_t(i--)] = '0';
    if (i < 0)
      kept.insert(0, 1, '1');
    else
      ++kept[std::size_t(i)];
  }
  std::size_t wholeLen = kept.size() - std::size_t(decimals);
  std::string text = kept.substr(0, wholeLen);
  if (decimals > 0) {
    text += '.';
    text.append(kept, wholeLen);
  }
  if (value < 0) text.insert(0, 1, '-');
  return text;
}

// Compares the two routines on every value at the given decimals; stops after a few mismatches.
void ExpectSameAsPrinted(const std::vector<double>& values, std::initializer_list<int> decimals) {
  int mismatches = 0;
  for (double v : values)
    for (int d : decimals) {
      const std::string expected = PrintedFixed(v, d);
      const std::string got = Fixed(v, d);
      if (got == expected) continue;
      ADD_FAILURE() << "Fixed(" << std::hexfloat << v << std::defaultfloat << ", " << d << ") = " << got
                    << ", expected " << expected;
      if (++mismatches == 10) return;
    }
}

TEST(FixedText, KnownValues) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.125, 2, "0.13"},         // an exact tie goes away from zero
      {-0.125, 2, "-0.13"},       //
      {0.375, 2, "0.38"},         //
      {2.5, 0, "3"},              //
      {0.03125, 4, "0.0313"},     //
      {2.675, 2, "2.67"},         // stored just below the tie
      {1.005, 2, "1.00"},         // likewise
      {-0.001, 2, "-0.00"},       // a negative value keeps its sign when every digit is 0
      {-0.0, 2, "0.00"},          // negative zero is not below zero
      {999.9999, 3, "1000.000"},  // the carry runs into a new digit
      {0.9996, 3, "1.000"},
      {13.636363, 2, "13.64"},
      {-0.3999, 4, "-0.3999"},
      {7, 0, "7"},
      {1e22, 2, "10000000000000000000000.00"},
      {4.9e-324, 4, "0.0000"},
      {0.5, 20, "0.50000000000000000000"},
      {0.1, 20, "0.10000000000000000555"},
      {INFINITY, 2, "inf"},
      {-INFINITY, 2, "-inf"},
      {NAN, 2, "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fixed(c.value, c.decimals), c.text) << c.value << " to " << c.decimals;
}

TEST(FixedText, EveryExactTieAtOneToFourDecimalsAndItsNeighbours) {
  // A value lies exactly halfway between two d-decimal texts when it is an odd multiple of 1 / 2^(d+1):
  // the only such halves a binary fraction can hold.
  for (int d = 1; d <= 4; ++d) {
    std::vector<double> values;
    const double step = std::ldexp(1.0, -(d + 1));
    for (int k = 1; k * step < 250; k += 2)
      for (double sign : {1.0, -1.0}) {
        const double tie = sign * k * step;
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 2 * tie));
      }
    ExpectSameAsPrinted(values, {d});
  }
}

TEST(FixedText, DecimalNeighboursAndWideRanges) {
  std::mt19937_64 random(17);
  std::vector<double> values;
  // The d-decimal texts themselves, whose binary values fall either side of them, and their halves.
  for (int k = -3000; k <= 3000; ++k) {
    values.push_back(k / 10000.0);
    values.push_back((k + 0.5) / 1000.0);
    values.push_back(k / 100.0 + 0.005);
  }
  // Any finite double, from the subnormals to the largest.
  for (int i = 0; i < 4000; ++i) {
    std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  // Plain magnitudes around the screens' range.
  std::uniform_real_distribution<double> around(-2000.0, 2000.0);
  for (int i = 0; i < 4000; ++i) values.push_back(around(random));
  ExpectSameAsPrinted(values, {0, 2, 3, 4});
}

TEST(FixedText, WholeNumbersOfEveryMagnitude) {
  // Whole numbers take their own path: an integer below 2^64, digits doubled above it. Every power of
  // two, its neighbours (all 53 bits set just below it), and odd multiples, up to the largest double.
  std::vector<double> values = {0.0, 1.0, 18446744073709549568.0, 18446744073709551616.0,
                                std::numeric_limits<double>::max()};
  for (int e = 0; e <= 1023; ++e) {
    values.push_back(std::ldexp(1.0, e));
    values.push_back(-std::ldexp(1.0, e));
    values.push_back(std::ldexp(1.0 - std::ldexp(1.0, -53), e));
    if (e >= 2) values.push_back(std::ldexp(3.0, e - 2));
  }
  ExpectSameAsPrinted(values, {0, 3});
}

TEST(FixedText, TheRegressionValuesTheScreenShows) {
  // The correlation, its square in per cent, the trend factor and the frequency of every number and
  // period, on the built-in history and on random draw patterns.
  std::vector<analysis::Hits> patterns;
  for (int n = 1; n <= 44; ++n) patterns.push_back(analysis::HitsOf(data::BuiltinHistory(), n));
  std::mt19937 random(5);
  for (int i = 0; i < 400; ++i) {
    analysis::Hits h{};
    const unsigned density = 2 + random() % 12;
    for (std::size_t q = 1; q < h.size(); ++q) h[q] = random() % density == 0;
    patterns.push_back(h);
  }
  std::vector<double> r, rSquared, rates;
  for (const analysis::Hits& h : patterns)
    for (int period = 1; period <= 5; ++period) {
      const analysis::RegressionFit fit = analysis::FitPeriod(h, period);
      if (fit.hasCorrelation) {
        r.push_back(fit.r);
        rSquared.push_back(100 * fit.r * fit.r);
      }
      rates.push_back(1000 * fit.g);
      rates.push_back(100 * fit.yMean);
    }
  ExpectSameAsPrinted(r, {4});
  ExpectSameAsPrinted(rSquared, {3});
  ExpectSameAsPrinted(rates, {2});
}

}  // namespace
}  // namespace base
