/*
 * Draws lines, rectangles, rounded rectangles, clipped shapes and blits onto small in-memory
 * surfaces and reads the pixels back. Paper, ink, fill and gap have distinct colours, so a picture
 * of the surface as text shows which part of a drawing call painted each pixel. Pictures pin down
 * exact shapes, while counts over the whole surface also catch stray pixels outside the expected
 * area. The tests share only constants and helpers, and each builds its own surfaces, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/gfx/raster.h"
#include "platform/gfx_pixels.h"

namespace {

using namespace platform;
using namespace gfx_test;

// One clip rectangle much larger than the surfaces used here, so that only the surface's own edges
// limit the drawing.
const std::vector<Rect> kEverywhere{{-1000, -1000, 1000, 1000}};

// The gap colour is set even though the dotted flag is false, so a '-' in a picture would show
// that a solid pen had painted gaps.
Stroke Solid(int width) { return Stroke{width, kInk, false, kGap}; }

// Both points must lie inside the 15 by 13 surface of the test: they are read back, and a line cut
// off at an edge would miss its pixel count.
struct LineCase {
  const char* name;
  Point from, to;
};

// Every line, in every direction, sets its start point and one pixel per step of its longer axis, and
// never its end point.
TEST(RasterLine, SetsStartAndEachStepButNotTheEndPoint) {
  const LineCase cases[] = {
      {"right", {2, 5}, {12, 5}},      {"left", {12, 5}, {2, 5}},      {"down", {7, 1}, {7, 10}},
      {"up", {7, 10}, {7, 1}},         {"diagonal", {1, 1}, {10, 10}}, {"shallow", {1, 2}, {13, 6}},
      {"steep back", {9, 11}, {4, 0}}, {"one step", {3, 3}, {4, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(15, 13, kPaper);
    RasterLine(s, kEverywhere, c.from, c.to, Solid(1));
    EXPECT_EQ(s.Get(c.from.x, c.from.y), kInk);
    EXPECT_EQ(s.Get(c.to.x, c.to.y), kPaper) << Picture(s);
    // The shallow case goes 12 across and 4 down, so it must set 12 pixels: 13 points along the
    // longer axis, less the end point.
    const int steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
    EXPECT_EQ(Count(s, s.GetBounds(), kInk), steps) << Picture(s);
  }
}

// The wide pen matters here: with no step to make, not even one stamp of its square may appear.
TEST(RasterLine, ZeroLengthLineDrawsNothing) {
  Surface s(5, 5, kPaper);
  RasterLine(s, kEverywhere, {2, 2}, {2, 2}, Solid(3));
  EXPECT_TRUE(All(s, s.GetBounds(), kPaper));
}

// A wide pen stamps its square on every point; even widths reach one pixel further up and left.
TEST(RasterLine, WidePenStampsACentredSquare) {
  struct Case {
    int width;
    Rect covered;  // what a one-step line from (5,5) to (6,5) covers: the square around (5,5)
  };
  // The square starts half the width, rounded down, left of and above the point. Width 4 starts at
  // 5 - 2 = 3 and stops before 7; width 5 also starts at 3 but stops before 8. Width 0 draws like
  // width 1.
  for (const Case& c : {Case{0, {5, 5, 6, 6}}, Case{1, {5, 5, 6, 6}}, Case{2, {4, 4, 6, 6}}, Case{3, {4, 4, 7, 7}},
                        Case{4, {3, 3, 7, 7}}, Case{5, {3, 3, 8, 8}}}) {
    SCOPED_TRACE(c.width);
    Surface s(11, 11, kPaper);
    RasterLine(s, kEverywhere, {5, 5}, {6, 5}, Solid(c.width));
    EXPECT_TRUE(All(s, c.covered, kInk)) << Picture(s);
    // The covered area is all ink, so an equal count over the whole surface proves that nothing
    // was painted outside it.
    EXPECT_EQ(Count(s, s.GetBounds(), kInk), c.covered.GetWidth() * c.covered.GetHeight()) << Picture(s);
  }
}

// The points at x = 2 to 5 are stamped, which covers columns 1 to 6. Column 6, that of the end
// point, is reached from the stamp at 5; column 7 stays paper because the end point has no stamp
// of its own.
TEST(RasterLine, WidePenCoversTheEndPointOnlyThroughItsNeighbour) {
  Surface s(10, 7, kPaper);
  RasterLine(s, kEverywhere, {2, 3}, {6, 3}, Solid(3));
  EXPECT_EQ(Picture(s),
            "\n"
            "..........\n"
            "..........\n"
            ".######...\n"
            ".######...\n"
            ".######...\n"
            "..........\n"
            "..........\n");
}

// Twelve points, x = 1 to 12, make three full periods of four. The gaps must show as '-', not '.',
// since they are painted in the gap colour instead of leaving the paper visible.
TEST(RasterLine, DottedLineAlternatesTwoOnTwoOffWithPaintedGaps) {
  Surface s(14, 3, kPaper);
  RasterLine(s, kEverywhere, {1, 1}, {13, 1}, Stroke{1, kInk, true, kGap});
  EXPECT_EQ(Picture(s),
            "\n"
            "..............\n"
            ".##--##--##--.\n"
            "..............\n");
}

// A diagonal step moves in x and y but advances the pattern by one: points 0 and 1 are ink, 2 and
// 3 gap, 4 and 5 ink, and (6,6) is the end point, left unpainted.
TEST(RasterLine, DottedPatternCountsPointsAlongADiagonal) {
  Surface s(7, 7, kPaper);
  RasterLine(s, kEverywhere, {0, 0}, {6, 6}, Stroke{1, kInk, true, kGap});
  EXPECT_EQ(Picture(s),
            "\n"
            "#......\n"
            ".#.....\n"
            "..-....\n"
            "...-...\n"
            "....#..\n"
            ".....#.\n"
            ".......\n");
}

TEST(RasterLine, DottedPenWiderThanOnePixelDrawsSolid) {
  Surface s(8, 5, kPaper);
  RasterLine(s, kEverywhere, {1, 2}, {7, 2}, Stroke{3, kInk, true, kGap});
  EXPECT_EQ(Count(s, s.GetBounds(), kGap), 0);
  // The stamps at x = 1 to 6 reach one pixel to each side, which gives columns 0 to 6 and rows 1
  // to 3.
  EXPECT_TRUE(All(s, {0, 1, 7, 4}, kInk)) << Picture(s);
}

TEST(RasterRectangle, OutlinesTheEdgeLinesAndFillsTheInside) {
  Surface s(9, 8, kPaper);
  Stroke pen = Solid(1);
  // Right and bottom are exclusive, so the edge lines run in columns 1 and 7 and in rows 1 and 6.
  RasterRectangle(s, kEverywhere, {1, 1, 8, 7}, &pen, &kFill);
  EXPECT_EQ(Picture(s),
            "\n"
            ".........\n"
            ".#######.\n"
            ".#ooooo#.\n"
            ".#ooooo#.\n"
            ".#ooooo#.\n"
            ".#ooooo#.\n"
            ".#######.\n"
            ".........\n");
}

// The edge lines lie in columns 2 and 9 and rows 2 and 8. The pen adds one pixel on both sides of
// them, so ink reaches out to columns 1 and 10 and leaves only columns 4 to 7 of rows 4 to 6 for
// the fill.
TEST(RasterRectangle, WidePenIsCentredOnTheEdgeLines) {
  Surface s(12, 11, kPaper);
  Stroke pen = Solid(3);
  RasterRectangle(s, kEverywhere, {2, 2, 10, 9}, &pen, &kFill);
  EXPECT_EQ(Picture(s),
            "\n"
            "............\n"
            ".##########.\n"
            ".##########.\n"
            ".##########.\n"
            ".###oooo###.\n"
            ".###oooo###.\n"
            ".###oooo###.\n"
            ".##########.\n"
            ".##########.\n"
            ".##########.\n"
            "............\n");
}

TEST(RasterRectangle, HollowBrushLeavesTheInsideAndNullPenDrawsNoOutline) {
  Surface hollow(6, 6, kPaper);
  Stroke pen = Solid(1);
  RasterRectangle(hollow, kEverywhere, {1, 1, 5, 5}, &pen, nullptr);
  EXPECT_TRUE(All(hollow, {2, 2, 4, 4}, kPaper));
  // A 4 by 4 square has 16 pixels, of which 4 are inside, so 12 are outline.
  EXPECT_EQ(Count(hollow, hollow.GetBounds(), kInk), 12);

  Surface noPen(6, 6, kPaper);
  RasterRectangle(noPen, kEverywhere, {1, 1, 5, 5}, nullptr, &kFill);
  EXPECT_TRUE(All(noPen, {2, 2, 4, 4}, kFill));
  // Without a pen the fill does not grow into the outline's place: 4 pixels, not 16.
  EXPECT_EQ(Count(noPen, noPen.GetBounds(), kFill), 4) << Picture(noPen);
}

TEST(RasterRectangle, ReversedCornersDrawTheSameRectangle) {
  Surface a(8, 8, kPaper), b(8, 8, kPaper);
  Stroke pen = Solid(1);
  RasterRectangle(a, kEverywhere, {1, 2, 7, 6}, &pen, &kFill);
  RasterRectangle(b, kEverywhere, {7, 6, 1, 2}, &pen, &kFill);
  EXPECT_EQ(a, b) << Picture(a) << Picture(b);
}

// The outline has 14 points, which is not a multiple of four, so the pattern does not close: the
// last two points, going up the left side, are ink and meet the ink at the start.
TEST(RasterRectangle, DottedOutlineRunsOnAroundTheCorners) {
  Surface s(7, 6, kPaper);
  Stroke pen{1, kInk, true, kGap};
  RasterRectangle(s, kEverywhere, {1, 1, 6, 5}, &pen, nullptr);
  // Clockwise from the top-left: 5 across, 3 down, 4 back, 2 up.
  EXPECT_EQ(Picture(s),
            "\n"
            ".......\n"
            ".##--#.\n"
            ".#...#.\n"
            ".#...-.\n"
            ".--##-.\n"
            ".......\n");
}

TEST(RasterRoundRect, CutsTheCornersAndKeepsTheEdges) {
  Surface s(16, 12, kPaper);
  Stroke pen = Solid(1);
  RasterRoundRect(s, kEverywhere, {1, 1, 15, 11}, 6, 6, &pen, &kFill);
  // The corners are open, the middle of each edge is on the outline, the centre is filled.
  EXPECT_EQ(s.Get(1, 1), kPaper) << Picture(s);
  // With 15 and 11 exclusive, the last column of the shape is 14 and its last row 10.
  EXPECT_EQ(s.Get(14, 10), kPaper);
  EXPECT_EQ(s.Get(8, 1), kInk);
  EXPECT_EQ(s.Get(1, 6), kInk);
  EXPECT_EQ(s.Get(14, 6), kInk);
  EXPECT_EQ(s.Get(8, 10), kInk);
  EXPECT_EQ(s.Get(8, 6), kFill);
  EXPECT_EQ(Count(s, {0, 0, 16, 1}, kPaper), 16);  // nothing outside the rectangle
  // Mirror-symmetric both ways.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      // The shape spans columns 1 to 14 and rows 1 to 10, so the mirror images are 15 - x and 11 -
      // y. The assertion stops at the first mismatch instead of printing a picture for every
      // pixel.
      ASSERT_EQ(s.Get(x, y), s.Get(15 - x, y)) << x << "," << y << Picture(s);
      ASSERT_EQ(s.Get(x, y), s.Get(x, 11 - y)) << x << "," << y << Picture(s);
    }
  // The outline is closed: every fill pixel's neighbours are fill or outline, never paper.
  for (int y = 1; y < 11; ++y) {
    // Starting one pixel in from each edge keeps the four neighbour reads below on the surface.
    for (int x = 1; x < 15; ++x) {
      if (s.Get(x, y) != kFill) continue;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        ASSERT_NE(s.Get(x + dx, y + dy), kPaper) << x << "," << y << Picture(s);
    }
  }
}

TEST(RasterRoundRect, SmallEllipseIsAPlainRectangle) {
  Surface round(8, 8, kPaper), plain(8, 8, kPaper);
  Stroke pen = Solid(1);
  // An ellipse of 1 by 1 leaves no corner to cut off.
  RasterRoundRect(round, kEverywhere, {1, 1, 7, 7}, 1, 1, &pen, &kFill);
  RasterRectangle(plain, kEverywhere, {1, 1, 7, 7}, &pen, &kFill);
  EXPECT_EQ(round, plain);
}

TEST(RasterClip, DrawsOnlyInsideTheClipRectangles) {
  const std::vector<Rect> clip{{0, 0, 3, 10}, {7, 0, 10, 10}};
  Surface s(10, 4, kPaper);
  Stroke pen = Solid(1);
  // All four edges lie off the surface and there is no pen, so this fills both clip columns from
  // top to bottom.
  RasterRectangle(s, clip, {-5, -5, 20, 20}, nullptr, &kFill);
  RasterLine(s, clip, {0, 1}, {10, 1}, pen);
  // Starts at column 1 and stops before 9, so columns 0 and 9 keep the fill beneath.
  FillRect(s, clip, {1, 2, 9, 3}, kGap);
  EXPECT_EQ(Picture(s),
            "\n"
            "ooo....ooo\n"
            "###....###\n"
            "o--....--o\n"
            "ooo....ooo\n");
}

TEST(RasterClip, EmptyClipListDrawsNothingAndTheSurfaceEdgeIsSafe) {
  Surface s(6, 6, kPaper);
  Stroke pen = Solid(5);
  // An empty clip list means that nothing is visible, not that there is no limit.
  RasterLine(s, {}, {0, 0}, {5, 5}, pen);
  EXPECT_TRUE(All(s, s.GetBounds(), kPaper));
  // Lines and rectangles running off every edge stay inside the surface.
  RasterLine(s, kEverywhere, {-10, 3}, {20, 3}, pen);
  // A pen of width 5 on row 3 covers rows 1 to 5, which leaves row 0 as paper.
  EXPECT_TRUE(All(s, {0, 1, 6, 6}, kInk));
  RasterRoundRect(s, kEverywhere, {-4, -4, 11, 11}, 8, 8, &pen, &kFill);
  EXPECT_TRUE(All(s, {3, 3, 4, 4}, kFill)) << Picture(s);
  PlotPixel(s, kEverywhere, -1, 6, kInk);
  PlotPixel(s, kEverywhere, 6, 0, kInk);
}

TEST(RasterBlit, CopiesThePartInsideSourceAndClip) {
  Surface src(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) src.Set(x, y, Color{std::uint8_t(10 * x), std::uint8_t(10 * y), 1});
  // The source colours encode their own coordinates and have blue 1, so they differ from one
  // another and from the paper, and a shifted copy cannot pass.
  Surface dst(6, 5, kPaper);
  const std::vector<Rect> clip{{0, 0, 4, 5}};
  Blit(dst, clip, 2, 1, 5, 5, src, 0, 0);  // wider than the source, and partly outside the clip
  EXPECT_EQ(dst.Get(2, 1), src.Get(0, 0));
  EXPECT_EQ(dst.Get(3, 2), src.Get(1, 1));
  EXPECT_EQ(dst.Get(4, 1), kPaper);  // clipped
  EXPECT_EQ(dst.Get(2, 3), kPaper);  // below the source
  // The source would cover columns 2 to 4 of rows 1 and 2; the clip ends before column 4, so 2 × 2
  // pixels change.
  EXPECT_EQ(Count(dst, dst.GetBounds(), kPaper), 30 - 4);
}

TEST(RasterBlit, OverlappingCopyWithinOneSurfaceUsesTheOriginalPixels) {
  Surface s(5, 1, kPaper);
  for (int x = 0; x < 5; ++x) s.Set(x, 0, Color{std::uint8_t(x), 0, 0});
  // The row 0 1 2 3 4 must become 0 0 1 2 3. Copying from left to right in place would read pixels
  // already overwritten and spread 0 along the whole row.
  Blit(s, kEverywhere, 1, 0, 4, 1, s, 0, 0);
  for (int x = 1; x < 5; ++x) EXPECT_EQ(s.Get(x, 0).r, x - 1);
}

}  // namespace
