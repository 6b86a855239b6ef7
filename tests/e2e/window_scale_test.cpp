// The real window under a virtual X server: it starts at the largest whole scale that fits the display,
// --scale and HALVERN_SCALE set it (no larger than fits), and Print Screen says in the title where the picture went.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"
#include "support/virtual_display.h"

namespace {

using namespace std::chrono_literals;
using testing_support::HaveTool;
using testing_support::VirtualDisplay;

// "WIDTHxHEIGHT" of the window.
std::string Size(VirtualDisplay& x, const std::string& window) {
  auto g = x.GeometryOf(window);
  return g ? std::to_string(g->width) + "x" + std::to_string(g->height) : "";
}

TEST(WindowScale, StartsAtTheLargestScaleThatFitsAndTheUserCanSetIt) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  struct Case {
    const char* display;
    std::vector<std::string> args;
    const char* environment;
    const char* size;
  };
  const Case cases[] = {
      {"1024x768", {}, "", "640x480"},
      {"1920x1080", {}, "", "1280x960"},
      {"2880x1800", {}, "", "1920x1440"},  // a HiDPI laptop screen
      {"1920x1080", {}, "HALVERN_SCALE=1", "640x480"},
      {"1920x1080", {}, "HALVERN_SCALE=3", "1280x960"},  // too large: as large as fits
      {"1920x1080", {"--scale", "1"}, "HALVERN_SCALE=3", "640x480"},
      {"1920x1080", {}, "HALVERN_SCALE=big", "1280x960"},  // said on stderr, then as large as fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display) + " " + c.environment);
    VirtualDisplay x(c.display);
    ASSERT_TRUE(x.Ready());
    x.Start(c.args, c.environment);
    std::string window = x.Window();
    ASSERT_NE(window, "") << testing_support::ReadFile(x.Dir() + "/halvern.log");
    EXPECT_EQ(Size(x, window), c.size);
  }
}

TEST(WindowScale, PrintScreenSaysInTheTitleWhereThePictureWent) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  VirtualDisplay x("1024x768");
  ASSERT_TRUE(x.Ready());
  const std::string pictures = x.Dir() + "/shots";
  x.Start({}, "XDG_PICTURES_DIR=" + pictures);
  std::string window = x.Window();
  ASSERT_NE(window, "");
  x.X("xdotool windowfocus --sync " + window);
  x.X("xdotool key --window " + window + " Print");
  const std::string title = x.TitleStartingWith(window, "Saved ");
  ASSERT_EQ(title.rfind("Saved " + pictures + "/Halvern Analyzer ", 0), 0u) << title;
  const std::string path = title.substr(6, title.find('\n') - 6);
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(path.substr(path.size() - 4), ".png");
}

}  // namespace
