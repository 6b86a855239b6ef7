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

Surface::Surface(int width, int height, Color fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * std::size_t(height_), fill.packed()) {}

void Surface::fill(const Rect& r, Color c) {
  settle();
  fillNow(r, c);
}

void Surface::fillNow(const Rect& r, Color c) const {
  Rect area = r.intersect(bounds());
  if (area.empty()) return;
  const std::uint32_t packed = c.packed();
  const std::size_t width = std::size_t(area.width());
  WithStoreLog(*this, [&](auto log) {
    if (area.left == 0 && area.right == width_) {
      // Whole rows lie next to each other: one run for the lot.
      std::uint32_t* const run = pixels_.data() + index(0, area.top);
      FillPixels(run, width * std::size_t(area.height()), packed);
      log.Note(run, width * std::size_t(area.height()), packed);
      return;
    }
    // The start and the stride in locals: the stores might alias the surface's own members, which would
    // otherwise be read again for every row.
    const std::ptrdiff_t stride = width_;
    std::uint32_t* run = pixels_.data() + index(area.left, area.top);
    for (int y = area.top; y < area.bottom; ++y, run += stride) {
      FillPixels(run, width, packed);
      log.Note(run, width, packed);
    }
  });
}

void Surface::deferFill(std::vector<Rect> rects, Color c) {
  settle();
  pending_ = std::move(rects);
  pendingColor_ = c;
}

void Surface::donePending() const {
  const std::vector<Rect> rects = std::exchange(pending_, {});
  for (const Rect& r : rects) fillNow(r, pendingColor_);
}

void Surface::coverPendingNow(const Rect& covered, std::span<const Rect> clip) {
  if (!std::equal(pending_.begin(), pending_.end(), clip.begin(), clip.end())) return donePending();
  const std::vector<Rect> rects = std::exchange(pending_, {});
  for (const Rect& r : rects) {
    const Rect inside = r.intersect(covered);
    if (inside.empty()) {
      fillNow(r, pendingColor_);
      continue;
    }
    // The bands of r above, below, left and right of the covered part.
    fillNow({r.left, r.top, r.right, inside.top}, pendingColor_);
    fillNow({r.left, inside.bottom, r.right, r.bottom}, pendingColor_);
    fillNow({r.left, inside.top, inside.left, inside.bottom}, pendingColor_);
    fillNow({inside.right, inside.top, r.right, inside.bottom}, pendingColor_);
  }
}

std::string PngOf(const Surface& surface) {
  const std::size_t count = std::size_t(surface.width()) * std::size_t(surface.height());
  std::vector<std::uint8_t> rgb(count * 3);
  const std::uint32_t* src = surface.data();
  for (std::size_t i = 0; i < count; ++i) {
    rgb[3 * i] = std::uint8_t(src[i] >> 16);
    rgb[3 * i + 1] = std::uint8_t(src[i] >> 8);
    rgb[3 * i + 2] = std::uint8_t(src[i]);
  }
  return EncodePng(surface.width(), surface.height(), PngChannels::Rgb, rgb);
}

bool WritePng(const Surface& surface, const std::string& path, std::string* error) {
  if (surface.width() <= 0 || surface.height() <= 0) {
    if (error) *error = "cannot write " + base::EscapeBytes(path) + ": empty picture";
    return false;
  }
  return base::WriteFileAtomically(path, PngOf(surface), error);
}

}  // namespace platform
