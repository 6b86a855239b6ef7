#pragma once
#include <cstdint>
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

  int width() const { return width_; }
  int height() const { return height_; }
  Rect bounds() const { return {0, 0, width_, height_}; }

  Color get(int x, int y) const { return Color::fromPacked(pixels_[index(x, y)]); }
  void set(int x, int y, Color c) { pixels_[index(x, y)] = c.packed(); }
  void fill(const Rect& r, Color c);  // clipped to the surface

  const std::uint32_t* data() const { return pixels_.data(); }
  std::uint32_t* data() { return pixels_.data(); }
  bool operator==(const Surface&) const = default;

 private:
  std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// Writes the surface as an 8-bit RGB PNG; false with a reason in error when the file cannot be written.
bool WritePng(const Surface& surface, const std::string& path, std::string* error = nullptr);

}  // namespace platform
