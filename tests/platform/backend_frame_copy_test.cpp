// The real window's view of the desktop: where it sits in a window of any size, which desktop pixel a
// window pixel shows, and the frame copy that hands over only what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/backend/frame_copy.h"
#include "platform/backend/sdl_backend.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::Surface;
using platform::ViewLayout;

TEST(ViewLayout, LargestWholeScaleThatFitsCentred) {
  struct Case {
    int width, height;
    ViewLayout layout;
  };
  const Case cases[] = {
      {640, 480, {1, 0, 0}},      {1280, 960, {2, 0, 0}},  {1400, 1000, {2, 60, 20}}, {1279, 2000, {1, 319, 760}},
      {2000, 959, {1, 680, 239}}, {1920, 1440, {3, 0, 0}}, {600, 400, {1, -20, -40}},  // smaller than the desktop:
                                                                                       // never below scale 1
  };
  for (const Case& c : cases) EXPECT_EQ(platform::LayoutFor(c.width, c.height), c.layout) << c.width << "x" << c.height;
}

TEST(ViewLayout, WindowPixelsMapToTheDesktopAndTheBackgroundToNothing) {
  const ViewLayout layout{2, 60, 20};
  struct Case {
    int x, y;
    std::optional<Point> desktop;
  };
  const Case cases[] = {
      {60, 20, Point{0, 0}},   {61, 21, Point{0, 0}},     {62, 21, Point{1, 0}},   {1339, 979, Point{639, 479}},
      {59, 100, std::nullopt}, {1340, 100, std::nullopt}, {100, 19, std::nullopt}, {100, 980, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ToDesktop(layout, c.x, c.y), c.desktop) << c.x << "," << c.y;
}

TEST(ViewLayout, AScaleTooLargeForTheDisplayIsReducedToTheLargestThatFits) {
  struct Case {
    int scale, width, height, fits;
  };
  const Case cases[] = {
      {3, 1920, 1080, 2}, {2, 1920, 1080, 2}, {1, 1920, 1080, 1}, {4, 2880, 1800, 3},
      {16, 1024, 768, 1}, {2, 1280, 960, 2},  {2, 1279, 960, 1},  {2, 800, 400, 1},  // never below 1
  };
  for (const Case& c : cases) EXPECT_EQ(platform::LimitScale(c.scale, c.width, c.height), c.fits) << c.scale;
}

Surface Pattern() {
  Surface s(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) s.Set(x, y, platform::RGB(x & 0xff, y & 0xff, (x * 7 + y) & 0xff));
  return s;
}

TEST(FrameCopy, TheFirstFrameIsWholeAndAnUnchangedOneIsNothing) {
  platform::FrameCopy copy;
  Surface frame = Pattern();
  EXPECT_EQ(copy.Changes(frame), (std::vector<Rect>{{0, 0, 640, 480}}));
  EXPECT_TRUE(copy.Changes(frame).empty());
  copy.Forget();
  EXPECT_EQ(copy.Changes(frame), (std::vector<Rect>{{0, 0, 640, 480}}));
}

TEST(FrameCopy, ReportsTheChangedRowsSpansAndKeepsTheNewFrame) {
  struct Case {
    const char* what;
    std::vector<Rect> painted;
    std::vector<Rect> changes;
  };
  const Case cases[] = {
      {"one pixel", {{5, 7, 6, 8}}, {{5, 7, 6, 8}}},
      {"the corners", {{0, 0, 1, 1}, {639, 479, 640, 480}}, {{0, 0, 1, 1}, {639, 479, 640, 480}}},
      {"near rows join", {{10, 100, 20, 102}, {30, 105, 40, 106}}, {{10, 100, 40, 106}}},
      {"far rows stay apart", {{10, 100, 20, 102}, {30, 107, 40, 108}}, {{10, 100, 20, 102}, {30, 107, 40, 108}}},
      {"a whole row", {{0, 479, 640, 480}}, {{0, 479, 640, 480}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::FrameCopy copy;
    Surface frame = Pattern();
    copy.Changes(frame);
    for (const Rect& r : c.painted) frame.Fill(r, platform::RGB(1, 2, 3));
    EXPECT_EQ(copy.Changes(frame), c.changes);
    EXPECT_TRUE(std::equal(copy.GetShown().begin(), copy.GetShown().end(), frame.Data()));
    EXPECT_TRUE(copy.Changes(frame).empty());
  }
}

// Only the rectangles drawn are looked at: a change outside them is not the window's to copy (nothing
// writes there), and one inside is found as in the whole frame.
TEST(FrameCopy, LooksOnlyAtTheRectanglesDrawn) {
  struct Case {
    const char* what;
    std::vector<Rect> drawn;
    std::vector<Rect> changes;
  };
  const Rect painted[] = {{10, 20, 30, 22}, {600, 400, 610, 401}};
  const Case cases[] = {
      {"nothing drawn", {}, {}},
      {"the whole desktop", {{0, 0, 640, 480}}, {{10, 20, 30, 22}, {600, 400, 610, 401}}},
      {"one of the two", {{0, 0, 100, 100}}, {{10, 20, 30, 22}}},
      {"part of one", {{15, 21, 20, 40}}, {{15, 21, 20, 22}}},
      {"two on the same rows", {{0, 20, 12, 21}, {28, 21, 40, 22}}, {{10, 20, 30, 22}}},
      {"off the desktop", {{-50, -50, 700, 10}, {650, 0, 700, 480}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::FrameCopy copy;
    Surface frame = Pattern();
    copy.Changes(frame);
    for (const Rect& r : painted) frame.Fill(r, platform::RGB(1, 2, 3));
    EXPECT_EQ(copy.Changes(frame, c.drawn), c.changes);
    // What it found is kept; the rest is still the old frame, found once it is drawn.
    EXPECT_TRUE(copy.Changes(frame, c.drawn).empty());
  }
}

// The window shows frame enlarged, scale × scale pixels for each desktop pixel.
std::vector<std::uint32_t> Enlarged(const std::uint32_t* frame, int scale) {
  std::vector<std::uint32_t> out(std::size_t(640 * scale) * std::size_t(480 * scale));
  platform::Enlarge(frame, {0, 0, 640, 480}, scale, out.data(), std::size_t(640 * scale));
  return out;
}

// Enlarging only the pieces found changed into a window that shows the frame before gives the new frame,
// and each piece begins and ends on a changed pixel inside one of the rectangles handed over.
TEST(FrameCopy, ThePiecesFoundChangedTurnTheWindowIntoTheNewFrame) {
  struct Case {
    const char* what;
    std::vector<Rect> painted;
  };
  const Case cases[] = {
      {"one pixel", {{5, 7, 6, 8}}},
      {"pixels close together stay one piece", {{100, 50, 101, 51}, {110, 50, 111, 51}}},
      {"pixels far apart on one row", {{0, 9, 1, 10}, {300, 9, 302, 10}, {639, 9, 640, 10}}},
      {"bars of a chart", {{20, 200, 28, 230}, {60, 210, 68, 240}, {100, 190, 108, 205}, {600, 100, 610, 400}}},
      {"the whole desktop", {{0, 0, 640, 480}}},
  };
  for (const Case& c : cases) {
    for (int scale : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << c.what << ", scale " << scale);
      platform::FrameCopy copy;
      Surface frame = Pattern();
      copy.Changes(frame);
      ASSERT_EQ(copy.Pieces(), (std::vector<Rect>{{0, 0, 640, 480}}));
      std::vector<std::uint32_t> window = Enlarged(frame.Data(), scale);
      const Surface before = frame;
      for (const Rect& r : c.painted) frame.Fill(r, platform::RGB(1, 2, 3));
      const std::vector<Rect> changes = copy.Changes(frame);
      for (const Rect& piece : copy.Pieces()) {
        EXPECT_EQ(piece.GetHeight(), 1);
        EXPECT_NE(before.Get(piece.left, piece.top), frame.Get(piece.left, piece.top));
        EXPECT_NE(before.Get(piece.right - 1, piece.top), frame.Get(piece.right - 1, piece.top));
        EXPECT_TRUE(
            std::any_of(changes.begin(), changes.end(), [&](const Rect& r) { return r.Intersect(piece) == piece; }));
        platform::Enlarge(
            copy.GetShown().data(), piece, scale,
            window.data() + std::size_t(piece.top * scale) * std::size_t(640 * scale) + std::size_t(piece.left * scale),
            std::size_t(640 * scale));
      }
      EXPECT_TRUE(window == Enlarged(frame.Data(), scale));
    }
  }
  // Pixels a few apart share a piece; far apart, each has its own.
  platform::FrameCopy copy;
  Surface frame = Pattern();
  copy.Changes(frame);
  for (int x : {100, 110, 300}) frame.Fill({x, 50, x + 1, 51}, platform::RGB(1, 2, 3));
  copy.Changes(frame);
  EXPECT_EQ(copy.Pieces(), (std::vector<Rect>{{100, 50, 111, 51}, {300, 50, 301, 51}}));
}

// Every output pixel is the desktop pixel it enlarges, and nothing outside the part is written.
TEST(FrameCopy, EnlargesEachPixelToAWholeSquare) {
  const Surface frame = Pattern();
  for (int scale : {1, 2, 3}) {
    for (const Rect& part : {Rect{0, 0, 640, 480}, Rect{13, 27, 41, 30}, Rect{639, 479, 640, 480}}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " part " << part.left << "," << part.top);
      const int width = part.GetWidth() * scale, height = part.GetHeight() * scale;
      const std::size_t pitch = std::size_t(width) + 5;
      std::vector<std::uint32_t> out(pitch * std::size_t(height), 0xdeadbeef);
      platform::Enlarge(frame.Data(), part, scale, out.data(), pitch);
      int wrong = 0;
      for (int y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < pitch; ++x) {
          const std::uint32_t want =
              int(x) < width
                  ? frame.Data()[std::size_t(part.top + y / scale) * 640 + std::size_t(part.left + int(x) / scale)]
                  : 0xdeadbeef;
          wrong += out[std::size_t(y) * pitch + x] != want;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

}  // namespace
