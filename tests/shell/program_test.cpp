// The whole program through its command line and the headless script: screen state and command routing,
// the help and About dialogs, the single-instance rule, exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/history_file.h"
#include "shell/ids.h"
#include "shell/launches.h"
#include "shell/main_window.h"
#include "shell/program_resources.h"
#include "shell/screen_table.h"
#include "support/test_support.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::RunHalvern;
using testing_support::RunHalvernArgs;
using testing_support::RunResult;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The fields of a `state` line.
std::map<std::string, std::string> Fields(const std::string& stateLine) {
  std::map<std::string, std::string> fields;
  std::regex field(R"((\w+)=("(?:[^"\\]|\\.)*"|\S+))");
  for (auto it = std::sregex_iterator(stateLine.begin(), stateLine.end(), field); it != std::sregex_iterator(); ++it) {
    std::string value = (*it)[2];
    if (value.front() == '"') value = value.substr(1, value.size() - 2);
    fields[(*it)[1]] = value;
  }
  return fields;
}

RunResult RunOk(const std::string& script, const std::vector<std::string>& args = {}) {
  RunResult r = RunHalvern(script, args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r;
}

using testing_support::Command;
using testing_support::Menu;

// A click in the middle of a MainWindow button, in desktop pixels.
std::string ClickButton(const shell::ButtonDef& b) {
  return "click " + std::to_string(1 + b.x + b.width / 2) + " " + std::to_string(39 + b.y + b.height / 2) + "\n";
}

const shell::ButtonDef& MainButton(int id) {
  for (const shell::ButtonDef& b : shell::MainWindowButtons())
    if (b.id == id) return b;
  throw std::logic_error("no main window button " + std::to_string(id));
}
// What opens a first-level screen: a click on its launch button, or where the main window has none, the
// menu item of its opening command.
std::string OpenFromMain(int openCommand) {
  return launches::HasLaunchButton(openCommand) ? ClickButton(MainButton(openCommand)) : Menu(openCommand);
}

struct Launch {
  int id;
  std::string click;
  int viewState;
  std::string caption;
};
// The first-level screens from the screen table, each with the click (or menu choice) that opens it.
const std::vector<Launch>& Launches() {
  static const std::vector<Launch> launches = [] {
    std::vector<Launch> all;
    for (const shell::ScreenInfo& s : shell::Screens()) {
      if (s.level == shell::ScreenLevel::First)
        all.push_back({s.openCommand, OpenFromMain(s.openCommand), int(s.kind), s.caption});
    }
    return all;
  }();
  return launches;
}
const Launch& LaunchOf(shell::ViewState kind) {
  for (const Launch& l : Launches())
    if (l.viewState == int(kind)) return l;
  throw std::logic_error("nothing on the main window opens ViewState " + std::to_string(int(kind)));
}
const std::string kExitProgram = ClickButton(MainButton(shell::kCmdExitProgram));

// About and the main window's help item of every launch button.
std::vector<int> MainItemIds() {
  std::vector<int> ids{shell::kCmdAbout};
  for (const Launch& l : Launches()) ids.push_back(shell::LaunchHelpItem(l.id));
  return ids;
}
std::string MainItems() {
  std::string s;
  for (int id : MainItemIds()) s += "menustate main " + std::to_string(id) + "\n";
  return s;
}

// The inspection commands take exactly their words: anything else ends the run with exit code 2 and says
// what they take, after the lines before it have run.
TEST(Program, InspectionCommandsRefuseWordsTheyDoNotTake) {
  struct Case {
    std::string line, reason;
  };
  const std::string about = std::to_string(shell::kCmdAbout);
  const Case cases[] = {
      {"state now", "state takes no arguments"},
      {"menustate", "usage: menustate main|active|owner ID"},
      {"menustate main", "usage: menustate main|active|owner ID"},
      {"menustate main " + about + " 13", "usage: menustate main|active|owner ID"},
      {"menustate main " + about + "abc", "usage: menustate main|active|owner ID"},
      {"menustate main -", "usage: menustate main|active|owner ID"},
      {"menustate nowhere " + about, "menustate: no window \"nowhere\" (main, active or owner)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RunResult r = RunHalvern("menustate main " + std::to_string(shell::kCmdAbout) + "\n" + c.line + "\nstate\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Lines(r.out).size(), 1u) << r.out;
    EXPECT_EQ(r.err, "script:2: " + c.reason + "\n");
  }
}

TEST(Program, StartsInStateZeroWithTheBuiltInHistory) {
  const std::string about = std::to_string(shell::kCmdAbout);
  RunResult r = RunOk("state\nmenustate main " + about + "\nmenustate active " +
                      std::to_string(shell::kCmdHelpFrequencyAnalyzer) + "\nmenustate owner " + about +
                      "\nmenustate main " + std::to_string(shell::kCmdNumberFirst) + "\n");
  std::vector<std::string> out = Lines(r.out);
  ASSERT_EQ(out.size(), 5u) << r.out;
  EXPECT_TRUE(std::regex_match(out[0], std::regex("ViewState=0 TestedNumber=1 TimePeriod=-?\\d+ DrawCursor=-?\\d+ "
                                                  "EntryPosition=-?\\d+ EntryBase=-?\\d+ DrawCount=1260 "
                                                  "RandomSet=\\d+,\\d+,\\d+,\\d+,\\d+,\\d+ "
                                                  "Windows=\"Halvern Analyzer\"")))
      << out[0];
  std::istringstream set(Fields(out[0])["RandomSet"]);
  std::vector<int> numbers;
  for (std::string n; std::getline(set, n, ',');) numbers.push_back(std::stoi(n));
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::unique(numbers.begin(), numbers.end()), numbers.end());
  EXPECT_GE(numbers.front(), 1);
  EXPECT_LE(numbers.back(), 44);
  EXPECT_EQ(std::vector<std::string>(out.begin() + 1, out.end()),
            (std::vector<std::string>{"enabled", "enabled", "absent", "absent"}));
}

TEST(Program, TheMainWindowPaintsItsGreenFrameThenItsPicture) {
  // The first paint happens before the script's first line; a screen that comes and goes uncovers the
  // whole main window, which paints again.
  std::vector<std::string> main;
  for (const std::string& line : testing_support::TraceOf(Launches()[0].click + Command(shell::kCmdExit)))
    if (line.starts_with("[Halvern Analyzer]")) main.push_back(line);
  EXPECT_EQ(main, (std::vector<std::string>{"[Halvern Analyzer] RoundRect 224 30 416 211 20 20 solid 1 007f00 007f00",
                                            "[Halvern Analyzer] BitBlt 237 42 166 158"}));
}

TEST(Program, EachLaunchButtonOpensItsScreenAndExitReturnsToTheMainWindow) {
  std::string script;
  for (const Launch& l : Launches()) {
    script += l.click + "state\n" + MainItems();
    // Neither another launch button nor "Exit Program" acts while the screen is open.
    script +=
        Command(Launches().front().id) + Command(Launches().back().id) + Command(shell::kCmdExitProgram) + "state\n";
    script += Command(shell::kCmdExit) + "state\n" + MainItems();
  }
  RunResult r = RunOk(script);
  std::vector<std::string> out = Lines(r.out);
  const std::ptrdiff_t items = std::ptrdiff_t(MainItemIds().size()), lines = 3 + 2 * items;
  ASSERT_EQ(out.size(), Launches().size() * std::size_t(lines)) << r.out;
  for (std::size_t i = 0; i < Launches().size(); ++i) {
    const Launch& l = Launches()[i];
    SCOPED_TRACE(l.caption);
    auto at = out.begin() + std::ptrdiff_t(i) * lines;
    auto open = Fields(at[0]);
    EXPECT_EQ(open["ViewState"], std::to_string(l.viewState));
    EXPECT_EQ(open["Windows"], "Halvern Analyzer|" + l.caption);
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 1 + items), std::vector<std::string>(std::size_t(items), "grayed"));
    EXPECT_EQ(Fields(at[1 + items]), open);
    auto back = Fields(at[2 + items]);
    EXPECT_EQ(back["ViewState"], "0");
    EXPECT_EQ(back["Windows"], "Halvern Analyzer");
    EXPECT_EQ(std::vector<std::string>(at + 3 + items, at + lines),
              std::vector<std::string>(std::size_t(items), "enabled"));
  }
}

