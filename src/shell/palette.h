/*
 * Names the fixed colours that drawing code hands to brushes and pens, as compile-time constants
 * with components in the order red, green, blue. The dark shades have 127 where the full colour
 * has 255.
 */
#pragma once
#include "platform/gfx/color.h"

// The colours the screens draw in.
namespace shell::palette {

using platform::Color;
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kDarkBlue{0, 0, 127};
inline constexpr Color kBlue{0, 0, 255};
inline constexpr Color kDarkGreen{0, 127, 0};
inline constexpr Color kGreen{0, 255, 0};
inline constexpr Color kCyan{0, 255, 255};
inline constexpr Color kDarkRed{127, 0, 0};
inline constexpr Color kPurple{127, 0, 127};
inline constexpr Color kViolet{127, 0, 255};
inline constexpr Color kGrey{127, 127, 127};
inline constexpr Color kLightGrey{192, 192, 192};
inline constexpr Color kRed{255, 0, 0};
// Full red with green at 127, about halfway between kRed and kYellow.
inline constexpr Color kOrange{255, 127, 0};
inline constexpr Color kMagenta{255, 0, 255};
inline constexpr Color kYellow{255, 255, 0};

}  // namespace shell::palette
