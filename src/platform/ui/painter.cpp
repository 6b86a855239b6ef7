/*
 * Draws outlines, texts and images straight into a surface, cut to the clip region. Frame goes
 * through Hline and Vline to Fill, while DottedFrame and Image set single pixels, so their
 * clipping rests on FillRect and PlotPixel. Only PutText walks the clip rectangles itself.
 */
#include "platform/ui/painter.h"

#include "platform/gfx/font.h"
#include "platform/gfx/raster.h"

namespace platform {

void Painter::Fill(const Rect& rect, Color color) const { FillRect(surface_, clip_, rect, color); }

void Painter::Pixel(int x, int y, Color color) const { PlotPixel(surface_, clip_, x, y, color); }

void Painter::Frame(const Rect& r, Color color) const {
  if (r.Empty()) return;
  Hline(r.left, r.right, r.top, color);
  Hline(r.left, r.right, r.bottom - 1, color);
  Vline(r.left, r.top, r.bottom, color);
  Vline(r.right - 1, r.top, r.bottom, color);
}

void Painter::DottedFrame(const Rect& r, Color color) const {
  if (r.Empty()) return;
  for (int x = r.left; x < r.right; x += 2) {
    Pixel(x, r.top, color);
    Pixel(x, r.bottom - 1, color);
  }
  // The columns start again from the top, so with left 0 and right 10 the top row has dots at both
  // x = 8 and x = 9.
  for (int y = r.top; y < r.bottom; y += 2) {
    Pixel(r.left, y, color);
    Pixel(r.right - 1, y, color);
  }
}

void Painter::PutText(int x, int y, std::string_view s, Color fg, Color bg) const {
  const Font& font = SystemFont();
  Rect cell{x, y, x + font.TextWidth(s), y + font.GetHeight()};
  for (const Rect& c : clip_) {
    // Every piece keeps the same text origin, so glyphs cut by a piece's edge line up.
    Rect part = c.Intersect(cell);
    if (!part.Empty()) font.Draw(surface_, part, x, y, s, fg, bg);
  }
}

void Painter::Image(int x, int y, const ImageDef& img) const {
  for (int row = 0; row < img.height; ++row) {
    for (int col = 0; col < img.width; ++col) {
      std::uint32_t p = img.pixels[std::size_t(row) * std::size_t(img.width) + std::size_t(col)];
      if ((p >> 24) < 0x80) continue;
      Pixel(x + col, y + row, Color::FromPacked(p));
    }
  }
}

}  // namespace platform
