// The window's starting scale: the largest whole one at which the desktop and a frame fit the display.
#include <gtest/gtest.h>

#include "platform/backend/sdl_backend.h"

namespace {

TEST(BackendScale, LargestWholeScaleThatFitsTheDisplay) {
  struct Case {
    int width, height, scale;
  };
  const Case cases[] = {
      {800, 600, 1},
      {1024, 768, 1},
      {1366, 768, 1},
      {1920, 1080, 2},
      {1920, 1053, 2},
      {2560, 1440, 2},
      {2560, 1600, 3},
      {2880, 1800, 3},
      {3840, 2160, 4},
      {5120, 2880, 5},
      {1280 + 63, 2000, 1},  // too narrow for 2×
                             // once the frame's
                             // margin is left
      {640, 480, 1},
      {320, 200, 1},  // never below 1
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FitScale(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

}  // namespace
