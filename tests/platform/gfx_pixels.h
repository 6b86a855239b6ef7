#pragma once
// Helpers for the pixel tests of the rasterizer and the DCs: small surfaces, pictures of them as text
// for failure messages, and counts of pixels.
#include <string>

#include "platform/gfx/surface.h"

namespace gfx_test {

using platform::Color;
using platform::Rect;
using platform::Surface;

inline constexpr Color kPaper{192, 192, 192};
inline constexpr Color kInk{255, 0, 0};
inline constexpr Color kFill{255, 255, 0};
inline constexpr Color kGap{255, 255, 255};

// One character a pixel: '.' paper, '#' ink, 'o' fill, '-' gap, '?' anything else.
inline std::string Picture(const Surface& s) {
  std::string out = "\n";
  for (int y = 0; y < s.GetHeight(); ++y) {
    for (int x = 0; x < s.GetWidth(); ++x) {
      Color c = s.Get(x, y);
      out += c == kPaper ? '.' : c == kInk ? '#' : c == kFill ? 'o' : c == kGap ? '-' : '?';
    }
    out += '\n';
  }
  return out;
}

inline int Count(const Surface& s, const Rect& r, Color c) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += s.Get(x, y) == c;
  return n;
}

inline bool All(const Surface& s, const Rect& r, Color c) { return Count(s, r, c) == r.GetWidth() * r.GetHeight(); }

}  // namespace gfx_test
