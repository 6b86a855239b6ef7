/*
 * Measures and draws text from a table of glyph bitmaps, one bit a pixel. Lookups go through
 * GlyphOf, so measuring and drawing agree on each character's width, including those replaced by
 * '?'. Draw fills the background of the whole text first, then sets the ink pixels cell by cell.
 */
#include "platform/gfx/font.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/gfx/store_log.h"
#include "platform/gfx/system_font_data.h"

namespace platform {

namespace {

const font_data::Glyph& GlyphOf(unsigned char c) {
  if (c < font_data::kFirstChar || c > font_data::kLastChar) c = '?';
  return font_data::kGlyphs[c - font_data::kFirstChar];
}

// The bits of columns 0..count - 1 of a glyph row.
unsigned ColumnMask(int count) { return count >= 32 ? ~0u : (1u << count) - 1; }

}  // namespace

int Font::GetHeight() const { return font_data::kCellHeight; }

int Font::Advance(unsigned char c) const { return GlyphOf(c).advance; }

int Font::TextWidth(std::string_view text) const {
  int width = 0;
  for (char c : text) width += Advance(static_cast<unsigned char>(c));
  return width;
}

int Font::AverageCharWidth() const {
  int total = 0;
  for (unsigned char c = 'a'; c <= 'z'; ++c) total += Advance(c) + Advance(static_cast<unsigned char>(c - 'a' + 'A'));
  // Adding half of 52 makes the integer division round: a total of 390 gives 416 / 52 = 8, not 7.
  return (total + 26) / 52;  // rounded to the nearest pixel
}

bool Font::Covers(unsigned char c, int x, int y) const {
  const font_data::Glyph& g = GlyphOf(c);
  // Also keeps the row index and the shift below in range.
  if (x < 0 || x >= g.advance || y < 0 || y >= font_data::kCellHeight) return false;
  return (g.rows[y] >> x) & 1u;
}

void Font::Draw(Surface& surface, const Rect& clip, int x, int y, std::string_view text, Color fg, Color bg) const {
  const Rect area = clip.Intersect(surface.GetBounds());
  if (area.Empty()) return;
  surface.Fill(Rect{x, y, x + TextWidth(text), y + GetHeight()}.Intersect(area), bg);
  // The glyph rows hold a bit for each column of the cell; only the set bits are visited, and only those
  // of the columns inside the clip.
  const std::uint32_t ink = fg.Packed();
  const std::size_t stride = std::size_t(surface.GetWidth());
  std::uint32_t* const pixels = surface.Data();
  WithStoreLog(surface, [&](auto log) {
    int cellX = x;
    for (char ch : text) {
      const font_data::Glyph& g = GlyphOf(static_cast<unsigned char>(ch));
      const Rect cell = Rect{cellX, y, cellX + g.advance, y + GetHeight()}.Intersect(area);
      if (!cell.Empty()) {
        // Bit 0 is the leftmost column. With cellX 10, an advance of 8 and a clip starting at 13,
        // this is 0xff & ~0x07 = 0xf8, columns 3 to 7.
        const unsigned inside = ColumnMask(cell.right - cellX) & ~ColumnMask(cell.left - cellX);
        for (int py = cell.top; py < cell.bottom; ++py) {
          unsigned bits = g.rows[py - y] & inside;
          std::uint32_t* row = pixels + std::size_t(py) * stride;
          // Each pass clears the lowest set bit, moving to the next ink column on the right.
          for (; bits != 0; bits &= bits - 1) {
            std::uint32_t* const pixel = row + cellX + std::countr_zero(bits);
            *pixel = ink;
            log.Note(pixel, 1, ink);
          }
        }
      }
      // Cells outside the clip advance too, or later characters would shift left.
      cellX += g.advance;
    }
  });
}

const Font& SystemFont() {
  static const Font font;
  return font;
}

}  // namespace platform
