#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace platform {

// A 32-bit framebuffer (0xAARRGGBB, alpha always 0xff), row by row.
class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, Color fill = {});

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  Rect GetBounds() const { return {0, 0, width_, height_}; }

  Color Get(int x, int y) const {
    Settle();
    return Color::FromPacked(pixels_[Index(x, y)]);
  }
  void Set(int x, int y, Color c) {
    Settle();
    pixels_[Index(x, y)] = c.Packed();
  }
  void Fill(const Rect& r, Color c);  // clipped to the surface

  // A fill of the rectangles put off until the pixels are next used: whatever reads or writes them first
  // (every member here) finds the fill done, unless it is coverPending's caller. A window's erase before
  // its paint is such a fill; most paints cover it at once with a panel of their own, and erasing the
  // client area only to paint it over costs as much as the panel itself. A fill still pending is done
  // first.
  void DeferFill(std::vector<Rect> rects, Color c);
  // For a caller about to set every pixel of `covered` that lies in `clip` without reading any: when the
  // pending fill is of exactly the rectangles of `clip`, only its part outside `covered` is done, since
  // the caller overwrites the rest; otherwise the whole of it. The pixels come out as they would have
  // with the fill done first.
  bool FillPending() const { return !pending_.empty(); }
  void CoverPending(const Rect& covered, std::span<const Rect> clip) {
    if (!pending_.empty()) CoverPendingNow(covered, clip);
  }

  const std::uint32_t* Data() const {
    Settle();
    return pixels_.data();
  }
  std::uint32_t* Data() {
    Settle();
    return pixels_.data();
  }
  bool operator==(const Surface& other) const {
    Settle();
    other.Settle();
    return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
  }

 private:
  std::size_t Index(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }
  void Settle() const {
    if (!pending_.empty()) DonePending();
  }
  void DonePending() const;
  void CoverPendingNow(const Rect& covered, std::span<const Rect> clip);
  void FillNow(const Rect& r, Color c) const;
  int width_ = 0;
  int height_ = 0;
  // Mutable for the pending fill alone: a reader sees the pixels as they are once it is done.
  mutable std::vector<std::uint32_t> pixels_;
  mutable std::vector<Rect> pending_;
  Color pendingColor_;
};

// The surface as an 8-bit RGB PNG file's bytes.
std::string PngOf(const Surface& surface);
// Writes the surface as an 8-bit RGB PNG, whole or not at all (see base::WriteFileAtomically); false when
// the file cannot be written, with error naming the file and the reason.
bool WritePng(const Surface& surface, const std::string& path, std::string* error = nullptr);

}  // namespace platform
