#include "platform/gfx/raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/gfx/pixel_fill.h"
#include "platform/gfx/store_log.h"

namespace platform {

namespace {

bool InClip(const Surface& surface, ClipList clip, int x, int y) {
  if (!surface.GetBounds().Contains(x, y)) return false;
  return std::any_of(clip.begin(), clip.end(), [&](const Rect& r) { return r.Contains(x, y); });
}

// The part of a clip list that one drawing can touch: the clip rectangles that meet the drawing's bounds,
// cut to those bounds and to the surface. A window's clip holds a rectangle for every piece its buttons
// and the windows above leave, but a line or a text run meets one or two of them; testing every pixel
// against only those is what keeps the drawing calls cheap. Drawing through the local list sets exactly
// the pixels the whole list would.
class LocalClip {
 public:
  LocalClip(const Surface& surface, ClipList clip, const Rect& bounds) {
    const Rect area = bounds.Intersect(surface.GetBounds());
    if (area.Empty()) return;
    // The clip rectangle that held the last drawing most often holds this one too (a screen draws its
    // marks or ticks one after another): tried first, it saves the walk through the list.
    static thread_local std::size_t lastHolder = 0;
    if (lastHolder < clip.size() && Holds(clip[lastHolder], area)) {
      Hold(area, bounds);
      return;
    }
    for (std::size_t i = 0; i < clip.size(); ++i) {
      const Rect& c = clip[i];
      if (Holds(c, area)) {
        lastHolder = i;
        Hold(area, bounds);
        return;
      }
      const Rect part = c.Intersect(area);
      if (part.Empty()) continue;
      if (count_ == kCapacity) {
        // More pieces than the buffer holds: the whole list is still right, only slower.
        overflow_ = clip;
        return;
      }
      rects_[count_++] = part;
      whole_ = whole_ || part == bounds;
    }
  }
  LocalClip(const LocalClip&) = delete;
  LocalClip& operator=(const LocalClip&) = delete;

  // Whether c holds all of area.
  static bool Holds(const Rect& c, const Rect& area) {
    return c.left <= area.left && c.top <= area.top && c.right >= area.right && c.bottom >= area.bottom;
  }
  // One rectangle holds all the drawing can touch: the others add nothing, and need no look.
  void Hold(const Rect& area, const Rect& bounds) {
    rects_[0] = area;
    count_ = 1;
    overflow_ = {};
    whole_ = area == bounds;
  }

  ClipList List() const { return overflow_.empty() ? ClipList(rects_, count_) : overflow_; }
  bool Empty() const { return count_ == 0; }
  // True when one rectangle holds the whole of the drawing's bounds, which lie on the surface: no pixel
  // needs a test.
  bool Whole() const { return whole_ && overflow_.empty(); }

 private:
  static constexpr std::size_t kCapacity = 32;
  // Left uninitialised: only the first count_ entries are ever read, and clearing all of them would cost
  // more than many a drawing call does.
  union {
    Rect rects_[kCapacity];
  };
  std::size_t count_ = 0;
  ClipList overflow_;
  bool whole_ = false;
};

// One point of a stroke: the pen's square, or a single pixel of a dotted pen in its dot or gap colour,
// through a local clip that holds every pixel the stroke stamps.
class Stamper {
 public:
  Stamper(Surface& surface, const LocalClip& clip, const Stroke& stroke)
      : surface_(surface),
        stroke_(stroke),
        width_(std::max(stroke.width, 1)),
        dotted_(stroke.dotted && width_ == 1),
        clip_(clip.List()),
        none_(clip.Empty()),
        whole_(clip.Whole()),
        log_(StoreLog::For(surface)),
        pixels_(whole_ ? surface.Data() : nullptr),
        stride_(surface.GetWidth()) {}

