// Entering and correcting draws with the keyboard alone, the date screens' navigation keys, and Escape
// and F1 on the screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/screen_script.h"
#include "shell/ids.h"
#include "support/test_support.h"

using testing_support::Command;

namespace {

using screen_script::StateOf;
using testing_support::MakeTempDir;
using testing_support::ReadLines;
using testing_support::RunHalvernArgs;

std::string Keys(std::initializer_list<const char*> names) {
  std::string script;
  for (const char* n : names) script += std::string("key ") + n + "\n";
  return script;
}

// Tab nine times reaches the main window's ninth button, "Enter New or Change Old Data"; on the
// selector the first button is "Enter/Change Data".
const std::string kOpenSelector = Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Return"});
const std::string kOpenEntry = Keys({"Tab", "Return"});
const std::string kSave = Keys({"Tab", "Return"});

// The line of draw `index` in an export of the history file.
std::string ExportedLine(const std::string& history, int index) {
  const std::string csv = MakeTempDir() + "/out.csv";
  testing_support::RunResult r = RunHalvernArgs({"--data", history, "--export", csv});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = ReadLines(csv);
  return std::size_t(index + 1) < lines.size() ? lines[std::size_t(index + 1)] : "";
}

TEST(EntryKeys, ANewDrawIsTypedAndSavedAndThereAfterARestart) {
  const std::string history = MakeTempDir() + "/history.dat";
  // Right: the next draw; then six numbers typed, each ended by Space, Return or a comma. "9" and
  // Backspace are cleared before they count; 45 is no number and changes nothing.
  const std::string script = kOpenSelector + Keys({"Right"}) + kOpenEntry +
                             Keys({"3", "space", "1", "7", "Return", "2", "1",     ",", "9", "BackSpace", "4",
                                   "5", "space", "4", "0", "space",  "2", "space", "3", "3", "space"}) +
                             kSave;
  auto state = StateOf(script, {"--data", history});
  EXPECT_EQ(state["ViewState"], "7");
  EXPECT_EQ(state["DrawCount"], "1261");
  EXPECT_EQ(ExportedLine(history, 1260), "1260,1997-02-21,2,3,17,21,33,40");

  // After a restart the selector's End shows the saved draw as the newest.
  auto again = StateOf(kOpenSelector + Keys({"Left", "End"}), {"--data", history});
  EXPECT_EQ(again["DrawCount"], "1261");
  EXPECT_EQ(again["DrawCursor"], "1260");
}

TEST(EntryKeys, AnOldDrawIsCorrectedWithTheFocusFrameAndTyping) {
  const std::string history = MakeTempDir() + "/history.dat";
  // The newest built-in draw is 1 2 5 12 42 44. The first arrow shows the frame on 1, Down moves it to
  // 2, Space deselects 2; then 30 is typed in its place.
  const std::string script = kOpenSelector + kOpenEntry + Keys({"Down", "Down", "space", "3", "0", "Return"}) + kSave;
  auto state = StateOf(script, {"--data", history});
  EXPECT_EQ(state["ViewState"], "7");
  EXPECT_EQ(state["DrawCount"], "1260");
  EXPECT_EQ(ExportedLine(history, 1259), "1259,1997-02-18,1,5,12,30,42,44");
}

TEST(EntryKeys, AnIncompleteEntryIsNotSavedAndEscapeLeavesWithoutSaving) {
  const std::string history = MakeTempDir() + "/history.dat";
  auto state = StateOf(kOpenSelector + kOpenEntry + Keys({"1", "space"}) + kSave, {"--data", history});
  EXPECT_EQ(state["ViewState"], "13");  // five numbers: the save does nothing
  state = StateOf(kOpenSelector + kOpenEntry + Keys({"1", "space", "Escape"}), {"--data", history});
  EXPECT_EQ(state["ViewState"], "7");
  EXPECT_FALSE(std::filesystem::exists(history));
}

TEST(DateKeys, ArrowsPagesHomeAndEndMoveAsTheButtonsDo) {
  struct Case {
    std::string keys;
    const char* cursor;
  };
  const Case cases[] = {
      {Keys({"Left"}), "1258"},          {Keys({"Left", "Right"}), "1259"},
      {Keys({"PageUp"}), "1251"},        {Keys({"PageUp", "PageUp", "PageDown"}), "1251"},
      {Keys({"PageUp", "End"}), "1259"}, {Keys({"Right", "Right"}), "1260"},  // the next draw, and no further
  };
  for (const Case& c : cases) EXPECT_EQ(StateOf(kOpenSelector + c.keys)["DrawCursor"], c.cursor) << c.keys;
  // The Trend Graph selector (the eighth button) starts at the first draw: Right, then End.
  const std::string trend = Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Return"});
  EXPECT_EQ(StateOf(trend + Keys({"Right"}))["DrawCursor"], "1");
  EXPECT_EQ(StateOf(trend + Keys({"Right", "End"}))["DrawCursor"], "1259");
  // Home is First Entered Draw where the screen has that button; the entry selector has none.
  EXPECT_EQ(StateOf(trend + Keys({"Right", "Right", "Home"}))["DrawCursor"], "0");
  EXPECT_EQ(StateOf(kOpenSelector + Keys({"PageUp", "Home"}))["DrawCursor"], "1251");
}

// F1 opens the screen's own help, Escape ends the dialog, and Escape again does what Exit does.
TEST(ScreenKeys, F1OpensTheHelpAndEscapeExits) {
  struct Case {
    std::string open;
    const char* help;       // the help dialog's caption
    const char* viewAfter;  // after Escape on the screen
  };
  const std::string launch = Command(shell::kCmdFrequencyAnalyses);
  const Case cases[] = {
      {launch, "Frequency Analyses Help", "0"},
      {kOpenSelector, "Enter New or Change Old Data - Select Date Help", "0"},
      {kOpenSelector + kOpenEntry, "Enter New or Change Old Data Help", "7"},
      {Command(shell::kCmdFrequencyChart) + "key Tab\nkey Return\n", "Frequency Chart Help", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.help);
    testing_support::RunResult withHelp = testing_support::RunHalvern(c.open + "key F1\nstate\n");
    EXPECT_NE(withHelp.out.find(std::string("|") + c.help + "\""), std::string::npos) << withHelp.out;
    auto after = StateOf(c.open + "key F1\nkey Escape\nkey Escape\n");
    EXPECT_EQ(after["ViewState"], c.viewAfter);
  }
}

}  // namespace
