// The desktop file asks launchers for startup notification; the program ends it once its window shows,
// with the "remove" message sent to the root window, and only when it was started with an id.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/test_support.h"
#include "support/virtual_display.h"

namespace {

using namespace std::chrono_literals;
using testing_support::VirtualDisplay;

// How many times each startup message reached the root window while the program started with the
// given environment and showed its window.
std::pair<int, int> StartupMessages(const std::string& environment) {
  VirtualDisplay x("1024x768");
  EXPECT_TRUE(x.Ready());
  const std::string events = x.Dir() + "/xev.txt";
  x.Launch({"xev", "-root", "-event", "property"}, {}, events);
  std::this_thread::sleep_for(300ms);  // xev has selected the root window's events
  x.Start({"--scale", "1", "--data", x.Dir() + "/history.dat"}, environment);
  EXPECT_NE(x.Window(), "") << testing_support::ReadFile(x.Dir() + "/halvern.log");
  std::this_thread::sleep_for(500ms);
  const std::string seen = testing_support::ReadFile(events);
  auto count = [&](const std::string& what) {
    int n = 0;
    for (std::size_t at = seen.find(what); at != std::string::npos; at = seen.find(what, at + 1)) ++n;
    return n;
  };
  return {count("(_NET_STARTUP_INFO_BEGIN)"), count("(_NET_STARTUP_INFO)")};
}

TEST(StartupNotification, TheWindowEndsTheLaunchersNotification) {
  for (const char* tool : {"Xvfb", "xdotool", "xev"})
    if (!testing_support::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  // "remove: ID=halvern-test_TIME42" and its closing zero: 31 bytes, two messages of 20.
  EXPECT_EQ(StartupMessages("DESKTOP_STARTUP_ID=halvern-test_TIME42"), std::make_pair(1, 1));
  EXPECT_EQ(StartupMessages(""), std::make_pair(0, 0));
}

}  // namespace