  // index counts the points from the start of the stroke and picks dot or gap.
  void Stamp(int x, int y, int index) {
    if (none_) return;
    if (width_ == 1) {
      const Color color = dotted_ && index % 4 >= 2 ? stroke_.gapColor : stroke_.color;
      if (whole_) {
        // Nothing to clip: the pixel stored straight (the pixels were settled when the stamper was made).
        std::uint32_t* const pixel = pixels_ + std::ptrdiff_t(y) * stride_ + x;
        *pixel = color.Packed();
        if (log_) log_->Note(pixel, 1, color.Packed());
      } else {
        PlotPixel(surface_, clip_, x, y, color);
      }
      return;
    }
    const Rect square{x + PenLow(width_), y + PenLow(width_), x + PenHigh(width_) + 1, y + PenHigh(width_) + 1};
    if (whole_) {
      // The pen's square row by row, straight into the pixels.
      const std::uint32_t ink = stroke_.color.Packed();
      std::uint32_t* row = pixels_ + std::ptrdiff_t(square.top) * stride_;
      for (int py = square.top; py < square.bottom; ++py, row += stride_) {
        for (int px = square.left; px < square.right; ++px) row[px] = ink;
        if (log_) log_->Note(row + square.left, std::size_t(width_), ink);
      }
    } else {
      FillRect(surface_, clip_, square, stroke_.color);
    }
  }
  // A run of solid stamps along one row or column, as the one rectangle they cover together.
  void Band(const Rect& covered) { FillRect(surface_, clip_, covered, stroke_.color); }
  bool Dotted() const { return dotted_; }
  int GetWidth() const { return width_; }

