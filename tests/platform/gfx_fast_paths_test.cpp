// The fast paths of the rasterizer (whole-row fills, straight lines and rectangles written row by row when
// nothing needs clipping, straight dotted lines written four pixels at a time, glyphs drawn by their set
// bits) set exactly the pixels the pixel-by-pixel paths set.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/raster.h"
#include "platform/gfx_pixels.h"

namespace {

using namespace platform;
using namespace gfx_test;

// The whole surface as one clip rectangle takes the fast paths; the same area as one rectangle a pixel
// takes the pixel-by-pixel ones.
const std::vector<Rect> kWhole{{0, 0, 48, 9}};
std::vector<Rect> EveryPixel() {
  std::vector<Rect> pixels;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 48; ++x) pixels.push_back({x, y, x + 1, y + 1});
  return pixels;
}

// A line drawn with the whole surface as its clip and with one clip rectangle a pixel sets the same pixels.
void ExpectLineAsPixelByPixel(const std::vector<Rect>& pixels, Point from, Point to, int width, bool dotted) {
  Surface fast(48, 9, kPaper), slow(48, 9, kPaper);
  const Stroke stroke{width, kInk, dotted, kGap};
  RasterLine(fast, kWhole, from, to, stroke);
  RasterLine(slow, pixels, from, to, stroke);
  EXPECT_EQ(Picture(fast), Picture(slow)) << "width " << width << (dotted ? " dotted " : " solid ") << from.x << ","
                                          << from.y << " to " << to.x << "," << to.y;
}

TEST(RasterFastPaths, StraightLinesMatchThePixelByPixelStroke) {
  const std::vector<Rect> pixels = EveryPixel();
  // Wide pens too: their bands are written row by row when nothing needs clipping.
  for (int width : {1, 2, 3, 5})
    for (bool dotted : {true, false})
      for (int length = 1; length <= 40; ++length)
        for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const Point from{dx < 0 ? 44 : 3, dy < 0 ? 8 : 0};
          const Point to{from.x + dx * length, from.y + dy * std::min(length, 8)};
          ExpectLineAsPixelByPixel(pixels, from, to, width, dotted);
        }
}

TEST(RasterFastPaths, SlantingLinesMatchThePixelByPixelStroke) {
  const std::vector<Rect> pixels = EveryPixel();
  // Steep and shallow, in every direction, with pens whose points are stored straight or stamped (the
  // lines near the edges stamp squares that leave the surface, which takes the clipped path).
  const std::vector<std::pair<Point, Point>> lines{{{3, 1}, {44, 7}},  {{44, 7}, {3, 1}},  {{20, 0}, {23, 8}},
                                                   {{23, 8}, {20, 0}}, {{5, 8}, {40, 2}},  {{40, 2}, {5, 8}},
                                                   {{10, 2}, {15, 7}}, {{15, 2}, {10, 7}}, {{30, 4}, {31, 5}}};
  for (int width : {1, 2, 3, 4, 5})
    for (bool dotted : {true, false})
      for (const auto& [from, to] : lines) ExpectLineAsPixelByPixel(pixels, from, to, width, dotted);
}

TEST(RasterFastPaths, RoundRectanglesMatchThePixelByPixelOutlineAndFill) {
  const std::vector<Rect> pixels = EveryPixel();
  const std::vector<Rect> rects{{3, 1, 40, 8}, {10, 0, 20, 9}, {30, 2, 46, 7}, {2, 1, 9, 8}};
  const Stroke solid{1, kInk, false, kGap}, wide{2, kInk, false, kGap}, dotted{1, kInk, true, kGap};
  for (const Rect& r : rects)
    for (const Stroke* pen : {static_cast<const Stroke*>(nullptr), &solid, &wide, &dotted})
      for (const Color* fill : {static_cast<const Color*>(nullptr), &kFill})
        for (int ellipse : {4, 6, 9}) {
          Surface fast(48, 9, kPaper), slow(48, 9, kPaper);
          RasterRoundRect(fast, kWhole, r, ellipse, ellipse, pen, fill);
          RasterRoundRect(slow, pixels, r, ellipse, ellipse, pen, fill);
          EXPECT_EQ(Picture(fast), Picture(slow)) << r.left << "," << r.top << "," << r.right << "," << r.bottom
                                                  << " ellipse " << ellipse << (fill ? " filled" : "");
        }
}

