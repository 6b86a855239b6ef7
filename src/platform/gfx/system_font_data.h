#pragma once
// The baked system font table (system_font_data.cpp, written by tools/font_baker).
#include <cstdint>

namespace platform::font_data {

inline constexpr int kCellHeight = 16;
inline constexpr int kFirstChar = 32;
inline constexpr int kLastChar = 126;
inline constexpr int kGlyphCount = kLastChar - kFirstChar + 1;

// One character cell: advance pixels wide, kCellHeight tall; bit x of rows[y] is pixel (x, y).
struct Glyph {
  std::uint8_t advance;
  std::uint16_t rows[kCellHeight];
};

extern const Glyph kGlyphs[kGlyphCount];

}  // namespace platform::font_data
