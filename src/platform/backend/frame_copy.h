#pragma once
// How the real window shows the 640 × 480 desktop: the whole scale and place of the desktop in a window of
// any size, the way back from window pixels to desktop pixels, and the frame copy that enlarges and hands
// over only the rows that changed since the last frame shown.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"

namespace platform {

// The desktop enlarged scale times, its top-left at (left, top) of the window.
struct ViewLayout {
  int scale = 1;
  int left = 0, top = 0;
  constexpr bool operator==(const ViewLayout&) const = default;
};

// The largest whole scale (at least 1) at which the 640 × 480 desktop, with a margin for the window
// manager's frame, fits a display area of width × height pixels.
int FitScale(int width, int height);
// scale, or the largest whole scale below it (at least 1) at which the desktop fits width × height whole.
int LimitScale(int scale, int width, int height);

// The largest whole scale (at least 1) at which the desktop fits a window of width × height pixels, centred.
ViewLayout LayoutFor(int width, int height);

// The desktop pixel under window pixel (x, y), or nothing when (x, y) lies on the background round it.
std::optional<Point> ToDesktop(const ViewLayout& layout, int x, int y);

// The last frame shown, and what a new frame changes of it.
class FrameCopy {
 public:
  // The rectangles of the desktop where frame differs from the last frame shown (all of it the first
  // time, or after forget), in top-to-bottom order; frame becomes the last frame shown.
  std::vector<Rect> Changes(const Surface& frame) { return Changes(frame, {frame.GetBounds()}); }
  // The same, where nothing outside the rectangles drawn can differ: only they are looked at, and with
  // none the frame costs nothing.
  std::vector<Rect> Changes(const Surface& frame, const std::vector<Rect>& drawn);
  // What the last Changes found different, finer than the rectangles it returned: pieces of rows that
  // start and end on a changed pixel (unchanged stretches shorter than a few pixels stay inside a piece),
  // or the whole frame when Changes reported it whole. Enlarging just these into a window that shows the
  // frame before gives the new frame.
  const std::vector<Rect>& Pieces() const { return pieces_; }
  // The next Changes reports the whole frame (the window lost what it showed).
  void Forget() { shown_.clear(); }
  // The last frame shown, 640 × 480 pixels row by row; empty before the first.
  const std::vector<std::uint32_t>& GetShown() const { return shown_; }

 private:
  // Adds the pieces of row y of next that differ from shown within [first, last), at least one, to
  // pieces_, copies them to shown and returns the columns from the first changed pixel to the last.
  std::pair<int, int> RowPieces(const std::uint32_t* next, std::uint32_t* shown, int y, int first, int last);

  std::vector<std::uint32_t> shown_;
  std::vector<Rect> pieces_;
  // Per desktop row, the columns the rectangles drawn cover: [first, last).
  std::vector<std::pair<int, int>> spans_;
};

// Writes part of the desktop (pixels: 640 × 480, row by row), each pixel as a scale × scale square, to out:
// desktop pixel (x, y) of part goes to out at ((x - part.left) × scale, (y - part.top) × scale). pitch is
// out's row length in pixels. Each row is enlarged once and copied for the other lines of its square.
void Enlarge(const std::uint32_t* pixels, const Rect& part, int scale, std::uint32_t* out, std::size_t pitch);

}  // namespace platform