TEST(RasterFastPaths, RectanglesMatchThePixelByPixelOutlineAndFill) {
  const std::vector<Rect> pixels = EveryPixel();
  // From a single pixel and a one-pixel column (the marks of the patterns picture) to panels whose
  // outline bands meet in the middle, with right and bottom given before left and top as well.
  const std::vector<Rect> rects{{20, 2, 21, 3}, {20, 1, 21, 7}, {10, 2, 12, 4}, {5, 1, 8, 8},
                                {3, 2, 40, 7},  {30, 6, 14, 1}, {22, 4, 27, 5}, {2, 0, 46, 9}};
  const std::vector<std::optional<Stroke>> pens{std::nullopt,
                                                Stroke{1, kInk, false, kGap},
                                                Stroke{2, kInk, false, kGap},
                                                Stroke{3, kInk, false, kGap},
                                                Stroke{5, kInk, false, kGap},
                                                Stroke{1, kInk, true, kGap}};
  for (const Rect& r : rects)
    for (const auto& pen : pens)
      for (bool filled : {true, false}) {
        Surface fast(48, 9, kPaper), slow(48, 9, kPaper);
        const Color* fill = filled ? &kFill : nullptr;
        RasterRectangle(fast, kWhole, r, pen ? &*pen : nullptr, fill);
        RasterRectangle(slow, pixels, r, pen ? &*pen : nullptr, fill);
        EXPECT_EQ(Picture(fast), Picture(slow))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom << " pen "
            << (pen ? std::to_string(pen->width) + (pen->dotted ? " dotted" : "") : "null")
            << (filled ? " filled" : " hollow");
      }
}

TEST(RasterFastPaths, ManyRectanglesInOneCallMatchOneCallEach) {
  // Marks that overlap (so that their order shows), one across the split below, one leaving the surface,
  // an empty one and one given right to left.
  const std::vector<Rect> rects{{20, 1, 21, 7}, {21, 1, 22, 7}, {20, 4, 23, 9}, {5, 1, 8, 8}, {22, 2, 27, 5},
                                {44, 3, 50, 6}, {9, 4, 9, 6},   {14, 6, 10, 1}, {3, 0, 6, 2}};
  const std::vector<std::vector<Rect>> clips{kWhole, {{0, 0, 23, 9}, {23, 0, 48, 9}}, {{2, 1, 40, 8}}, EveryPixel()};
  const std::vector<std::optional<Stroke>> pens{std::nullopt, Stroke{1, kInk, false, kGap},
                                                Stroke{2, kInk, false, kGap}, Stroke{1, kInk, true, kGap}};
  for (std::size_t c = 0; c < clips.size(); ++c)
    for (const auto& pen : pens)
      for (bool filled : {true, false})
        for (bool erased : {true, false})
          for (const Point offset : {Point{0, 0}, Point{3, -1}}) {
            // An erase put off on the surface, as before a paint: the marks must find it done around them.
            Surface batch(48, 9, kPaper), single(48, 9, kPaper);
            if (erased) {
              batch.DeferFill(clips[c], kGap);
              single.DeferFill(clips[c], kGap);
            }
            const Color* fill = filled ? &kFill : nullptr;
            RasterRectangles(batch, clips[c], rects, offset, pen ? &*pen : nullptr, fill);
            for (const Rect& r : rects)
              RasterRectangle(single, clips[c], r.Offset(offset.x, offset.y), pen ? &*pen : nullptr, fill);
            EXPECT_EQ(Picture(batch), Picture(single))
                << "clip " << c << " pen "
                << (pen ? std::to_string(pen->width) + (pen->dotted ? " dotted" : "") : "null")
                << (filled ? " filled" : " hollow") << (erased ? " over a pending erase" : "") << " moved by "
                << offset.x << "," << offset.y;
          }
}

// The clips the many-line calls are drawn through: the whole surface, two halves, a rectangle inside it,
// a rectangle a pixel, and two rectangles that leave a corner out.
std::vector<std::vector<Rect>> LineListClips() {
  return {kWhole, {{0, 0, 23, 9}, {23, 0, 48, 9}}, {{2, 1, 40, 8}}, EveryPixel(), {{0, 0, 48, 4}, {10, 4, 30, 9}}};
}

TEST(RasterFastPaths, APathInOneCallMatchesOneLineCallEach) {
  // A graph's path: one-step falls and rises, a steep climb, a level run, a drop down a column, a point
  // given twice (a zero-length line) and lines that cross back over the ones before, so that their order
  // shows; the second path runs off the bottom and the right of the surface.
  const std::vector<Point> graph{{4, 5}, {5, 6}, {6, 1}, {7, 2}, {15, 2}, {15, 7}, {15, 7}, {9, 3}, {30, 6}, {31, 1}};
  const std::vector<Point> leaving{{12, 6}, {20, 8}, {26, 12}, {40, 3}, {52, 4}};
  const std::vector<std::vector<Rect>> clips = LineListClips();
  const Point start{3, 4};
  for (const auto& points : {graph, leaving})
    for (std::size_t c = 0; c < clips.size(); ++c)
      for (int width : {1, 2, 3, 4, 5})
        for (bool dotted : {false, true})
          for (const Point offset : {Point{0, 0}, Point{2, -1}}) {
            const Stroke stroke{width, kInk, dotted, kGap};
            Surface path(48, 9, kPaper), single(48, 9, kPaper);
            RasterPolyline(path, clips[c], start, points, offset, stroke);
            Point from{start.x + offset.x, start.y + offset.y};
            for (const Point& p : points) {
              const Point to{p.x + offset.x, p.y + offset.y};
              RasterLine(single, clips[c], from, to, stroke);
              from = to;
            }
            EXPECT_EQ(Picture(path), Picture(single))
                << (points.size() == graph.size() ? "graph" : "leaving") << " clip " << c << " width " << width
                << (dotted ? " dotted" : " solid") << " moved by " << offset.x << "," << offset.y;
          }
  // Nothing to draw: the surface is left as it was.
  Surface untouched(48, 9, kPaper);
  RasterPolyline(untouched, kWhole, start, {}, {0, 0}, Stroke{3, kInk, false, kGap});
  EXPECT_EQ(Picture(untouched), Picture(Surface(48, 9, kPaper)));
}