TEST(Program, SecondLevelScreensComeAndGoAboveTheirDateSelection) {
  struct Case {
    std::string launch;
    int first, second;
    std::string firstCaption, secondCaption;
    std::vector<int> grayed;
  };
  std::vector<Case> cases;
  for (const shell::ScreenInfo& s : shell::Screens()) {
    if (s.level != shell::ScreenLevel::Second) continue;
    const shell::ScreenInfo& parent = *shell::FindScreen(s.parent);
    Case c{LaunchOf(s.parent).click, int(s.parent), int(s.kind), parent.caption, s.caption, {parent.helpItem}};
    if (s.graysDrawSteps) {
      for (int id = shell::kCmdGoBackFirst; id <= shell::kCmdGoBackLast; ++id) c.grayed.push_back(id);
      for (int id = shell::kCmdGoForwardFirst; id <= shell::kCmdGoForwardLast; ++id) c.grayed.push_back(id);
    }
    cases.push_back(c);
  }
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    std::string items;
    for (int id : c.grayed) items += "menustate owner " + std::to_string(id) + "\n";
    std::string after;
    for (int id : c.grayed) after += "menustate active " + std::to_string(id) + "\n";
    // Exit and the open button while the second screen is open do nothing; then its exit goes back, and
    // the selector's exit leaves.
    const std::string exit = Command(shell::kCmdExit), openSecond = Command(shell::kCmdOpenSecondLevel);
    RunResult r = RunOk(c.launch + openSecond + "state\n" + items + exit + openSecond + "state\n" +
                        Command(shell::kCmdExitSecondLevel) + "state\n" + after + exit + "state\n");
    std::vector<std::string> out = Lines(r.out);
    std::size_t n = c.grayed.size();
    ASSERT_EQ(out.size(), 4 + 2 * n) << r.out;
    auto open = Fields(out[0]);
    EXPECT_EQ(open["ViewState"], std::to_string(c.second));
    EXPECT_EQ(open["Windows"], "Halvern Analyzer|" + c.firstCaption + "|" + c.secondCaption);
    EXPECT_EQ(std::vector<std::string>(out.begin() + 1, out.begin() + 1 + std::ptrdiff_t(n)),
              std::vector<std::string>(n, "grayed"));
    EXPECT_EQ(Fields(out[1 + n]), open);
    auto back = Fields(out[2 + n]);
    EXPECT_EQ(back["ViewState"], std::to_string(c.first));
    EXPECT_EQ(back["Windows"], "Halvern Analyzer|" + c.firstCaption);
    EXPECT_EQ(std::vector<std::string>(out.begin() + 3 + std::ptrdiff_t(n), out.begin() + 3 + 2 * std::ptrdiff_t(n)),
              std::vector<std::string>(n, "enabled"));
    EXPECT_EQ(Fields(out[3 + 2 * n])["ViewState"], "0");
  }
}

