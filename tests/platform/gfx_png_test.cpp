// The program's own PNG writer, read back by the reference PNG library: every byte of every picture must
// come back, whatever filter each row chose and however the compressor coded it.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/png.h"
#include "support/test_support.h"

namespace {

using platform::EncodePng;
using platform::PngChannels;

struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<std::uint8_t> bytes;
  std::string message;
};

Decoded Decode(const std::string& png, PngChannels channels) {
  Decoded out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    out.message = image.message;
    return out;
  }
  image.format = channels == PngChannels::Rgba ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  out.width = int(image.width);
  out.height = int(image.height);
  out.bytes.assign(PNG_IMAGE_SIZE(image), 0);
  out.ok = png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr) != 0;
  if (!out.ok) out.message = image.message;
  png_image_free(&image);
  return out;
}

struct Picture {
  const char* name;
  int width, height;
  PngChannels channels;
  // The value of channel c of pixel (x, y); random is for noise.
  std::uint8_t (*value)(int x, int y, int c, std::mt19937& random);
};

std::vector<std::uint8_t> Bytes(const Picture& p) {
  std::mt19937 random(7);
  const int n = int(p.channels);
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      for (int c = 0; c < n; ++c) bytes.push_back(p.value(x, y, c, random));
  return bytes;
}

TEST(Png, EveryPictureReadsBackByteForByte) {
  const Picture pictures[] = {
      {"one pixel", 1, 1, PngChannels::Rgb, [](int, int, int c, std::mt19937&) { return std::uint8_t(40 * c + 1); }},
      // One colour: runs far longer than the longest match, at distance 3.
      {"flat desktop", 640, 480, PngChannels::Rgb,
       [](int, int, int c, std::mt19937&) { return std::uint8_t(c == 0 ? 0 : 128); }},
      // Noise: almost every byte a literal, every literal code length used.
      {"noise", 97, 61, PngChannels::Rgb, [](int, int, int, std::mt19937& r) { return std::uint8_t(r() & 0xff); }},
      // Gradients, where the Sub, Up, Average and Paeth filters each win somewhere.
      {"gradients", 300, 70, PngChannels::Rgb,
       [](int x, int y, int c, std::mt19937&) {
         return std::uint8_t(c == 0 ? x : c == 1 ? y * 3 : (x * y) >> 4);
       }},
      // Rows repeated from far above (distances beyond 4, with extra bits), a pattern of period 7, and
      // rows 13 000 bytes long, so that matches reach back across the whole 32 KB window.
      {"repeats", 4333, 12, PngChannels::Rgb,
       [](int x, int y, int c, std::mt19937&) { return std::uint8_t((x % 7) * 30 + (y % 3) * 5 + c); }},
      {"icon with transparency", 48, 48, PngChannels::Rgba,
       [](int x, int y, int c, std::mt19937&) {
         return std::uint8_t(c == 3 ? ((x + y) % 5 == 0 ? 0 : 255) : (x * 5 + y * 3 + c * 70) & 0xff);
       }},
      // Matches of every length: runs of a colour whose length grows by one from row to row.
      {"run lengths", 1000, 20, PngChannels::Rgb,
       [](int x, int y, int c, std::mt19937&) { return std::uint8_t((x / (y + 3)) % 2 ? 200 + c : 10); }},
  };
  for (const Picture& p : pictures) {
    const std::vector<std::uint8_t> bytes = Bytes(p);
    const std::string png = EncodePng(p.width, p.height, p.channels, bytes);
    ASSERT_FALSE(png.empty()) << p.name;
    const Decoded d = Decode(png, p.channels);
    ASSERT_TRUE(d.ok) << p.name << ": " << d.message;
    EXPECT_EQ(d.width, p.width) << p.name;
    EXPECT_EQ(d.height, p.height) << p.name;
    EXPECT_TRUE(d.bytes == bytes) << p.name;
  }
}

TEST(Png, FlatColoursShrinkToAFewPercent) {
  // A 640 × 480 desktop of one colour is 900 KB of pixels; compressed it is a few kilobytes.
  const std::vector<std::uint8_t> bytes(640 * 480 * 3, 0x80);
  const std::string png = EncodePng(640, 480, PngChannels::Rgb, bytes);
  ASSERT_FALSE(png.empty());
  EXPECT_LT(png.size(), 640u * 480u * 3u / 50u) << png.size();
}

TEST(Png, RefusesASizeThatDoesNotMatchTheBytes) {
  const std::vector<std::uint8_t> twelve(12, 0);  // 2 × 2 RGB pixels
  EXPECT_FALSE(EncodePng(2, 2, PngChannels::Rgb, twelve).empty());
  EXPECT_TRUE(EncodePng(0, 4, PngChannels::Rgb, twelve).empty());
  EXPECT_TRUE(EncodePng(4, -1, PngChannels::Rgb, twelve).empty());
  EXPECT_TRUE(EncodePng(2, 2, PngChannels::Rgba, twelve).empty());
  EXPECT_TRUE(EncodePng(2, 2, PngChannels::Rgb, std::vector<std::uint8_t>(11, 0)).empty());
}

TEST(Png, Crc32MatchesTheStandardCheckValue) {
  const std::string text = "123456789";
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  EXPECT_EQ(platform::Crc32(bytes), 0xcbf43926u);
  // Continued in two parts, the same.
  EXPECT_EQ(platform::Crc32(bytes.subspan(4), platform::Crc32(bytes.first(4))), 0xcbf43926u);
}

}  // namespace
