#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

#include "platform/gfx/surface.h"
#include "platform/gfx_pixels.h"
#include "support/test_support.h"

namespace {

using namespace platform;
using namespace gfx_test;

TEST(Surface, StartsFilledAndFillIsClippedToItsBounds) {
  Surface s(4, 3, kPaper);
  EXPECT_TRUE(All(s, s.bounds(), kPaper));
  s.fill({2, -5, 10, 2}, kInk);
  s.fill({0, 0, 0, 3}, kFill);  // empty: nothing
  EXPECT_EQ(Picture(s),
            "\n"
            "..##\n"
            "..##\n"
            "....\n");
  EXPECT_EQ(s.data()[2], 0xffff0000u);  // 0xAARRGGBB, opaque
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
    for (int x = 0; x < 7; ++x) s.set(x, y, Color{std::uint8_t(37 * x), std::uint8_t(51 * y), std::uint8_t(x ^ y)});
  const std::string path = testing_support::MakeTempDir() + "/round.png";
  std::string error;
  ASSERT_TRUE(WritePng(s, path, &error)) << error;
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  ASSERT_TRUE(ReadBack(path, w, h, pixels));
  ASSERT_EQ(w, 7);
  ASSERT_EQ(h, 5);
  for (int i = 0; i < 35; ++i) EXPECT_EQ(pixels[std::size_t(i)], s.data()[i]) << i;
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