 private:
  Surface& surface_;
  const Stroke& stroke_;
  int width_;
  bool dotted_;
  ClipList clip_;
  bool none_;
  bool whole_;
  StoreLog* log_;
  std::uint32_t* pixels_;  // when whole_
  std::ptrdiff_t stride_;
};

// The pixels a w-wide pen covers when it stamps every point of box (inclusive corners).
[[gnu::always_inline]] inline Rect PenBounds(int minX, int minY, int maxX, int maxY, int width) {
  return {minX + PenLow(width), minY + PenLow(width), maxX + PenHigh(width) + 1, maxY + PenHigh(width) + 1};
}

// Point k of a dotted line along a row, at x = fromX + k * step for k = 0..count - 1: a dot where k % 4 is
// 0 or 1, a gap where it is 2 or 3. Written from left to right four pixels at a time, which the compiler
// turns into whole-vector stores.
template <class Log>
void DottedRow(std::uint32_t* row, int fromX, int step, int count, std::uint32_t dot, std::uint32_t gap, Log log) {
  if (count <= 0) return;
  const int left = step > 0 ? fromX : fromX - (count - 1);
  log.Note(row + left, std::size_t(count), dot);
  // The colour of the pixel j places right of the leftmost one repeats with j % 4.
  std::uint32_t pattern[4];
  for (int j = 0; j < 4; ++j) {
    const int k = step > 0 ? j : ((count - 1 - j) % 4 + 4) % 4;
    pattern[j] = k % 4 < 2 ? dot : gap;
  }
  std::uint32_t* p = row + left;
  int j = 0;
  for (; j + 4 <= count; j += 4) {
    p[j] = pattern[0];
    p[j + 1] = pattern[1];
    p[j + 2] = pattern[2];
    p[j + 3] = pattern[3];
  }
  for (; j < count; ++j) p[j] = pattern[j % 4];
}

// Pixels first .. last - 1 of a row set to packed; a short run as plain stores, a long one a vector at a
// time.
// Always inlined: most runs are a few pixels of a row down a column, where a call for each row would cost
// as much as its stores.
template <class Log>
[[gnu::always_inline]] inline void SetRun(std::uint32_t* row, int first, int last, std::uint32_t packed, Log log) {
  if (last > first) log.Note(row + first, std::size_t(last - first), packed);
  if (last - first < 16) {
    for (int x = first; x < last; ++x) row[x] = packed;
    return;
  }
  FillPixels(row + first, std::size_t(last - first), packed);
}

// A w × w pen's square from its top-left pixel, row by row, with w known when compiled so that each row
// is a few plain stores.
template <int W, class Log>
[[gnu::always_inline]] inline void StoreSquare(std::uint32_t* corner, std::ptrdiff_t stride, std::uint32_t ink,
                                               Log log) {
  for (int k = 0; k < W; ++k, corner += stride) {
    for (int j = 0; j < W; ++j) corner[j] = ink;
    log.Note(corner, W, ink);
  }
}

// A rectangle with a solid outline, or none, and nothing to clip (bounds are the pen's bounds of r, on the
// surface and inside the clip): each row written once, in the outline's colour where a side's band covers
// it and in the fill's inside. The pixels are those of the fill followed by the four bands.
template <class Log>
[[gnu::always_inline]] inline void UnclippedRectangle(Surface& surface, const Rect& r, const Rect& bounds,
                                                      const Stroke* pen, const Color* fill, Log log) {
  // The stride in a local: the pixel stores might alias the surface's width, which would otherwise be
  // read again after each of them.
  const std::ptrdiff_t stride = surface.GetWidth();
  std::uint32_t* row = surface.Data() + std::ptrdiff_t(bounds.top) * stride;
  const int x0 = r.left, x1 = r.right - 1, y0 = r.top, y1 = r.bottom - 1;
  const std::uint32_t inside = fill ? fill->Packed() : 0;
  if (!pen) {
    if (!fill) return;
    row += stride;  // bounds start at the outline's row, which a null pen leaves alone
    for (int y = y0 + 1; y < y1; ++y, row += stride) SetRun(row, x0 + 1, x1, inside, log);
    return;
  }
  const int lo = PenLow(pen->width), hi = PenHigh(pen->width) + 1;
  const std::uint32_t ink = pen->color.Packed();
  if (x1 + lo <= x0 + hi) {
    // The left and right bands meet (a mark a pixel or two wide): every row is ink from side to side,
    // and nothing of the inside is left to fill.
    if (x1 + hi - (x0 + lo) == 1) {
      std::uint32_t* const end = row + stride * bounds.GetHeight();
      for (std::uint32_t* pixel = row + x0 + lo; pixel < end; pixel += stride) {
        *pixel = ink;
        log.Note(pixel, 1, ink);
      }
      return;
    }
    for (int y = bounds.top; y < bounds.bottom; ++y, row += stride) SetRun(row, x0 + lo, x1 + hi, ink, log);
    return;
  }
  // The inside columns no side's band covers.
  const int innerLeft = std::max(x0 + 1, x0 + hi), innerRight = std::min(x1, x1 + lo);
  for (int y = bounds.top; y < bounds.bottom; ++y, row += stride) {
    if (y < y0 + hi || y >= y1 + lo) {
      SetRun(row, x0 + lo, x1 + hi, ink, log);  // a row of the top or the bottom band
      continue;
    }
    SetRun(row, x0 + lo, x0 + hi, ink, log);
    if (fill && y > y0 && y < y1) SetRun(row, innerLeft, innerRight, inside, log);
    SetRun(row, x1 + lo, x1 + hi, ink, log);
  }
}

[[gnu::always_inline]] inline Rect Normalized(const Rect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

// The points of a line from one end up to the point before the other, one step at a time (Bresenham).
struct LineWalk {
  LineWalk(Point from, Point to)
      : dx(std::abs(to.x - from.x)),
        sx(from.x < to.x ? 1 : -1),
        dy(-std::abs(to.y - from.y)),
        sy(from.y < to.y ? 1 : -1),
        err(dx + dy),
        x(from.x),
        y(from.y),
        end(to) {}
  bool More() const { return x != end.x || y != end.y; }
  void Step() {
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }

  const int dx, sx, dy, sy;
  int err;
  int x, y;
  const Point end;
};

// A solid line along a row or a column: its stamps cover one rectangle, from the start point up to the
// point before the end.
void StraightSolidLine(Surface& surface, const LocalClip& local, Stamper& stamper, Point from, Point to,
                       const Stroke& stroke, int width) {
  const int lastX = from.x == to.x ? from.x : to.x + (from.x < to.x ? -1 : 1);
  const int lastY = from.y == to.y ? from.y : to.y + (from.y < to.y ? -1 : 1);
  const Rect band = PenBounds(std::min(from.x, lastX), std::min(from.y, lastY), std::max(from.x, lastX),
                              std::max(from.y, lastY), width);
  if (local.Whole()) {
    // Nothing to clip: the band's rows written straight into the pixels.
    const std::uint32_t ink = stroke.color.Packed();
    std::uint32_t* row = surface.Data() + std::ptrdiff_t(band.top) * surface.GetWidth();
    const std::ptrdiff_t stride = surface.GetWidth();
    WithStoreLog(surface, [&](auto log) {
      if (band.GetWidth() == 1) {
        // A column one pixel wide (ticks, bars, the strokes of the big digits): one store a row.
        for (std::uint32_t* pixel = row + band.left; pixel < row + stride * band.GetHeight(); pixel += stride) {
          *pixel = ink;
          log.Note(pixel, 1, ink);
        }
        return;
      }
      for (int y = band.top; y < band.bottom; ++y, row += stride) SetRun(row, band.left, band.right, ink, log);
    });
    return;
  }
  stamper.Band(band);
}

// A dotted line along a row or a column with nothing to clip (the guides of the charts): the pattern
// written straight into the pixels, point k of the line at from + k steps.
void StraightDottedLine(Surface& surface, Point from, Point to, const Stroke& stroke) {
  const int count = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  const std::uint32_t dot = stroke.color.Packed(), gap = stroke.gapColor.Packed();
  WithStoreLog(surface, [&](auto log) {
    if (from.y == to.y) {
      DottedRow(surface.Data() + std::ptrdiff_t(from.y) * surface.GetWidth(), from.x, from.x < to.x ? 1 : -1, count,
                dot, gap, log);
      return;
    }
    const std::ptrdiff_t step = (from.y < to.y ? 1 : -1) * std::ptrdiff_t(surface.GetWidth());
    std::uint32_t* pixel = surface.Data() + std::ptrdiff_t(from.y) * surface.GetWidth() + from.x;
    for (int k = 0; k < count; ++k, pixel += step) {
      *pixel = k % 4 < 2 ? dot : gap;
      log.Note(pixel, 1, *pixel);
    }
  });
}

// A slanting solid line with nothing to clip (the graphs' polylines): each point's pixel, or its pen's
// square row by row, stored straight into the pixels, with the same walk as the stamps take.
void SlantingSolidLine(Surface& surface, Point from, Point to, const Stroke& stroke, int width) {
  LineWalk walk(from, to);
  const std::uint32_t ink = stroke.color.Packed();
  std::uint32_t* const pixels = surface.Data();
  const std::ptrdiff_t stride = surface.GetWidth();
  const int lo = PenLow(width);
  WithStoreLog(surface, [&](auto log) {
    for (; walk.More(); walk.Step()) {
      const int x = walk.x, y = walk.y;
      if (width == 1) {
        std::uint32_t* const pixel = pixels + std::ptrdiff_t(y) * stride + x;
        *pixel = ink;
        log.Note(pixel, 1, ink);
      } else {
        std::uint32_t* const corner = pixels + std::ptrdiff_t(y + lo) * stride + (x + lo);
        switch (width) {
          case 2:
            StoreSquare<2>(corner, stride, ink, log);
            break;
          case 3:
            StoreSquare<3>(corner, stride, ink, log);
            break;
          case 4:
            StoreSquare<4>(corner, stride, ink, log);
            break;
          default:
            for (int k = 0; k < width; ++k) SetRun(corner + k * stride, 0, width, ink, log);
        }
      }
    }
  });
}

// RasterLine for lines 0 .. count - 1 in turn, all moved by offset; lineAt(i) gives line i's two ends.
// When one clip rectangle holds every line, the clip is looked at once for all of them and each line is
// stored straight.
template <class LineAt>
void RasterLineList(Surface& surface, ClipList clip, std::size_t count, Point offset, const Stroke& stroke,
                    LineAt lineAt) {
  if (count == 0) return;
  const auto moved = [&](std::size_t i) {
    const auto [from, to] = lineAt(i);
    return std::pair{Point{from.x + offset.x, from.y + offset.y}, Point{to.x + offset.x, to.y + offset.y}};
  };
  const int width = std::max(stroke.width, 1);
  const Point first = moved(0).first;
  int minX = first.x, minY = first.y, maxX = first.x, maxY = first.y;
  for (std::size_t i = 0; i < count; ++i) {
    const auto [from, to] = moved(i);
    minX = std::min({minX, from.x, to.x});
    maxX = std::max({maxX, from.x, to.x});
    minY = std::min({minY, from.y, to.y});
    maxY = std::max({maxY, from.y, to.y});
  }
  const LocalClip local(surface, clip, PenBounds(minX, minY, maxX, maxY, width));
  if (local.Empty()) return;
  // A dotted pen, or lines that some clip rectangle cuts, go one by one the general way.
  if ((stroke.dotted && width == 1) || !local.Whole()) {
    for (std::size_t i = 0; i < count; ++i) {
      const auto [from, to] = moved(i);
      RasterLine(surface, clip, from, to, stroke);
    }
    return;
  }
  Stamper stamper(surface, local, stroke);
  for (std::size_t i = 0; i < count; ++i) {
    const auto [from, to] = moved(i);
    if (from == to) continue;
    if (from.x == to.x || from.y == to.y)
      StraightSolidLine(surface, local, stamper, from, to, stroke, width);
    else
      SlantingSolidLine(surface, from, to, stroke, width);
  }
}

}  // namespace

void PlotPixel(Surface& surface, ClipList clip, int x, int y, Color color) {
  if (!InClip(surface, clip, x, y)) return;
  surface.Set(x, y, color);
  if (StoreLog* log = StoreLog::For(surface))
    log->Note(surface.Data() + std::ptrdiff_t(y) * surface.GetWidth() + x, 1, color.Packed());
}

void FillRect(Surface& surface, ClipList clip, const Rect& rect, Color color) {
  if (rect.Empty()) return;
  for (const Rect& c : clip) {
    const Rect part = rect.Intersect(c);
    if (!part.Empty()) surface.Fill(part, color);  // Surface::fill clips to the surface
  }
}

void RasterLine(Surface& surface, ClipList clip, Point from, Point to, const Stroke& stroke) {
  if (from == to) return;
  const int width = std::max(stroke.width, 1);
  // Every point stamped lies in the box of the two end points; the end point itself is not stamped, but
  // it stays in the box, which only costs a clip rectangle that may end up unused.
  const LocalClip local(
      surface, clip,
      PenBounds(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y), width));
  if (local.Empty()) return;
  Stamper stamper(surface, local, stroke);
  if (!stamper.Dotted() && (from.x == to.x || from.y == to.y)) {
    StraightSolidLine(surface, local, stamper, from, to, stroke, width);
    return;
  }
  if (stamper.Dotted() && local.Whole() && (from.x == to.x || from.y == to.y)) {
    StraightDottedLine(surface, from, to, stroke);
    return;
  }
  if (!stamper.Dotted() && local.Whole()) {
    SlantingSolidLine(surface, from, to, stroke, width);
    return;
  }
  LineWalk walk(from, to);
  for (int index = 0; walk.More(); walk.Step(), ++index) stamper.Stamp(walk.x, walk.y, index);
}

void RasterPolyline(Surface& surface, ClipList clip, Point from, std::span<const Point> points, Point offset,
                    const Stroke& stroke) {
  RasterLineList(surface, clip, points.size(), offset, stroke, [&](std::size_t i) {
    return std::pair{i == 0 ? from : points[i - 1], points[i]};
  });
}

void RasterLines(Surface& surface, ClipList clip, std::span<const Point> ends, Point offset, const Stroke& stroke) {
  RasterLineList(surface, clip, ends.size() / 2, offset, stroke, [&](std::size_t i) {
    return std::pair{ends[2 * i], ends[2 * i + 1]};
  });
}

void RasterRectangle(Surface& surface, ClipList clip, const Rect& rect, const Stroke* pen, const Color* fill) {
  const Rect r = Normalized(rect);
  if (r.Empty()) return;
  // With a fill, every pixel of the rectangle is set (the outline's too, when there is one) and none is
  // read, so a fill put off on the surface need not be done there first.
  if (fill) surface.CoverPending(pen ? r : Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, clip);
  const int width = pen ? std::max(pen->width, 1) : 1;
  const Rect bounds = PenBounds(r.left, r.top, r.right - 1, r.bottom - 1, width);
  const LocalClip local(surface, clip, bounds);
  if (local.Empty()) return;
  if (local.Whole() && !(pen && pen->dotted && width == 1)) {
    WithStoreLog(surface, [&](auto log) { UnclippedRectangle(surface, r, bounds, pen, fill, log); });
    return;
  }
  clip = local.List();
  if (fill) FillRect(surface, clip, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, *fill);
  if (!pen) return;

  Stamper stamper(surface, local, *pen);
  const int x0 = r.left, x1 = r.right - 1, y0 = r.top, y1 = r.bottom - 1;
  if (!stamper.Dotted()) {
    // The four sides as bands the width of the pen, centred on the outline.
    const int lo = PenLow(stamper.GetWidth()), hi = PenHigh(stamper.GetWidth()) + 1;
    FillRect(surface, clip, {x0 + lo, y0 + lo, x1 + hi, y0 + hi}, pen->color);
    FillRect(surface, clip, {x0 + lo, y1 + lo, x1 + hi, y1 + hi}, pen->color);
    FillRect(surface, clip, {x0 + lo, y0 + lo, x0 + hi, y1 + hi}, pen->color);
    FillRect(surface, clip, {x1 + lo, y0 + lo, x1 + hi, y1 + hi}, pen->color);
    return;
  }
  // A dotted outline walks the perimeter clockwise from the top-left corner, every pixel once, so the
  // pattern runs on around the corners.
  int index = 0;
  for (int x = x0; x <= x1; ++x) stamper.Stamp(x, y0, index++);
  for (int y = y0 + 1; y <= y1; ++y) stamper.Stamp(x1, y, index++);
  if (y1 > y0)
    for (int x = x1 - 1; x >= x0; --x) stamper.Stamp(x, y1, index++);
  if (x1 > x0)
    for (int y = y1 - 1; y > y0; --y) stamper.Stamp(x0, y, index++);
}

void RasterRectangles(Surface& surface, ClipList clip, std::span<const Rect> rects, Point offset, const Stroke* pen,
                      const Color* fill) {
  // A dotted outline walks its perimeter pixel by pixel: each one goes the general way.
  if (pen && pen->dotted && std::max(pen->width, 1) == 1) {
    for (const Rect& r : rects) RasterRectangle(surface, clip, r.Offset(offset.x, offset.y), pen, fill);
    return;
  }
  const int width = pen ? std::max(pen->width, 1) : 1;
  const Rect area = surface.GetBounds();
  // The clip rectangle that held the last rectangle: the next one of a run of marks mostly lies in it too.
  Rect holder{};
  WithStoreLog(surface, [&](auto log) {
    for (const Rect& rect : rects) {
      const Rect r = Normalized(rect.Offset(offset.x, offset.y));
      if (r.Empty()) continue;
      const Rect bounds = PenBounds(r.left, r.top, r.right - 1, r.bottom - 1, width);
      bool held = LocalClip::Holds(holder, bounds) && LocalClip::Holds(area, bounds);
      if (!held && LocalClip::Holds(area, bounds)) {
        for (const Rect& c : clip) {
          if (LocalClip::Holds(c, bounds)) {
            holder = c;
            held = true;
            break;
          }
        }
      }
      if (!held) {
        RasterRectangle(surface, clip, r, pen, fill);
        continue;
      }
      if (fill && surface.FillPending())
        surface.CoverPending(pen ? r : Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, clip);
      UnclippedRectangle(surface, r, bounds, pen, fill, log);
    }
  });
}

void RasterRoundRect(Surface& surface, ClipList clip, const Rect& rect, int ellipseWidth, int ellipseHeight,
                     const Stroke* pen, const Color* fill) {
  const Rect r = Normalized(rect);
  if (r.Empty()) return;
  const int ew = std::min(std::abs(ellipseWidth), r.GetWidth());
  const int eh = std::min(std::abs(ellipseHeight), r.GetHeight());
  if (ew < 2 || eh < 2) {
    RasterRectangle(surface, clip, r, pen, fill);
    return;
  }
  const int width = pen ? std::max(pen->width, 1) : 1;
  const Rect bounds = PenBounds(r.left, r.top, r.right - 1, r.bottom - 1, width);
  const LocalClip local(surface, clip, bounds);
  if (local.Empty()) return;
  clip = local.List();

  // The shape on pixel centres: each corner is a quarter of the ellipse through ew × eh pixel centres.
  // span[i] holds the first and last pixel of row r.top + i - 1 (rows above and below are empty).
  const double a = (ew - 1) / 2.0, b = (eh - 1) / 2.0;
  const double leftCentre = r.left + a;
  const double topCentre = r.top + b, bottomCentre = (r.bottom - 1) - b;
  struct Span {
    int first = 1, last = 0;  // empty
  };
  std::vector<Span> spans(std::size_t(r.GetHeight()) + 2);
  for (int y = r.top; y < r.bottom; ++y) {
    double dy = y < topCentre ? topCentre - y : y > bottomCentre ? y - bottomCentre : 0.0;
    double half = dy > 0 ? a * std::sqrt(std::max(0.0, 1.0 - (dy / b) * (dy / b))) : a;
    // The right end mirrors the left one, so the shape stays symmetric whatever the rounding.
    const int first = int(std::floor(leftCentre - half + 0.5));
    spans[std::size_t(y - r.top + 1)] = {first, r.left + r.right - 1 - first};
  }
  auto span = [&](int y) { return spans[std::size_t(y - r.top + 1)]; };
  auto inside = [&](int x, int y) {
    Span s = span(y);
    return x >= s.first && x <= s.last;
  };

  // The outline is every pixel of the shape with a side neighbour outside it; the fill is the rest: the
  // run of a row between its outline pixels.
  const bool thin = pen && std::max(pen->width, 1) == 1;
  if (local.Whole() && (!pen || (thin && !pen->dotted))) {
    // Nothing to clip, and a pen's pixels (if any) apart from the fill's: each row written straight, its
    // outline pixels and its inside run in one pass.
    const std::ptrdiff_t stride = surface.GetWidth();
    std::uint32_t* row = surface.Data() + std::ptrdiff_t(r.top) * stride;
    const std::uint32_t ink = pen ? pen->color.Packed() : 0, inside = fill ? fill->Packed() : 0;
    WithStoreLog(surface, [&](auto log) {
      for (int y = r.top; y < r.bottom; ++y, row += stride) {
        const Span s = span(y), above = span(y - 1), below = span(y + 1);
        const int innerFirst = std::max({s.first + 1, above.first, below.first});
        const int innerLast = std::min({s.last - 1, above.last, below.last});
        if (fill && innerFirst <= innerLast) SetRun(row, innerFirst, innerLast + 1, inside, log);
        if (!pen) continue;
        for (int x = s.first; x <= s.last; ++x) {
          if (x == innerFirst && innerFirst <= innerLast) {
            x = innerLast;
            continue;
          }
          row[x] = ink;
          log.Note(row + x, 1, ink);
        }
      }
    });
    return;
  }
  struct Edge {
    int x, y;
  };
  std::vector<Edge> outline;
  for (int y = r.top; y < r.bottom; ++y) {
    Span s = span(y), above = span(y - 1), below = span(y + 1);
    int innerFirst = std::max({s.first + 1, above.first, below.first});
    int innerLast = std::min({s.last - 1, above.last, below.last});
    if (fill && innerFirst <= innerLast) FillRect(surface, clip, {innerFirst, y, innerLast + 1, y + 1}, *fill);
    for (int x = s.first; x <= s.last; ++x) {
      if (x == innerFirst && innerFirst <= innerLast) {
        x = innerLast;  // the inner run has no outline pixel
        continue;
      }
      if (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1)) outline.push_back({x, y});
    }
  }
  if (!pen) return;