TEST(RasterFastPaths, SeparateLinesInOneCallMatchOneLineCallEach) {
  // A digit's columns side by side, a row across them (so that their order shows), a zero-length line, a
  // slanting one and one given bottom to top; the second list runs off the left and the bottom.
  const std::vector<Point> digit{{20, 1}, {20, 7}, {21, 1}, {21, 7}, {22, 1}, {22, 7}, {17, 4},
                                 {26, 4}, {9, 3},  {9, 3},  {3, 2},  {12, 8}, {30, 8}, {30, 0}};
  const std::vector<Point> leaving{{2, 3}, {-4, 3}, {40, 5}, {40, 12}, {1, 1}, {7, 9}};
  const std::vector<std::vector<Rect>> clips = LineListClips();
  for (const auto& ends : {digit, leaving})
    for (std::size_t c = 0; c < clips.size(); ++c)
      for (int width : {1, 2, 3, 5})
        for (bool dotted : {false, true})
          for (const Point offset : {Point{0, 0}, Point{-2, 1}}) {
            const Stroke stroke{width, kInk, dotted, kGap};
            Surface list(48, 9, kPaper), single(48, 9, kPaper);
            RasterLines(list, clips[c], ends, offset, stroke);
            for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
              RasterLine(single, clips[c], {ends[i].x + offset.x, ends[i].y + offset.y},
                         {ends[i + 1].x + offset.x, ends[i + 1].y + offset.y}, stroke);
            EXPECT_EQ(Picture(list), Picture(single))
                << (ends.size() == digit.size() ? "digit" : "leaving") << " clip " << c << " width " << width
                << (dotted ? " dotted" : " solid") << " moved by " << offset.x << "," << offset.y;
          }
}

TEST(RasterFastPaths, FillsMatchPixelByPixelStores) {
  // Runs shorter and longer than the library call takes, inside rows and across whole rows.
  for (const Rect& r : std::vector<Rect>{{0, 0, 48, 9},
                                         {0, 2, 48, 5},
                                         {3, 1, 4, 8},
                                         {5, 0, 20, 9},
                                         {1, 3, 46, 4},
                                         {-5, -5, 60, 3},
                                         {30, 7, 48, 20}}) {
    Surface fast(48, 9, kPaper), slow(48, 9, kPaper);
    fast.Fill(r, kInk);
    const Rect inside = r.Intersect(slow.GetBounds());
    for (int y = inside.top; y < inside.bottom; ++y)
      for (int x = inside.left; x < inside.right; ++x) slow.Set(x, y, kInk);
    EXPECT_EQ(Picture(fast), Picture(slow)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST(RasterFastPaths, TextSetsTheGlyphBitsInsideTheClip) {
  const Font& font = SystemFont();
  const std::string text = "W@g 1997 %-]";
  const int width = font.TextWidth(text);
  // Clips that cut through cells and glyphs on every side.
  for (const Rect& clip : std::vector<Rect>{{0, 0, 200, 20}, {7, 3, 53, 12}, {0, 0, 1, 20}, {11, -4, 12, 30}}) {
    Surface drawn(width + 4, 20, kPaper), expected(width + 4, 20, kPaper);
    font.Draw(drawn, clip, 2, 2, text, kInk, kGap);
    int cellX = 2;
    for (char c : text) {
      const unsigned char u = static_cast<unsigned char>(c);
      for (int y = 0; y < font.GetHeight(); ++y)
        for (int x = 0; x < font.Advance(u); ++x)
          if (clip.Contains(cellX + x, 2 + y) && expected.GetBounds().Contains(cellX + x, 2 + y))
            expected.Set(cellX + x, 2 + y, font.Covers(u, x, y) ? kInk : kGap);
      cellX += font.Advance(u);
    }
    EXPECT_EQ(Picture(drawn), Picture(expected)) << clip.left << "," << clip.top << "," << clip.right;
  }
}

}  // namespace
