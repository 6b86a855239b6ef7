#pragma once
// Number and text conventions of the screens.
#include <string>

#include "platform/gdi/gdi.h"

namespace shell {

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

// TextOut of the first count characters of text (its whole length when count < 0). Like the screens'
// buffers, at most 79 characters are handed to the platform.
void PutText(platform::HDC dc, int x, int y, const std::string& text, int count = -1);

}  // namespace shell