TEST(Program, TestedNumberAndTimePeriodCommands) {
  // Regression Analyzer, then the Skipping Habit Table (whose refresh draws at once).
  RunResult r = RunOk(LaunchOf(shell::ViewState::RegressionAnalyzer).click + Menu(shell::kCmdNumberLast) + "state\n" +
                      Command(shell::kCmdNumberUp) + "state\n" + Command(shell::kCmdNumberDown) + "state\n" +
                      Command(shell::kCmdExit) + LaunchOf(shell::ViewState::SkippingHabit).click +
                      Menu(shell::kCmdNumberBase + 17) + Menu(shell::kCmdPeriodFirst + 2) + "state\nmenu 999\n" +
                      Command(shell::kCmdExit) + LaunchOf(shell::ViewState::FrequencyAnalyzer).click +
                      Command(shell::kCmdPeriodButtonLast) + "state\n");
  std::vector<std::string> out = Lines(r.out);
  ASSERT_EQ(out.size(), 6u) << r.out;
  EXPECT_EQ(Fields(out[0])["TestedNumber"], "44");
  EXPECT_EQ(Fields(out[1])["TestedNumber"], "1");
  EXPECT_EQ(Fields(out[2])["TestedNumber"], "44");
  EXPECT_EQ(Fields(out[3])["TestedNumber"], "17");
  EXPECT_EQ(Fields(out[3])["TimePeriod"], "3");
  EXPECT_EQ(out[4], "menu 999: absent");
  EXPECT_EQ(Fields(out[5])["TimePeriod"], "5");
}

struct HelpCase {
  std::string open;  // the script that opens the window whose menu holds the item
  int item;
  std::string owner;  // the dialog's owner
  std::string caption;
};

