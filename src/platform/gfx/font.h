#pragma once
#include <cstdint>
#include <string_view>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"

namespace platform {

// The system font: a proportional bitmap font baked from DejaVu Sans Bold. Every cell is height()
// pixels tall; the space and the ten digits share one advance width.
class Font {
 public:
  int GetHeight() const;               // 16
  int Advance(unsigned char c) const;  // advance width of c; characters outside 32..126 draw as '?'
  int TextWidth(std::string_view text) const;
  int AverageCharWidth() const;  // the mean advance of a..z and A..Z, rounded
  // The horizontal dialog base unit: 4 dialog units are this many pixels. It is the 8 pixels of the
  // classic 8 × 16 system-font cell that dialog templates are laid out for, a little wider than this
  // font's average, so that every template's texts fit their rectangles.
  int DialogBaseUnit() const { return 8; }
  // 1 where glyph c covers pixel (x, y) of its cell, 0 elsewhere.
  bool Covers(unsigned char c, int x, int y) const;
  // Fills the text cells (advances × height) with bg and draws the glyphs in fg; (x, y) is the top-left
  // of the first cell in surface coordinates; nothing is drawn outside clip.
  void Draw(Surface& surface, const Rect& clip, int x, int y, std::string_view text, Color fg, Color bg) const;
};

const Font& SystemFont();

}  // namespace platform
