/*
 * Runs text scripts against the fixture's test window and judges each run by its exit code, its
 * output and error text, the fixture's log and the files it leaves behind. RunScript takes the
 * application, the script and a set of named hooks, which act as extra commands and let a test
 * look at the window between two lines. A bad line ends the run with exit code 2 and a message
 * naming the line; a script that reaches its end, or whose window closes first, gives 0. The main
 * window is destroyed during a run, so whatever a test needs from it must be read beforehand or
 * inside a hook.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/backend/headless_backend.h"
#include "platform/ui_fixture.h"
#include "support/test_support.h"

namespace {

using namespace platform;
using namespace ui_test;
using Entries = std::vector<std::string>;

// Makes the "count" command. The hook holds a reference to the caller's pointer variable, so that
// variable must outlive the run. Returning false makes the line a bad one, with the reason as the
// text after "script:N: "; what it prints on success turns up in the run's out.
HeadlessBackend::Hook CountHook(TestMainWindow*& main) {
  return [&main](const std::vector<std::string>& args, std::string& reason) {
    if (!args.empty()) {
      reason = "count takes no arguments";
      return false;
    }
    std::printf("count %d\n", main->count);
    return true;
  };
}

TEST_F(UiTest, BadScriptLineStopsTheProgramWithExitCodeTwo) {
  struct Case {
    std::string script;
    std::string err;
  };
  const Case cases[] = {
      {"bogus 1 2\n", "script:1: unknown command \"bogus\"\n"},
      {"# a comment\n\n   \nclick 10\n", "script:4: click needs two whole numbers X Y\n"},
      {"click 10 10 # fine\ndown 640 10\n", "script:2: down 640 10 is outside the 640 x 480 desktop\n"},
      {"up -1 5\n", "script:1: up -1 5 is outside the 640 x 480 desktop\n"},
      {"click 1x 5\n", "script:1: click needs two whole numbers X Y\n"},
      {"key Hyper\n", "script:1: unknown key \"Hyper\"\n"},
      {"key\n", "script:1: key needs a key name\n"},
      {"menu\n", "script:1: menu needs one whole number ID\n"},
      {"command 12 13\n", "script:1: command needs one whole number ID\n"},
      {"screenshot\n", "script:1: screenshot needs a file name\n"},
      {"trace\n", "script:1: trace needs a file name or off\n"},
      {"trace /nonexistent-dir/t.txt\n",
       "script:1: cannot open \"/nonexistent-dir/t.txt\" for the trace: No such file or directory\n"},
      {"count\ncount 3\n", "script:2: count takes no arguments\n"},
      {"Click 1 1\n", "script:1: unknown command \"Click\"\n"},
      // Control bytes of the script come out escaped, never raw to the terminal.
      {"\x1b]0;title\x07\x1b[2J\n", "script:1: unknown command \"\\x1b]0;title\\x07\\x1b[2J\"\n"},
      {"key \xff\n", "script:1: unknown key \"\\xff\"\n"},
      {"count\n" + std::string(HeadlessBackend::kMaxLineBytes + 1, 'a') + "\n",
       "script:2: the line is longer than 4096 bytes\n"},
      {std::string(HeadlessBackend::kMaxLineBytes + 1, '\0'), "script:1: the line is longer than 4096 bytes\n"},
      // A script stops at its stated size, whatever its lines are (here comments of 4000 bytes).
      {[] {
         std::string big;
         const std::string comment = "#" + std::string(3999, 'x') + "\n";
         while (big.size() <= HeadlessBackend::kMaxScriptBytes) big += comment;
         return big;
       }(),
       "script:" + std::to_string(HeadlessBackend::kMaxScriptBytes / 4001 + 1) + ": script: larger than 64 MiB\n"},
      {"key \"left alt\n", "script:1: a quote that starts at column 5 is not closed\n"},
      {"screenshot \"a\"b\n", "script:1: a blank must follow the closing quote at column 14\n"},
      {"screenshot a \"b\"\n", "script:1: put the whole file name in double quotes, or none of it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A run destroys the main window it is given, so each case gets an application, a window and a
    // log of its own instead of the fixture's.
    Resources res = MakeResources();
    Application app2("test", res);
    Log log2;
    auto* main2 = static_cast<TestMainWindow*>(app2.SetMainWindow(std::make_unique<TestMainWindow>(app2, log2)));
    // The line after the bad one never runs.
    ScriptRun run = RunScript(app2, c.script + "command 603\n", {{"count", CountHook(main2)}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, c.err);
    // The window is destroyed after a bad line too, and nothing else was logged before that.
    EXPECT_EQ(log2.entries, (Entries{"Test Window:destroyed"}));
    EXPECT_EQ(app2.MainWindow(), nullptr);
  }
}

// '#' starts a comment only where a word begins; quotes hold blanks and '#'; unquoted, a file name is
// the rest of the line.
TEST_F(UiTest, FileNamesMayHoldHashesAndBlanks) {
  std::string dir = testing_support::MakeTempDir();
  // The last name is written q\"e\\.png in the script: inside quotes a backslash keeps the next
  // quote or backslash as part of the name, which gives q"e\.png. In the unquoted c  d.png both
  // inner blanks stay, while the blanks before the comment are dropped.
  ScriptRun run = RunScript(app, "screenshot " + dir + "/shot#1.png\n" +                    //
                                     "screenshot \"" + dir + "/a b #2.png\" # comment\n" +  //
                                     "screenshot " + dir + "/c  d.png   # comment\n" +      //
                                     "screenshot \"" + dir + "/q\\\"e\\\\.png\"\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  for (const char* name : {"shot#1.png", "a b #2.png", "c  d.png", "q\"e\\.png"})
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + name)) << name;
  // This file would exist if the '#' inside shot#1.png had begun a comment.
  EXPECT_FALSE(std::filesystem::exists(dir + "/shot"));
}

TEST_F(UiTest, ScreenshotOfAnUnwritableFileIsABadLine) {
  // The line is well formed and fails only when it is carried out, yet it is reported in the same
  // way as one that cannot be read.
  ScriptRun run = RunScript(app, "screenshot /nonexistent-dir/a.png\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "script:1: cannot write /nonexistent-dir/a.png: No such file or directory\n");
}

TEST_F(UiTest, ScriptDrivesTheWindowAndEndsAsIfTheMainWindowWereClosed) {
  std::string dir = testing_support::MakeTempDir();
  // The position is taken before the run, while the main window still exists.
  Point count = ButtonCentre(*main, kCountButton);
  std::string click = "click " + std::to_string(count.x) + " " + std::to_string(count.y);
  ScriptRun run = RunScript(app,
                            "# counts to two by clicks, then chooses 4 from the menu\n" + click + "\n" + click +
                                "   # a comment after a command\n"
                                "count\n"
                                "menu 604\n"
                                "count\n"
                                "menu 203\n"
                                "menu 777\n"
                                "command 605\n"
                                "count\n"
                                "key Tab\n"
                                "key shift+Tab\n"  // back to Count, which the clicks focused
                                "key space\n"
                                "count\n"
                                "screenshot " +
                                dir + "/shot one.png\n",
                            {{"count", CountHook(main)}});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Two clicks give 2 and menu item 604 sets 4. The grayed and absent items only print a line and
  // let the script go on. Command 605 then gives 5, and the space key presses the focused Count
  // button for 6.
  EXPECT_EQ(run.out, "count 2\ncount 4\nmenu 203: grayed\nmenu 777: absent\ncount 5\ncount 6\n");
  EXPECT_EQ(log.entries.back(), "Test Window:destroyed");
  EXPECT_EQ(app.MainWindow(), nullptr);
  std::string png = testing_support::ReadFile(dir + "/shot one.png");
  ASSERT_GT(png.size(), 8u);
  // A PNG file starts with an 8-byte signature whose letters "PNG" follow one leading byte, hence
  // the offset of 1 and the size check above.
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(UiTest, EveryLineSeesThePendingMessagesHandled) {
  std::vector<bool> clean;
  int screenPaints = 0;
  // An empty invalid rectangle means nothing is left to paint. The screen is looked at only while
  // there is one, so screenPaints keeps the last number read from it.
  ScriptRun run = RunScript(app, "command 101\ncheck\ncommand 102\ncheck\n", {Check("check", [&] {
                              bool painted = main->InvalidRect().Empty();
                              if (main->screen) {
                                painted = painted && main->screen->InvalidRect().Empty();
                                screenPaints = main->screen->paints;
                              }
                              clean.push_back(painted);
                            })});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(clean, (std::vector<bool>{true, true}));
  EXPECT_EQ(screenPaints, 1);
}

TEST_F(UiTest, TraceCommandRecordsTheProgramsDrawingUntilOff) {
  std::string path = testing_support::MakeTempDir() + "/trace.txt";
  Point count = ButtonCentre(*main, kCountButton);
  std::string click = "click " + std::to_string(count.x) + " " + std::to_string(count.y) + "\n";
  int finalCount = 0;
  ScriptRun run = RunScript(app, "trace " + path + "\n" + click + "trace off\n" + click + "done\n",
                            {Check("done", [&] { finalCount = main->count; })});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines = testing_support::ReadLines(path);
  // One repaint of the count area: its rectangle and its text, named by the window's caption.
  ASSERT_EQ(lines.size(), 2u);
  // rfind with position 0 tests for a prefix, so the rest of the line may vary.
  EXPECT_EQ(lines[0].rfind("[Test Window] Rectangle 20 20 300 60 ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("[Test Window] TextOut 30 32 ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("\"Count: 1\""), std::string::npos) << lines[1];
  // The second click still counted; it was only not recorded, since the trace was off by then.
  EXPECT_EQ(finalCount, 2);
}

// A trace that cannot be written is a fault of the line that opened it, not a success.
TEST_F(UiTest, TraceThatCannotBeWrittenEndsTheScript) {
  Point count = ButtonCentre(*main, kCountButton);
  std::string click = "click " + std::to_string(count.x) + " " + std::to_string(count.y) + "\n";
  ScriptRun run = RunScript(app, "count\ntrace /dev/full\n" + click + "count\n", {{"count", CountHook(main)}});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "script:2: cannot write the trace \"/dev/full\": No space left on device\n");
  EXPECT_EQ(run.out, "count 0\n");  // the line after the click never ran
}

TEST_F(UiTest, ScriptEndsEarlyWhenTheProgramClosesItsMainWindow) {
  ScriptRun run = RunScript(app, "menu 204\ncount\n", {{"count", CountHook(main)}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(log.entries, (Entries{"Test Window:destroyed", "Test Window:204"}));
}

}  // namespace