// The caption of the dialog that the resources tie to a help item (the resource test checks each
// caption's text).
std::string HelpCaption(int item) {
  static const platform::Resources resources = [] {
    platform::Resources r;
    shell::AddProgramResources(r);
    return r;
  }();
  for (const shell::DialogCommand& d : shell::DialogCommands())
    if (d.id == item) return resources.Dialog(d.templateName)->caption;
  return "(no help dialog for " + std::to_string(item) + ")";
}

// Every item of the main window's menu, then the one help item of every screen of the screen table.
std::vector<HelpCase> HelpCases() {
  std::vector<HelpCase> cases;
  for (int id : MainItemIds()) cases.push_back({"", id, shell::kMainCaption, HelpCaption(id)});
  for (const shell::ScreenInfo& s : shell::Screens()) {
    const std::string open = s.level == shell::ScreenLevel::First ? LaunchOf(s.kind).click
                                                                  : LaunchOf(s.parent).click + Command(s.openCommand);
    cases.push_back({open, s.helpItem, s.caption, HelpCaption(s.helpItem)});
  }
  return cases;
}

TEST(Program, EveryHelpItemOpensItsDialogWhichEndsWithOkAndWithEscape) {
  for (const HelpCase& c : HelpCases()) {
    SCOPED_TRACE(c.caption + " from " + c.owner);
    std::string item = "menu " + std::to_string(c.item) + "\n";
    // The dialog's one button, OK, has the focus: Space presses it.
    RunResult r = RunOk(c.open + "state\n" + item + "state\nkey Escape\nstate\n" + item + "state\nkey space\nstate\n");
    std::vector<std::string> out = Lines(r.out);
    ASSERT_EQ(out.size(), 5u) << r.out;
    std::string before = Fields(out[0])["Windows"];
    EXPECT_TRUE(before.ends_with("|" + c.owner) || before == c.owner) << before;
    EXPECT_EQ(Fields(out[1])["Windows"], before + "|" + c.caption);
    EXPECT_EQ(Fields(out[2]), Fields(out[0]));
    EXPECT_EQ(Fields(out[3])["Windows"], before + "|" + c.caption);
    EXPECT_EQ(Fields(out[4]), Fields(out[0]));
  }
}

TEST(Program, ExitProgramAndTheEndOfTheScriptEndWithExitCodeZero) {
  RunResult ended = RunHalvern(kExitProgram + "state\n");
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  EXPECT_EQ(ended.out, "");
  RunResult closed = RunHalvern(Launches()[0].click + Command(shell::kCmdExitProgram) + "state\n");
  EXPECT_EQ(closed.exitCode, 0);
  EXPECT_EQ(Fields(closed.out)["ViewState"], "1");
  RunResult empty = RunHalvern("");
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_EQ(empty.err, "");
}

TEST(Program, SeedMakesTheRandomSetRepeat) {
  auto set = [](const std::string& seed) { return Fields(RunHalvern("state\n", {"--seed", seed}).out)["RandomSet"]; };
  EXPECT_EQ(set("42"), set("42"));
  EXPECT_NE(set("42"), set("43"));
}

TEST(Program, BadScriptLinesAndBadOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string script;
  };
  const std::vector<Case> usage = {
      {{"--headless", "--bogus"}, ""},
      {{"--headless", "--scale"}, ""},
      {{"--headless", "--scale", "0"}, ""},
      {{"--headless", "--scale", "two"}, ""},
      {{"--headless", "--seed", "-1"}, ""},
      {{"--script", "x.txt"}, ""},
      {{"--headless", "--import", "x.csv"}, ""},
      {{"--import", "a.csv", "--export", "b.csv"}, ""},
      {{"stray"}, ""},
      {{"--data"}, ""},
      {{"--help=yes"}, ""},
  };
  for (const Case& c : usage) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    RunResult r = RunHalvernArgs(c.args, c.script);
    EXPECT_EQ(r.exitCode, 2);
    // One line saying what is wrong, then the hint, not the whole usage.
    EXPECT_TRUE(std::regex_match(r.err, std::regex("halvern: [^\n]+\nTry 'halvern --help' for more information\\.\n")))
        << r.err;
    EXPECT_EQ(r.out, "");
  }
  for (const std::string& line :
       {std::string("menustate main"), "menustate nowhere " + std::to_string(shell::kCmdAbout),
        std::string("state now"), std::string("menustate main x")}) {
    RunResult r = RunHalvern("state\n" + line + "\nstate\n");
    EXPECT_EQ(r.exitCode, 2) << line;
    EXPECT_EQ(Lines(r.out).size(), 1u) << line;
    EXPECT_NE(r.err.find(":2:"), std::string::npos) << r.err;
  }
  RunResult help = RunHalvernArgs({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_NE(help.out.find("  -h, --help "), std::string::npos);
  EXPECT_EQ(RunHalvernArgs({"-h"}).out, help.out);
  EXPECT_EQ(RunHalvernArgs({"--bogus"}).err,
            "halvern: unknown option \"--bogus\"\nTry 'halvern --help' for more information.\n");
  RunResult version = RunHalvernArgs({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.out.starts_with("halvern ")) << version.out;
  RunResult missing = RunHalvernArgs({"--headless", "--script", MakeTempDir() + "/none.txt"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("none.txt"), std::string::npos);
}

// The windowed program with no display of any kind; killed after a while should it wait for input
// somewhere it should not.
RunResult RunWithoutDisplay(const std::vector<std::string>& args, const std::string& historyEnv = "") {
  std::string dir = MakeTempDir();
  std::string out = dir + "/out.txt", err = dir + "/err.txt";
  pid_t pid = fork();
  if (pid == 0) {
    std::FILE* in = std::fopen("/dev/null", "rb");
    std::FILE* o = std::fopen(out.c_str(), "wb");
    std::FILE* e = std::fopen(err.c_str(), "wb");
    dup2(fileno(in), 0);
    dup2(fileno(o), 1);
    dup2(fileno(e), 2);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "HALVERN_DATA"}) unsetenv(name);
    if (!historyEnv.empty()) setenv("HALVERN_DATA", historyEnv.c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    std::vector<std::string> all{"timeout", "-s", "KILL", "10", HALVERN_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = testing_support::ReadFile(out);
  r.err = testing_support::ReadFile(err);
  return r;
}

TEST(Program, WithoutADisplayTheWindowedProgramSaysToUseHeadless) {
  std::string data = MakeTempDir() + "/history.dat";
  RunResult r = RunWithoutDisplay({"--data", data, "--scale", "1"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(data));
}

// A display that is named but cannot be reached is named in the one line. (In the sanitizer build the
// leak check is off: the D-Bus library that SDL's start-up loads keeps a buffer to the end.)
TEST(Program, AnUnreachableDisplayIsNamed) {
  const std::string dir = MakeTempDir();
  testing_support::ShellRun r = testing_support::RunShell(
      "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u HALVERN_DATA DISPLAY=:97 ASAN_OPTIONS=detect_leaks=0 HOME='" + dir +
      "' XDG_DATA_HOME='" + dir + "/data' timeout -s KILL 20 '" HALVERN_BINARY "' --scale 1 </dev/null 2>&1");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_EQ(r.output,
            "halvern: cannot open a window (cannot open display :97); use --headless to run without a display\n");
}

TEST(Program, ASecondCopyOnTheSameHistoryEndsAtOnce) {
  std::string dir = MakeTempDir();
  std::string data = dir + "/history.dat";
  {
    data::HistoryFile running(data);
    ASSERT_EQ(running.Lock(nullptr), data::HistoryFile::LockResult::Locked);
    // The headless program and --import may write the history: one line says who holds it.
    const std::string inUse =
        data + " is in use by another copy of the program (process " + std::to_string(getpid()) + ")\n";
    RunResult headless = RunHalvernArgs({"--headless", "--data", data}, "state\nscreenshot " + dir + "/shot.png\n");
    EXPECT_EQ(headless.exitCode, 1);
    EXPECT_EQ(headless.out, "");
    EXPECT_EQ(headless.err, "halvern: " + inUse);
    EXPECT_FALSE(std::filesystem::exists(dir + "/shot.png"));
    RunResult imported = RunHalvernArgs({"--data", data, "--import", HALVERN_SOURCE_DIR "/src/resources/history.csv"});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_EQ(imported.err, inUse);
    EXPECT_FALSE(std::filesystem::exists(data));
    // The window program just ends.
    RunResult second = RunHalvernArgs({"--data", data});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out + second.err, "");
    // The windowed program finds the history through HALVERN_DATA, and takes its lock before it looks
    // for a display.
    RunResult windowed = RunWithoutDisplay({}, data);
    EXPECT_EQ(windowed.exitCode, 0);
    EXPECT_EQ(windowed.out + windowed.err, "");
    // --export only reads: it works beside the running copy.
    RunResult exported = RunHalvernArgs({"--data", data, "--export", dir + "/out.csv"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_TRUE(std::filesystem::exists(dir + "/out.csv"));
    std::filesystem::remove(dir + "/out.csv");
  }
  // Once the first copy has gone, the next one runs on the file (none yet: the built-in history).
  RunResult next = RunHalvern("state\n", {"--data", data});
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_EQ(Fields(next.out)["DrawCount"], "1260");
  // Nothing was written beside the history, not even a lock.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// What is not a file given as the history is left as it is, and the program ends with a message.
TEST(Program, AHistoryThatIsNotAFileIsRefused) {
  std::string dir = MakeTempDir();
  std::filesystem::create_directory(dir + "/folder");
  for (const std::string& data : {dir + "/folder", std::string("/dev/null")}) {
    RunResult r = RunHalvernArgs({"--headless", "--data", data}, "state\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("The history file " + data + " cannot be used: it is a"), std::string::npos) << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/folder"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  struct stat st {};
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// --export - writes the CSV to standard output, and /dev/stdout is standard output too.
TEST(Program, ExportToStandardOutput) {
  std::string dir = MakeTempDir();
  const std::string csv = testing_support::ReadFile(HALVERN_SOURCE_DIR "/src/resources/history.csv");
  for (const char* target : {"-", "/dev/stdout"}) {
    RunResult r = RunHalvernArgs({"--data", dir + "/history.dat", "--export", target});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, csv) << target;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST(Program, ABrokenHistoryFileIsSetAsideAndSaidOnStandardError) {
  std::string dir = MakeTempDir();
  std::string data = dir + "/history.dat";
  testing_support::WriteFile(data, "not a history");
  RunResult r = RunHalvern("state\n", {"--data", data});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Fields(r.out)["DrawCount"], "1260");
  EXPECT_NE(r.err, "");
  EXPECT_FALSE(std::filesystem::exists(data));
  bool setAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    setAside |= entry.path().filename().string().starts_with("history.dat.broken-");
  EXPECT_TRUE(setAside);
}

TEST(Program, ImportAndExportGoThroughTheHistoryFile) {
  std::string dir = MakeTempDir();
  std::string data = dir + "/history.dat";
  RunResult exported = RunHalvernArgs({"--data", data, "--export", dir + "/all.csv"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  std::string csv = testing_support::ReadFile(dir + "/all.csv");
  EXPECT_TRUE(csv.starts_with("draw,date,n1,n2,n3,n4,n5,n6\n"));
  // One draw more than the built-in history, and the program starts with it.
  csv += "1260,1997-02-21,3,9,17,25,33,41\n";
  testing_support::WriteFile(dir + "/more.csv", csv);
  RunResult imported = RunHalvernArgs({"--data", data, "--import", dir + "/more.csv"});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(Fields(RunHalvern("state\n", {"--data", data}).out)["DrawCount"], "1261");
  EXPECT_EQ(Fields(RunHalvern("state\n").out)["DrawCount"], "1260");
}

// A script that cannot be read as one is said, with a non-zero exit; nothing passes as a finished run.
TEST(Program, ScriptsThatCannotBeReadFail) {
  struct Case {
    std::string script;
    int exitCode;
    std::string err;
  };
  const std::string dir = testing_support::MakeTempDir();
  const Case cases[] = {
      {"/dev/zero", 2, "script:1: the line is longer than 4096 bytes\n"},
      {dir, 1, "halvern: the script \"" + dir + "\" is a folder, not a file\n"},
      {dir + "/missing", 1, "halvern: cannot read the script \"" + dir + "/missing\": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    RunResult r = RunHalvernArgs({"--headless", "--script", c.script});
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.err);
  }
}

// Command-line words come back escaped in messages.
TEST(Program, OptionMessagesEscapeControlBytes) {
  RunResult r = RunHalvernArgs({"--scale", "\x1b[2J"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "halvern: --scale takes a whole number from 1 to 16, not \"\\x1b[2J\"");
}

}  // namespace
