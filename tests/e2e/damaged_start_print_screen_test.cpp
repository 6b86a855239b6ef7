// The real window under a virtual X server after a start on a damaged history: once its notice is
// dismissed, the program runs as after any other start, and Print Screen still says in the title where
// the picture went.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/test_support.h"
#include "support/virtual_display.h"

namespace {

using namespace std::chrono_literals;
using testing_support::HaveTool;
using testing_support::VirtualDisplay;

TEST(DamagedStart, PrintScreenStillSaysInTheTitleWhereThePictureWent) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  VirtualDisplay x("1024x768");
  ASSERT_TRUE(x.Ready());
  const std::string folder = x.Dir() + "/data/halvern-analyzer";
  std::filesystem::create_directories(folder);
  testing_support::WriteFile(folder + "/history.dat", "not a history");
  const std::string pictures = x.Dir() + "/shots";
  x.Start({}, "XDG_PICTURES_DIR=" + pictures);
  std::string window = x.Window();
  ASSERT_NE(window, "") << testing_support::ReadFile(x.Dir() + "/halvern.log");
  // The notice is up once the damaged file has been set aside.
  bool setAside = false;
  for (int i = 0; i < 250 && !setAside; ++i) {
    setAside = !std::filesystem::exists(folder + "/history.dat");
    if (!setAside) std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(setAside) << testing_support::ReadFile(x.Dir() + "/halvern.log");
  x.X("xdotool windowfocus --sync " + window);
  x.X("xdotool key --window " + window + " Return");  // dismisses the notice

  x.X("xdotool key --window " + window + " Print");
  const std::string title = x.TitleStartingWith(window, "Saved ");
  ASSERT_EQ(title.rfind("Saved " + pictures + "/Halvern Analyzer ", 0), 0u) << title;
  const std::string path = title.substr(6, title.find('\n') - 6);
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_TRUE(x.Running());
}

}  // namespace
