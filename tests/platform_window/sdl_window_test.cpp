// The test window in a real SDL window under Xvfb, driven with xdotool and captured from the X server,
// compared pixel for pixel with the same input run headless. Needs Xvfb, xdotool and ImageMagick's import.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/virtual_display.h"

namespace {

using testing_support::HaveTool;
using testing_support::VirtualDisplay;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// How long the program may take to show a frame or to end before the comparison counts as failed; a
// guard against a hang, not a measure of speed.
constexpr auto kPatience = std::chrono::seconds(15);

// Runs a shell command to its end; its exit code, or -1 when it did not end by itself.
int ExitCodeOf(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One step of the run: input for the headless script and the same input for xdotool, or a checkpoint
// where the real window must show what the headless screenshot shows.
struct Step {
  std::string script;                // a line of the headless script
  std::vector<std::string> xdotool;  // the same input as xdotool arguments
  std::string checkpoint;            // a screenshot name instead
};

std::vector<Step> Scenario() {
  auto click = [](int x, int y) {
    return Step{"click " + std::to_string(x) + " " + std::to_string(y),
                {"mousemove", std::to_string(x), std::to_string(y), "click", "1"},
                ""};
  };
  auto key = [](const std::string& script, const std::string& x) { return Step{"key " + script, {"key", x}, ""}; };
  auto checkpoint = [](const std::string& name) { return Step{"", {}, name}; };
  // clang-format off
  return {
      checkpoint("start"),
      click(101, 437),  // Count, twice
      click(101, 437),
      click(60, 29),    // Numbers opens; a click outside closes it again
      click(300, 300),
      key("F10", "F10"),  // Numbers > " 4  5" > 5 by keyboard
      key("Right", "Right"),
      key("Down", "Down"),
      key("Down", "Down"),
      key("Right", "Right"),
      key("Down", "Down"),
      key("Return", "Return"),
      click(461, 437),  // Dialog: a modal dialog over the main window
      checkpoint("dialog"),
      key("Return", "Return"),
      click(281, 437),  // Open Screen
      checkpoint("screen"),
      click(295, 304),  // the screen's Exit: the main window is active again
      checkpoint("back"),
  };
  // clang-format on
}

TEST(SdlWindowE2e, RealWindowShowsWhatTheHeadlessRunShows) {
  if (!HaveTool("Xvfb") || !HaveTool("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  ASSERT_TRUE(HaveTool("import")) << "ImageMagick's import is needed to capture the X server";

  VirtualDisplay x("1024x768");
  ASSERT_TRUE(x.Ready()) << "Xvfb did not start: " << testing_support::ReadFile(x.Dir() + "/xvfb.log");
  const std::string dir = x.Dir();
  const std::vector<Step> steps = Scenario();

  // The headless run: the same input, a screenshot at every checkpoint.
  std::string script;
  for (const Step& s : steps)
    script += s.checkpoint.empty() ? s.script + "\n" : "screenshot " + dir + "/" + s.checkpoint + ".png\n";
  std::ofstream(dir + "/script.txt", std::ios::binary) << script;
  ASSERT_EQ(ExitCodeOf(std::string(HALVERN_WINDOW_DEMO) + " --headless " + dir + "/script.txt </dev/null"), 0)
      << "the headless run failed";

  const pid_t demo = x.Launch({HALVERN_WINDOW_DEMO, "--sdl", "1"}, {"SDL_VIDEODRIVER=x11"}, dir + "/demo.log");
  ASSERT_GT(demo, 0);

  // The window, found by its title once it is mapped at its size, and where it sits on the X screen.
  const std::string window = x.Window("^Test Window$", kWidth, kHeight);
  ASSERT_FALSE(window.empty()) << "the SDL window did not appear at 640 x 480";
  const testing_support::Geometry g = x.GeometryOf(window).value_or(testing_support::Geometry{});
  x.X("xdotool windowfocus " + window);

  for (const Step& step : steps) {
    if (step.checkpoint.empty()) {
      std::string command = "xdotool";
      for (std::size_t i = 0; i < step.xdotool.size(); ++i) {
        command += " " + step.xdotool[i];
        // Mouse positions are the window's own.
        if (i == 0 && step.xdotool[i] == "mousemove") command += " --window " + window;
      }
      ASSERT_TRUE(x.X(command)) << step.script;
      continue;
    }
    // Out of the way of the capture, then wait until the window shows the headless picture.
    x.X("xdotool mousemove 1000 760");
    const std::string difference =
        x.ShowsWithin({g.x, g.y, kWidth, kHeight}, dir + "/" + step.checkpoint + ".png", kPatience);
    EXPECT_EQ(difference, "") << "at checkpoint " << step.checkpoint;
    if (!difference.empty()) break;
  }

  // Alt+F4 is the main window's system-menu close: the program ends by itself, with exit code 0.
  x.X("xdotool key alt+F4");
  EXPECT_EQ(x.Wait(demo, kPatience), std::optional<int>(0));
}

TEST(SdlWindowE2e, ProgramWithoutAReachableDisplayEndsWithExitCodeOne) {
  // A display that is named but not there: SDL would fall back to an invisible window; the backend refuses.
  EXPECT_EQ(ExitCodeOf("env DISPLAY=:4321 WAYLAND_DISPLAY= SDL_VIDEODRIVER= " + std::string(HALVERN_WINDOW_DEMO) +
                       " --sdl 1 </dev/null >/dev/null 2>&1"),
            1);
}

}  // namespace
