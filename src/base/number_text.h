#pragma once
// The decimal texts of numbers every layer writes: whole numbers in a width, and fixed decimals exactly
// rounded.
#include <string>

namespace base {

// The decimal text of value right-aligned by leading blanks in width characters; a longer number is not
// cut, and width 0 gives the bare digits. NumberText(7, 2) == " 7".
std::string NumberText(int value, int width);
// value with exactly decimals digits after the point, the exact binary value rounded with halves away
// from zero, a "-" whenever value is negative (also when every digit is 0), no leading blanks. decimals
// is 0..kMaxFixedDecimals; an infinity or NaN gives "inf" or "nan" (with "-" when negative).
inline constexpr int kMaxFixedDecimals = 20;
std::string Fixed(double value, int decimals);
// Prefixes blanks until text has at least width characters.
std::string PadLeft(std::string text, int width);

}  // namespace base