  Stamper stamper(surface, local, *pen);
  if (stamper.Dotted()) {
    // The shape is convex, so its outline in order of angle around the centre is its perimeter walk.
    const double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
    std::stable_sort(outline.begin(), outline.end(), [&](const Edge& p, const Edge& q) {
      return std::atan2(p.y - cy, p.x - cx) < std::atan2(q.y - cy, q.x - cx);
    });
  }
  int index = 0;
  for (const Edge& e : outline) stamper.Stamp(e.x, e.y, index++);
}

void Blit(Surface& dst, ClipList clip, int x, int y, int width, int height, const Surface& src, int srcX, int srcY) {
  if (width <= 0 || height <= 0) return;
  // Copying within one surface goes through a copy, so overlapping areas come out as they were.
  Surface copy;
  const Surface* from = &src;
  if (&src == &dst) {
    copy = src;
    from = &copy;
  }
  const int dx = x - srcX, dy = y - srcY;
  const Rect area =
      Rect{x, y, x + width, y + height}.Intersect(dst.GetBounds()).Intersect(from->GetBounds().Offset(dx, dy));
  StoreLog* const log = StoreLog::For(dst);
  for (const Rect& c : clip) {
    const Rect part = area.Intersect(c);
    if (part.Empty()) continue;
    for (int row = part.top; row < part.bottom; ++row) {
      const std::uint32_t* s = from->Data() + std::size_t(row - dy) * std::size_t(from->GetWidth()) + (part.left - dx);
      std::uint32_t* const d = dst.Data() + std::size_t(row) * std::size_t(dst.GetWidth()) + part.left;
      std::copy(s, s + part.GetWidth(), d);
      if (log) log->Note(d, std::size_t(part.GetWidth()), *s);
    }
  }
}

}  // namespace platform
