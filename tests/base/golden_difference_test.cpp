/*
 * Runs ComparePictures on small PNG files and checks both the message it returns and the picture
 * it writes for the differences. The fixture supplies the folder and the paths: a test writes
 * golden and actual there, then passes diff as the place for the output. An empty message stands
 * for equal pictures, and in that case nothing may be written to diff.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/gfx/surface.h"
#include "support/golden.h"
#include "support/test_support.h"

namespace testing_support {
namespace {

constexpr int kWidth = 8, kHeight = 6;

// An 8 x 6 picture in one grey, or with the given pixels set to the given colours.
std::vector<std::uint32_t> Picture(std::initializer_list<std::pair<int, int>> changed = {},
                                   std::uint32_t colour = 0xff102030) {
  std::vector<std::uint32_t> p(kWidth * kHeight, 0xff808080);
  for (auto [x, y] : changed) p[std::size_t(y * kWidth + x)] = colour;
  return p;
}

class DifferencePicture : public ::testing::Test {
 protected:
  // dir must stay first: members are initialised in the order of their declaration, and the three
  // paths below are built from it.
  std::string dir = MakeTempDir();
  std::string golden = dir + "/golden.png", actual = dir + "/actual.png", diff = dir + "/out/x.diff.png";
  // p must hold w * h pixels, because the copy takes its length from p and not from the surface.
  void Write(const std::string& path, const std::vector<std::uint32_t>& p, int w = kWidth, int h = kHeight) {
    platform::Surface picture(w, h);
    std::copy(p.begin(), p.end(), picture.Data());
    ASSERT_TRUE(platform::WritePng(picture, path));
  }
};

TEST_F(DifferencePicture, SamePicturesPassAndLeaveNoDifferencePicture) {
  Write(golden, Picture());
  Write(actual, Picture());
  EXPECT_EQ(ComparePictures(actual, golden, diff), "");
  EXPECT_FALSE(std::filesystem::exists(diff));
}

TEST_F(DifferencePicture, NamesCountBoundingBoxAndWritesThreePanels) {
  Write(golden, Picture());
  Write(actual, Picture({{2, 1}, {5, 4}, {3, 2}}));
  const std::string message = ComparePictures(actual, golden, diff);
  // The box takes each axis by itself: x runs over 2..5 and y over 1..4, and with both ends
  // counted that is 4x4.
  EXPECT_EQ(message, "3 pixels differ from " + golden +
                         ", within (2,1)..(5,4) (4x4); golden | new | differences in magenta: " + diff);

  int w = 0, h = 0;
  std::vector<std::uint32_t> d;
  ASSERT_TRUE(ReadPngPixels(diff, w, h, d));
  ASSERT_EQ(w, 3 * kWidth);
  ASSERT_EQ(h, kHeight);
  // The panels lie side by side in rows of w = 24 pixels, so at(1, 2, 1) reads index 24 + 8 + 2 =
  // 34.
  auto at = [&](int panel, int x, int y) { return d[std::size_t(y * w + panel * kWidth + x)]; };
  EXPECT_EQ(at(0, 2, 1), 0xff808080u);  // the golden pixel
  EXPECT_EQ(at(1, 2, 1), 0xff102030u);  // the new pixel
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      bool changed = (x == 2 && y == 1) || (x == 5 && y == 4) || (x == 3 && y == 2);
      EXPECT_EQ(at(2, x, y) == kDifferenceMark, changed) << x << "," << y;
    }
}

TEST_F(DifferencePicture, OnePixelAndOtherSizes) {
  Write(golden, Picture());
  Write(actual, Picture({{7, 5}}));
  // rfind from position 0 can match only at the start, so this tests a prefix and leaves the rest
  // of the message open.
  EXPECT_EQ(
      ComparePictures(actual, golden, diff).rfind("1 pixel differs from " + golden + ", within (7,5)..(7,5) (1x1)", 0),
      0u);

  Write(actual, std::vector<std::uint32_t>(4 * 4, 0xff808080), 4, 4);
  EXPECT_EQ(ComparePictures(actual, golden, diff), "the new picture is 4x4, " + golden + " is 8x6");
  EXPECT_EQ(ComparePictures(dir + "/missing.png", golden, diff), "cannot read " + dir + "/missing.png");
}

}  // namespace
}  // namespace testing_support
