// The store log records every pixel a drawing call stores, in order, on the fast paths and the clipped
// ones alike: replayed over the picture as it was before, it gives the picture after. Calls on another
// surface are not logged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/store_log.h"
#include "platform/gfx_pixels.h"

namespace {

using namespace platform;
using namespace gfx_test;

constexpr int kWidth = 64, kHeight = 24;
const std::vector<Rect> kWhole{{0, 0, kWidth, kHeight}};
// Two pieces with a hole between them, as a window's client area cut around a button.
const std::vector<Rect> kCut{{0, 0, 30, kHeight}, {37, 3, kWidth, 20}};

// Draws one thing onto the surface through the clip.
using Drawing = std::function<void(Surface&, ClipList)>;

struct Case {
  const char* name;
  Drawing draw;
};

const Stroke kSolid1{1, kInk, false, kGap}, kSolid3{3, kInk, false, kGap};

std::vector<Case> Cases() {
  return {
      {"fill",
       [](Surface& s, ClipList c) {
         FillRect(s, c, {5, 2, 50, 20}, kFill);
       }},
      {"whole rows",
       [](Surface& s, ClipList c) {
         FillRect(s, c, {0, 4, kWidth, 9}, kFill);
       }},
      {"pixel", [](Surface& s, ClipList c) { PlotPixel(s, c, 40, 5, kInk); }},
      {"row",
       [](Surface& s, ClipList c) {
         RasterLine(s, c, {2, 6}, {60, 6}, kSolid1);
       }},
      {"wide column",
       [](Surface& s, ClipList c) {
         RasterLine(s, c, {29, 1}, {29, 22}, kSolid3);
       }},
      {"diagonal",
       [](Surface& s, ClipList c) {
         RasterLine(s, c, {1, 1}, {62, 21}, kSolid1);
       }},
      {"wide diagonal",
       [](Surface& s, ClipList c) {
         RasterLine(s, c, {60, 2}, {3, 20}, kSolid3);
       }},
      {"panel",
       [](Surface& s, ClipList c) {
         RasterRectangle(s, c, {4, 3, 58, 21}, &kSolid1, &kFill);
       }},
      {"wide outline",
       [](Surface& s, ClipList c) {
         RasterRectangle(s, c, {8, 5, 40, 18}, &kSolid3, nullptr);
       }},
      {"mark",
       [](Surface& s, ClipList c) {
         RasterRectangle(s, c, {20, 4, 21, 10}, &kSolid1, &kFill);
       }},
      {"round panel",
       [](Surface& s, ClipList c) {
         RasterRoundRect(s, c, {3, 2, 61, 22}, 9, 7, &kSolid1, &kFill);
       }},
      {"text",
       [](Surface& s, ClipList c) {
         for (const Rect& r : c) SystemFont().Draw(s, r, 2, 4, "Halvern 17", kInk, kFill);
       }},
  };
}

TEST(StoreLog, ReplayedOverThePictureBeforeItGivesThePictureAfter) {
  for (const auto* clip : {&kWhole, &kCut})
    for (const Case& c : Cases()) {
      Surface surface(kWidth, kHeight, kPaper);
      surface.Fill({0, 0, kWidth, 8}, kGap);  // something for the stores to overwrite
      const Surface before = surface;
      std::vector<StoreRun> runs;
      {
        const StoreLog log(surface);
        c.draw(surface, *clip);
        runs = log.Runs();
      }
      EXPECT_FALSE(runs.empty()) << c.name;
      Surface replayed = before;
      ReplayStores(replayed.Data(), runs);
      EXPECT_EQ(Picture(replayed), Picture(surface)) << c.name << (clip == &kCut ? ", cut clip" : ", whole clip");
    }
}

TEST(StoreLog, LogsOnlyItsOwnSurfaceAndStopsWhenGone) {
  Surface logged(kWidth, kHeight, kPaper), other(kWidth, kHeight, kPaper);
  std::size_t pixels = 0;
  {
    const StoreLog log(logged);
    RasterLine(other, kWhole, {0, 0}, {40, 0}, kSolid1);
    FillRect(other, kWhole, {0, 0, 10, 10}, kFill);
    EXPECT_TRUE(log.Runs().empty());
    RasterLine(logged, kWhole, {0, 0}, {40, 0}, kSolid1);
    pixels = log.GetPixels();
  }
  EXPECT_EQ(pixels, 40u);
  EXPECT_EQ(StoreLog::For(logged), nullptr);
}

}  // namespace
