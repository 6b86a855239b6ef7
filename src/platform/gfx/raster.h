#pragma once
// The raster operations behind the drawing calls: lines, rectangles, round rectangles and blits into a
// Surface, each clipped to a list of rectangles (surface coordinates) and to the surface itself. A pixel
// is drawn when it lies in any rectangle of the list; the rectangles may overlap.
#include <span>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"

namespace platform {

using ClipList = std::span<const Rect>;

// How a line is stroked. A pen of width w stamps a w × w square on every point of the line; for an even
// w the square reaches one pixel further up and left of the point than down and right (offsets -w/2 to
// w/2 - 1). A dotted stroke is 1 pixel wide, 2 pixels on and 2 off from the start of each line, and its
// gaps are painted in gapColor (the opaque background mode); a dotted stroke wider than 1 is drawn solid.
struct Stroke {
  int width = 1;  // 0 counts as 1
  Color color;
  bool dotted = false;
  Color gapColor{255, 255, 255};
};

// The first and last offset of a w-wide pen's square from the point it is centred on.
constexpr int PenLow(int width) { return -(std::max(width, 1) / 2); }
constexpr int PenHigh(int width) { return PenLow(width) + std::max(width, 1) - 1; }

void PlotPixel(Surface& surface, ClipList clip, int x, int y, Color color);
void FillRect(Surface& surface, ClipList clip, const Rect& rect, Color color);

// A Bresenham line from `from` to `to`; the end point itself is not set (a zero-length line draws nothing).
void RasterLine(Surface& surface, ClipList clip, Point from, Point to, const Stroke& stroke);

// RasterLine from `from` to points[0], from there to points[1] and so on, all moved by offset, with one
// stroke: the same pixels, set in the same order, as one RasterLine call a line (a dotted pattern starts
// again with each line). When one clip rectangle holds the whole path, the clip is looked at once for all
// of its lines.
void RasterPolyline(Surface& surface, ClipList clip, Point from, std::span<const Point> points, Point offset,
                    const Stroke& stroke);
// RasterLine from ends[0] to ends[1], from ends[2] to ends[3] and so on, all moved by offset, with one
// stroke: the same pixels, set in the same order, as one RasterLine call a line.
void RasterLines(Surface& surface, ClipList clip, std::span<const Point> ends, Point offset, const Stroke& stroke);

// The outline runs along x = left, x = right - 1, y = top, y = bottom - 1 with the pen centred on those
// lines; the inside (left + 1 .. right - 2, top + 1 .. bottom - 2) is filled with *fill. A null pen draws
// no outline, a null fill leaves the inside alone.
void RasterRectangle(Surface& surface, ClipList clip, const Rect& rect, const Stroke* pen, const Color* fill);

// RasterRectangle for each of rects moved by offset, in turn, with one pen and one fill: the same pixels,
// set in the same order. A rectangle that one clip rectangle holds whole is stored without a look at the
// others.
void RasterRectangles(Surface& surface, ClipList clip, std::span<const Rect> rects, Point offset, const Stroke* pen,
                      const Color* fill);

// As RasterRectangle, with each corner rounded by a quarter of an ellipseWidth × ellipseHeight ellipse.
void RasterRoundRect(Surface& surface, ClipList clip, const Rect& rect, int ellipseWidth, int ellipseHeight,
                     const Stroke* pen, const Color* fill);

// Copies the width × height pixels at (srcX, srcY) of src to (x, y) of dst; the parts outside src are
// left alone.
void Blit(Surface& dst, ClipList clip, int x, int y, int width, int height, const Surface& src, int srcX, int srcY);

}  // namespace platform
