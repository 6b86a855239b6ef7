// Pictures of the main window and of the two dialog layouts, compared with tests/golden/.
#include "support/golden.h"

#include <gtest/gtest.h>

#include "shell/ids.h"
#include "support/test_support.h"

using testing_support::Command;
using testing_support::Menu;

namespace {

using testing_support::GoldenOfScript;

const std::vector<std::string> kSeed = {"--seed", "1997"};

TEST(ShellGolden, MainWindow) { EXPECT_EQ(GoldenOfScript("", "main_window", kSeed), ""); }

TEST(ShellGolden, AboutDialogOverTheMainWindow) {
  EXPECT_EQ(GoldenOfScript(Menu(shell::kCmdAbout), "about_dialog", kSeed), "");
}

// The largest help dialog, over the screen that owns it.
TEST(ShellGolden, RegressionHelpDialogOverItsScreen) {
  EXPECT_EQ(
      GoldenOfScript("click 145 351\n" + Menu(shell::kCmdHelpRegressionAnalyzer), "regression_help_dialog", kSeed), "");
}

// The main window again after a screen came and went: its picture and buttons are all back.
TEST(ShellGolden, MainWindowAfterAScreenClosed) {
  EXPECT_EQ(GoldenOfScript("click 125 316\n" + Command(shell::kCmdExit), "main_window_after_screen", kSeed), "");
}

}  // namespace
