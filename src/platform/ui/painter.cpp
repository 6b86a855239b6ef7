#include "platform/ui/painter.h"

#include "platform/gfx/font.h"
#include "platform/gfx/raster.h"

namespace platform {

void Painter::fill(const Rect& rect, Color color) const { FillRect(surface_, clip_, rect, color); }

void Painter::pixel(int x, int y, Color color) const { PlotPixel(surface_, clip_, x, y, color); }

void Painter::frame(const Rect& r, Color color) const {
  if (r.empty()) return;
  hline(r.left, r.right, r.top, color);
  hline(r.left, r.right, r.bottom - 1, color);
  vline(r.left, r.top, r.bottom, color);
  vline(r.right - 1, r.top, r.bottom, color);
}

void Painter::dottedFrame(const Rect& r, Color color) const {
  if (r.empty()) return;
  for (int x = r.left; x < r.right; x += 2) {
    pixel(x, r.top, color);
    pixel(x, r.bottom - 1, color);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    pixel(r.left, y, color);
    pixel(r.right - 1, y, color);
  }
}

void Painter::text(int x, int y, std::string_view s, Color fg, Color bg) const {
  const Font& font = SystemFont();
  Rect cell{x, y, x + font.textWidth(s), y + font.height()};
  for (const Rect& c : clip_) {
    Rect part = c.intersect(cell);
    if (!part.empty()) font.draw(surface_, part, x, y, s, fg, bg);
  }
}

void Painter::image(int x, int y, const ImageDef& img) const {
  for (int row = 0; row < img.height; ++row) {
    for (int col = 0; col < img.width; ++col) {
      std::uint32_t p = img.pixels[std::size_t(row) * std::size_t(img.width) + std::size_t(col)];
      if ((p >> 24) < 0x80) continue;
      pixel(x + col, y + row, Color::fromPacked(p));
    }
  }
}

}  // namespace platform
