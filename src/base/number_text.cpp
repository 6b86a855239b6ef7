#include "base/number_text.h"

#include <cassert>
#include <cmath>
#include <cstdint>

namespace base {

std::string NumberText(int value, int width) { return PadLeft(std::to_string(value), width); }

std::string PadLeft(std::string text, int width) {
  if (int(text.size()) < width) text.insert(0, std::size_t(width) - text.size(), ' ');
  return text;
}

namespace {

// The decimal digits of v, an integer of at most 128 bits.
std::string Digits(unsigned __int128 v) {
  char buf[40];
  char* p = buf + sizeof buf;
  do {
    *--p = char('0' + int(v % 10));
    v /= 10;
  } while (v != 0);
  return std::string(p, buf + sizeof buf);
}

// The exact decimal digits of a whole, finite, non-negative double. Below 2^64 it converts to an integer;
// above, it is m × 2^k with m < 2^53, and the digits of m are doubled k times (at most 971, for the
// largest double's 309 digits), since not every C++ library formats a floating value with to_chars.
std::string WholeDigits(double whole) {
  if (whole < 18446744073709551616.0) return Digits(static_cast<std::uint64_t>(whole));
  int exponent = 0;
  const double fraction = std::frexp(whole, &exponent);
  std::string digits = Digits(static_cast<std::uint64_t>(std::ldexp(fraction, 53)));
  for (int k = 53; k < exponent; ++k) {
    int carry = 0;
    for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
      const int twice = 2 * (*d - '0') + carry;
      *d = char('0' + twice % 10);
      carry = twice / 10;
    }
    if (carry != 0) digits.insert(digits.begin(), char('0' + carry));
  }
  return digits;
}

}  // namespace

std::string Fixed(double value, int decimals) {
  assert(decimals >= 0 && decimals <= kMaxFixedDecimals);
  const double magnitude = std::fabs(value);
  std::string text;
  if (!std::isfinite(magnitude)) {
    text = std::isnan(magnitude) ? "nan" : "inf";
  } else if (magnitude == std::trunc(magnitude)) {
    // A whole number: its digits are exact, and every decimal is 0.
    text = WholeDigits(magnitude);
    if (decimals > 0) text += '.' + std::string(std::size_t(decimals), '0');
  } else {
    // Below 2^52, so the value is m / 2^shift exactly with m < 2^53 and shift >= 1. The first
    // decimals + 1 digits after the point, cut off, are floor(m * 10^(decimals + 1) / 2^shift), which
    // fits 128 bits; adding 5 to that and dropping the last digit rounds the exact binary value with
    // halves going away from zero.
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;
    unsigned __int128 scaled = m;
    for (int i = 0; i <= decimals; ++i) scaled *= 10;
    const unsigned __int128 cut = shift >= 128 ? 0 : scaled >> shift;
    std::string digits = Digits((cut + 5) / 10);
    if (digits.size() <= std::size_t(decimals)) digits.insert(0, std::size_t(decimals) + 1 - digits.size(), '0');
    const std::size_t wholeLen = digits.size() - std::size_t(decimals);
    text = digits.substr(0, wholeLen);
    if (decimals > 0) text += '.' + digits.substr(wholeLen);
  }
  if (value < 0) text.insert(0, 1, '-');
  return text;
}

}  // namespace base
