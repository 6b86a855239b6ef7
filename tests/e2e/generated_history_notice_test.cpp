// The window program's notice that the built-in history is generated: shown at start with an empty home
// folder, back at the next start after OK, gone for good after "Don't show this again", and never shown
// over a history of the user's own (here one imported from a file).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/virtual_display.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Geometry;
using testing_support::VirtualDisplay;

class GeneratedHistoryNotice : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!testing_support::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    x = std::make_unique<VirtualDisplay>("800x600");
    dir = x->dir();
    ASSERT_TRUE(x->ready()) << testing_support::ReadFile(dir + "/xvfb.log");
    // The main window as it starts, without anything over it.
    const testing_support::RunResult headless =
        testing_support::RunHalvern("screenshot " + dir + "/start.png\n", {"--seed", "11"});
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
  }
  void TearDown() override { x.reset(); }

  // Starts the window program (on the default history place of the display's home, or on `data`) and
  // waits for its window.
  void Start(const std::string& data = "") {
    std::vector<std::string> argv{HALVERN_BINARY, "--scale", "1", "--seed", "11"};
    if (!data.empty()) argv.insert(argv.end(), {"--data", data});
    program = x->Launch(argv, {}, dir + "/halvern.log");
    const std::string window = x->Window("Halvern Analyzer", 640);
    ASSERT_FALSE(window.empty()) << testing_support::ReadFile(dir + "/halvern.log");
    const Geometry g = x->GeometryOf(window).value_or(Geometry{});
    left = g.x;
    top = g.y;
  }
  std::string Shows(std::chrono::milliseconds limit) {
    return x->ShowsWithin({left, top, 640, 480}, dir + "/start.png", limit);
  }
  void Keys(const std::string& keys) {
    ASSERT_TRUE(x->X("xdotool mousemove --sync " + std::to_string(left + 320) + " " + std::to_string(top + 460) +
                     " key " + keys)
                    .has_value());
  }
  void Close() {
    Keys("alt+F4");
    const std::optional<int> code = x->Wait(program, 10s);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0) << testing_support::ReadFile(dir + "/halvern.log");
  }

  std::unique_ptr<VirtualDisplay> x;
  std::string dir;
  pid_t program = -1;
  int left = 0, top = 0;
};

TEST_F(GeneratedHistoryNotice, ShowsUntilTheUserAsksItNotTo) {
  x->ShowGeneratedHistoryNotice(true);
  // An empty home folder: the notice covers part of the main window until OK (Return) takes it away.
  Start();
  EXPECT_NE(Shows(2s), "");
  Keys("Return");
  EXPECT_EQ(Shows(5s), "");
  Close();
  EXPECT_FALSE(std::filesystem::exists(x->NoticeOffFile()));

  // Back at the next start; "Don't show this again" (the second button: Tab, then Space) ends it and
  // keeps the choice in the config folder.
  Start();
  EXPECT_NE(Shows(2s), "");
  Keys("Tab space");
  EXPECT_EQ(Shows(5s), "");
  Close();
  EXPECT_TRUE(std::filesystem::exists(x->NoticeOffFile()));

  // From then on the program starts without it.
  Start();
  EXPECT_EQ(Shows(5s), "");
  Close();
}

TEST_F(GeneratedHistoryNotice, IsNotShownOverAHistoryOfTheUsersOwn) {
  x->ShowGeneratedHistoryNotice(true);
  const std::string csv = dir + "/draws.csv", data = dir + "/history.dat";
  const testing_support::ShellRun exported =
      testing_support::RunShell(std::string(HALVERN_BINARY) + " --data " + dir + "/none.dat --export " + csv + " 2>&1");
  ASSERT_EQ(exported.exitCode, 0) << exported.output;
  const testing_support::ShellRun imported =
      testing_support::RunShell(std::string(HALVERN_BINARY) + " --data " + data + " --import " + csv + " 2>&1");
  ASSERT_EQ(imported.exitCode, 0) << imported.output;
  Start(data);
  EXPECT_EQ(Shows(5s), "");
  Close();
  // No file of the user's: the same start shows it.
  Start(dir + "/other.dat");
  EXPECT_NE(Shows(2s), "");
  Keys("Return");
  Close();
}

}  // namespace
