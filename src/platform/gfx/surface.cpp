/*
 * Fills and compares pixels in one row-by-row array, and lets a fill wait in pending_ until the
 * pixels are needed. Public access goes through Settle, which runs DonePending; the fills
 * themselves go through FillNow, which never settles and so can run from inside it.
 * CoverPendingNow drops the part of a waiting fill that its caller will overwrite. PNG output
 * reads through Data(), so it includes a waiting fill.
 */
#include "platform/gfx/surface.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "base/files.h"
#include "base/quote.h"
#include "platform/gfx/pixel_fill.h"
#include "platform/gfx/png.h"
#include "platform/gfx/store_log.h"

namespace platform {

// Negative sizes become 0. pixels_ is sized from width_ and height_, so they must stay declared
// before it.
Surface::Surface(int width, int height, Color fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * std::size_t(height_), fill.Packed()) {}

void Surface::Fill(const Rect& r, Color c) {
  Settle();
  FillNow(r, c);
}

void Surface::FillNow(const Rect& r, Color c) const {
  // Clipping comes before Index, which would turn a negative coordinate into a huge offset.
  Rect area = r.Intersect(GetBounds());
  if (area.Empty()) return;
  const std::uint32_t packed = c.Packed();
  const std::size_t width = std::size_t(area.GetWidth());
  WithStoreLog(*this, [&](auto log) {
    if (area.left == 0 && area.right == width_) {
      // Whole rows lie next to each other: one run for the lot.
      std::uint32_t* const run = pixels_.data() + Index(0, area.top);
      FillPixels(run, width * std::size_t(area.GetHeight()), packed);
      log.Note(run, width * std::size_t(area.GetHeight()), packed);
      return;
    }
    // The start and the stride in locals: the stores might alias the surface's own members, which would
    // otherwise be read again for every row.
    const std::ptrdiff_t stride = width_;
    std::uint32_t* run = pixels_.data() + Index(area.left, area.top);
    for (int y = area.top; y < area.bottom; ++y, run += stride) {
      FillPixels(run, width, packed);
      log.Note(run, width, packed);
    }
  });
}

void Surface::DeferFill(std::vector<Rect> rects, Color c) {
  // There is room for one list and one colour, so an earlier fill must land before they are
  // replaced.
  Settle();
  pending_ = std::move(rects);
  pendingColor_ = c;
}

void Surface::DonePending() const {
  const std::vector<Rect> rects = std::exchange(pending_, {});
  for (const Rect& r : rects) FillNow(r, pendingColor_);
}

void Surface::CoverPendingNow(const Rect& covered, std::span<const Rect> clip) {
  // The comparison is in order: the same rectangles listed differently get the whole fill.
  if (!std::equal(pending_.begin(), pending_.end(), clip.begin(), clip.end())) return DonePending();
  const std::vector<Rect> rects = std::exchange(pending_, {});
  for (const Rect& r : rects) {
    const Rect inside = r.Intersect(covered);
    if (inside.Empty()) {
      FillNow(r, pendingColor_);
      continue;
    }
    // The bands of r above, below, left and right of the covered part.
    FillNow({r.left, r.top, r.right, inside.top}, pendingColor_);
    FillNow({r.left, inside.bottom, r.right, r.bottom}, pendingColor_);
    FillNow({r.left, inside.top, inside.left, inside.bottom}, pendingColor_);
    FillNow({inside.right, inside.top, r.right, inside.bottom}, pendingColor_);
  }
}

std::string PngOf(const Surface& surface) {
  const std::size_t count = std::size_t(surface.GetWidth()) * std::size_t(surface.GetHeight());
  std::vector<std::uint8_t> rgb(count * 3);
  const std::uint32_t* src = surface.Data();
  for (std::size_t i = 0; i < count; ++i) {
    // Narrowing keeps the low byte, so 0xff102030 gives 0x10, 0x20, 0x30 and loses its alpha.
    rgb[3 * i] = std::uint8_t(src[i] >> 16);
    rgb[3 * i + 1] = std::uint8_t(src[i] >> 8);
    rgb[3 * i + 2] = std::uint8_t(src[i]);
  }
  return EncodePng(surface.GetWidth(), surface.GetHeight(), PngChannels::Rgb, rgb);
}

bool WritePng(const Surface& surface, const std::string& path, std::string* error) {
  if (surface.GetWidth() <= 0 || surface.GetHeight() <= 0) {
    if (error) *error = "cannot write " + base::EscapeBytes(path) + ": empty picture";
    return false;
  }
  return base::WriteFileAtomically(path, PngOf(surface), error);
}

}  // namespace platform
