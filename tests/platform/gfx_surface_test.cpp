#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/surface.h"
#include "platform/gfx_pixels.h"
#include "support/test_support.h"

namespace {

using namespace platform;
using namespace gfx_test;

TEST(Surface, StartsFilledAndFillIsClippedToItsBounds) {
  Surface s(4, 3, kPaper);
  EXPECT_TRUE(All(s, s.GetBounds(), kPaper));
  s.Fill({2, -5, 10, 2}, kInk);
  s.Fill({0, 0, 0, 3}, kFill);  // empty: nothing
  EXPECT_EQ(Picture(s),
            "\n"
            "..##\n"
            "..##\n"
            "....\n");
  EXPECT_EQ(s.Data()[2], 0xffff0000u);  // 0xAARRGGBB, opaque
}

// A put-off fill is seen by every way of reading or drawing, exactly as if it had been done at once.
TEST(SurfaceDeferredFill, EveryReaderAndWriterFindsItDone) {
  const std::vector<Rect> erase{{1, 0, 4, 2}, {0, 2, 2, 3}};
  Surface eager(4, 3, kPaper);
  for (const Rect& r : erase) eager.Fill(r, kFill);
  const std::string done = Picture(eager);
  ASSERT_EQ(done,
            "\n"
            ".ooo\n"
            ".ooo\n"
            "oo..\n");

  const auto deferred = [&] {
    Surface s(4, 3, kPaper);
    s.DeferFill(erase, kFill);
    return s;
  };
  {
    const Surface s = deferred();
    EXPECT_EQ(s.Get(1, 0), kFill);
    EXPECT_EQ(s.Get(0, 0), kPaper);
  }
  {
    const Surface s = deferred();
    EXPECT_EQ(s.Data()[1], kFill.Packed());
    EXPECT_EQ(s.Data()[8], kFill.Packed());
  }
  {
    const Surface s = deferred();
    EXPECT_TRUE(s == eager);
    const Surface copy = deferred();
    EXPECT_EQ(Picture(copy), done);
  }
  {
    // A pixel set and a fill drawn afterwards land on top of the fill, not under it.
    Surface s = deferred();
    s.Set(2, 1, kInk);
    s.Fill({3, 0, 4, 3}, kInk);
    EXPECT_EQ(Picture(s),
              "\n"
              ".oo#\n"
              ".o##\n"
              "oo.#\n");
  }
  {
    // A second put-off fill finds the first one done.
    Surface s = deferred();
    s.DeferFill({{0, 0, 2, 1}}, kInk);
    EXPECT_EQ(Picture(s),
              "\n"
              "##oo\n"
              ".ooo\n"
              "oo..\n");
  }
}

// A rectangle about to be painted over leaves out only its own part of the fill, and only when it is
// drawn through the clip the fill was put off with.
TEST(SurfaceDeferredFill, ACoveringDrawingLeavesOutOnlyWhatItOverwrites) {
  const std::vector<Rect> clip{{0, 0, 8, 3}, {0, 3, 5, 5}};
  struct Case {
    Rect covered;
    std::vector<Rect> drawnThrough;
    const char* picture;  // after coverPending, before the drawing itself
  };
  // '-' marks the part of the surface outside the clip, which no fill touches.
  const char* const kWholeFill =
      "\n"
      "oooooooo\n"
      "oooooooo\n"
      "oooooooo\n"
      "ooooo---\n"
      "ooooo---\n";
  const std::vector<Case> cases{
      {{2, 1, 6, 4},
       clip,
       "\n"
       "oooooooo\n"
       "oo....oo\n"
       "oo....oo\n"
       "oo...---\n"
       "ooooo---\n"},
      {{-3, -3, 20, 20},
       clip,
       "\n"
       "........\n"
       "........\n"
       "........\n"
       ".....---\n"
       ".....---\n"},
      {{10, 0, 12, 2}, clip, kWholeFill},
      // Drawn through another clip, the whole fill is done first.
      {{2, 1, 6, 4}, {{0, 0, 8, 5}}, kWholeFill},
  };
  for (const Case& c : cases) {
    Surface s(8, 5, kPaper);
    s.Fill({5, 3, 8, 5}, kGap);
    s.DeferFill(clip, kFill);
    s.CoverPending(c.covered, c.drawnThrough);
    EXPECT_EQ(Picture(s), c.picture) << c.covered.left << "," << c.covered.top << "," << c.covered.right << ","
                                     << c.covered.bottom;
  }
}

bool ReadBack(const std::string& path, int& w, int& h, std::vector<std::uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: 0xAARRGGBB in memory order on little-endian
  w = int(image.width);
  h = int(image.height);
  pixels.assign(std::size_t(w) * std::size_t(h), 0);
  const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

TEST(WritePng, RoundTripsEveryPixel) {
  Surface s(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) s.Set(x, y, Color{std::uint8_t(37 * x), std::uint8_t(51 * y), std::uint8_t(x ^ y)});
  const std::string path = testing_support::MakeTempDir() + "/round.png";
  std::string error;
  ASSERT_TRUE(WritePng(s, path, &error)) << error;
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  ASSERT_TRUE(ReadBack(path, w, h, pixels));
  ASSERT_EQ(w, 7);
  ASSERT_EQ(h, 5);
  for (int i = 0; i < 35; ++i) EXPECT_EQ(pixels[std::size_t(i)], s.Data()[i]) << i;
}

TEST(WritePng, ReportsAFileThatCannotBeWritten) {
  Surface s(2, 2, kPaper);
  const std::string path = testing_support::MakeTempDir() + "/missing/folder/x.png";
  std::string error;
  EXPECT_FALSE(WritePng(s, path, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(WritePng(Surface(), testing_support::MakeTempDir() + "/empty.png", &error));
}

}  // namespace
