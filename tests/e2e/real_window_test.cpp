// The real SDL window under a virtual X server, driven by xdotool: what it shows matches the headless
// pictures of the same steps, closing it ends the program with exit code 0, and a second copy on the same
// history ends at once and leaves the first one running.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"
#include "support/virtual_display.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Geometry;
using testing_support::VirtualDisplay;

// Keeps every core busy while it lives: one spinning child process a core.
class FullLoad {
 public:
  FullLoad() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) {
      pid_t pid = fork();
      if (pid == 0) {
        volatile unsigned long spin = 0;
        while (true) spin = spin + 1;
      }
      if (pid > 0) spinners_.push_back(pid);
    }
  }
  ~FullLoad() {
    for (pid_t pid : spinners_) kill(pid, SIGKILL);
    for (pid_t pid : spinners_) waitpid(pid, nullptr, 0);
  }
  FullLoad(const FullLoad&) = delete;
  FullLoad& operator=(const FullLoad&) = delete;

 private:
  std::vector<pid_t> spinners_;
};

// The virtual X server with the program's window on it.
class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!testing_support::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    x = std::make_unique<VirtualDisplay>("800x600");
    dir = x->Dir();
    ASSERT_TRUE(x->Ready()) << testing_support::ReadFile(dir + "/xvfb.log");
  }

  // Ends what still runs, then the server.
  void TearDown() override { x.reset(); }

  pid_t Spawn(const std::vector<std::string>& argv, const std::string& outPath, const std::string& errPath = "") {
    return x->Launch(argv, {}, outPath, errPath);
  }
  std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit) { return x->Wait(pid, limit); }
  bool Capture(const std::string& command) { return x->X(command).has_value(); }

  std::vector<std::string> Halvern(const std::vector<std::string>& extra) {
    std::vector<std::string> argv{HALVERN_BINARY, "--scale", "1", "--data", dir + "/history.dat", "--seed", "11"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }

  // The id and top-left of the program's window, once it is mapped at its size.
  bool FindWindow() {
    window = x->Window("Halvern Analyzer", 640);
    if (window.empty()) return false;
    const Geometry g = x->GeometryOf(window).value_or(Geometry{});
    left = g.x;
    top = g.y;
    return g.width == 640;
  }

  void Click(int cx, int cy) {
    ASSERT_TRUE(
        Capture("xdotool mousemove --sync " + std::to_string(left + cx) + " " + std::to_string(top + cy) + " click 1"));
  }

  // Looks at the window's area until it matches the headless picture; what differed last.
  std::string MatchesWithin(const std::string& expectedPath, std::chrono::milliseconds limit) {
    return x->ShowsWithin({left, top, 640, 480}, expectedPath, limit);
  }

  std::unique_ptr<VirtualDisplay> x;
  std::string dir, window;
  pid_t first = -1, second = -1;
  int left = 0, top = 0;
};

// The steps, in pixels of the 640 × 480 desktop; each ends with a picture.
struct Step {
  std::string name;
  std::vector<std::pair<int, int>> clicks;
  std::string key;  // pressed after the clicks
};
const std::vector<Step> kSteps = {
    {"start", {}, ""},
    {"frequency", {{125, 316}}, ""},       // "Frequency Analyses"
    {"back", {{580, 454}}, ""},            // its "Exit"
    {"help", {{619, 29}, {470, 48}}, ""},  // "Help", then "Frequency Analyzer Help"
    {"closed", {}, "Escape"},
};

TEST_F(RealWindow, ShowsWhatTheHeadlessProgramShowsAndEndsWhenClosed) {
  // The headless pictures of the same steps.
  std::string script;
  for (const Step& step : kSteps) {
    for (auto [x, y] : step.clicks) script += "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
    if (!step.key.empty()) script += "key " + step.key + "\n";
    script += "screenshot " + dir + "/" + step.name + ".png\n";
  }
  testing_support::RunResult headless = testing_support::RunHalvern(script, {"--seed", "11"});
  ASSERT_EQ(headless.exitCode, 0) << headless.err;

  first = Spawn(Halvern({}), dir + "/first.log");
  ASSERT_TRUE(FindWindow()) << testing_support::ReadFile(dir + "/first.log");
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    for (auto [x, y] : step.clicks) Click(x, y);
    if (!step.key.empty()) {
      ASSERT_TRUE(Capture("xdotool key " + step.key));
    }
    EXPECT_EQ(MatchesWithin(dir + "/" + step.name + ".png", 5s), "");
  }

  // A second copy on the same history ends at once, with exit code 0, and the first runs on.
  second = Spawn(Halvern({}), dir + "/second.log");
  std::optional<int> secondCode = WaitFor(second, 10s);
  ASSERT_TRUE(secondCode.has_value());
  EXPECT_EQ(*secondCode, 0);
  EXPECT_EQ(testing_support::ReadFile(dir + "/second.log"), "");
  second = -1;
  EXPECT_FALSE(WaitFor(first, 0ms).has_value());
  EXPECT_EQ(MatchesWithin(dir + "/closed.png", 2s), "");

  // Alt+F4 closes the main window, which ends the program.
  ASSERT_TRUE(Capture("xdotool mousemove --sync " + std::to_string(left + 320) + " " + std::to_string(top + 100) +
                      " key alt+F4"));
  std::optional<int> code = WaitFor(first, 10s);
  ASSERT_TRUE(code.has_value()) << "the program did not end";
  EXPECT_EQ(*code, 0) << testing_support::ReadFile(dir + "/first.log");
  first = -1;
}

// A broken history file is set aside and said in a message box over the main window; OK takes it away.
TEST_F(RealWindow, ABrokenHistoryFileIsToldInAMessageBox) {
  testing_support::RunResult headless =
      testing_support::RunHalvern("screenshot " + dir + "/start.png\n", {"--seed", "11"});
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  testing_support::WriteFile(dir + "/history.dat", "not a history");

  first = Spawn(Halvern({}), dir + "/first.log");
  ASSERT_TRUE(FindWindow()) << testing_support::ReadFile(dir + "/first.log");
  // The box covers part of the main window until OK is pressed (Return: its default button).
  EXPECT_NE(MatchesWithin(dir + "/start.png", 2s), "");
  bool setAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    setAside |= entry.path().filename().string().starts_with("history.dat.broken-");
  EXPECT_TRUE(setAside);
  ASSERT_TRUE(Capture("xdotool mousemove --sync " + std::to_string(left + 320) + " " + std::to_string(top + 100) +
                      " key Return"));
  EXPECT_EQ(MatchesWithin(dir + "/start.png", 5s), "");

  ASSERT_TRUE(Capture("xdotool key alt+F4"));
  std::optional<int> code = WaitFor(first, 10s);
  ASSERT_TRUE(code.has_value()) << "the program did not end";
  EXPECT_EQ(*code, 0);
  first = -1;
}

// A history that cannot be used now (here a folder) is told in the message box over the main window too,
// not only on stderr; OK ends the program with exit code 1, and the folder is left exactly as it was.
TEST_F(RealWindow, AHistoryThatIsNotAFileIsToldInAMessageBoxAndEndsTheProgram) {
  testing_support::RunResult headless =
      testing_support::RunHalvern("screenshot " + dir + "/start.png\n", {"--seed", "11"});
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  const std::string data = dir + "/history.dat";
  std::filesystem::create_directory(data);
  testing_support::WriteFile(data + "/inside.txt", "kept");

  first = Spawn(Halvern({}), dir + "/first.log");
  ASSERT_TRUE(FindWindow()) << testing_support::ReadFile(dir + "/first.log");
  // The box covers part of the main window, and the program waits for it.
  EXPECT_NE(MatchesWithin(dir + "/start.png", 2s), "");
  EXPECT_FALSE(WaitFor(first, 0ms).has_value());
  ASSERT_TRUE(Capture("xdotool mousemove --sync " + std::to_string(left + 320) + " " + std::to_string(top + 100) +
                      " key Return"));
  std::optional<int> code = WaitFor(first, 10s);
  ASSERT_TRUE(code.has_value()) << "the program did not end";
  EXPECT_EQ(*code, 1);
  first = -1;
  const std::string log = testing_support::ReadFile(dir + "/first.log");
  EXPECT_NE(log.find("cannot be used: it is a folder"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  // Nothing was written into the folder or beside it.
  EXPECT_EQ(testing_support::ReadFile(data + "/inside.txt"), "kept");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data), std::filesystem::directory_iterator()), 1);
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_FALSE(entry.path().filename().string().starts_with("history.dat.")) << entry.path();
}

// The notice that the built-in history is generated: shown at start with an empty home folder, back at
// the next start after OK, gone for good after "Don't show this again", and never over a history of the
// user's own (here one imported from a file).
TEST_F(RealWindow, TheGeneratedHistoryNoticeShowsUntilTheUserAsksItNotTo) {
  testing_support::RunResult headless =
      testing_support::RunHalvern("screenshot " + dir + "/start.png\n", {"--seed", "11"});
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  x->ShowGeneratedHistoryNotice(true);
  // The pointer moves to a new place each time: a --sync move to where it already is waits in vain.
  int moves = 0;
  auto keys = [&](const std::string& keys) {
    ASSERT_TRUE(Capture("xdotool mousemove --sync " + std::to_string(left + 300 + 10 * (++moves % 4)) + " " +
                        std::to_string(top + 460) + " key " + keys));
  };
  auto start = [&] {
    first = Spawn(Halvern({}), dir + "/first.log");
    ASSERT_TRUE(FindWindow()) << testing_support::ReadFile(dir + "/first.log");
  };
  auto close = [&] {
    keys("alt+F4");
    const std::optional<int> code = WaitFor(first, 10s);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0) << testing_support::ReadFile(dir + "/first.log");
    first = -1;
  };
  struct Run {
    std::string name;
    bool notice;
    std::string keys;  // what takes the notice away
    bool offAfter;     // the choice not to show it is kept afterwards
  };
  const Run runs[] = {
      {"no history file", true, "Return", false},
      {"again after OK", true, "Tab space", true},  // the second button, "Don't show this again"
      {"after don't show this again", false, "", true},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    start();
    if (run.notice) {
      // It covers part of the main window until a button takes it away.
      EXPECT_NE(MatchesWithin(dir + "/start.png", 2s), "");
      keys(run.keys);
    }
    EXPECT_EQ(MatchesWithin(dir + "/start.png", 5s), "");
    close();
    EXPECT_EQ(std::filesystem::exists(x->NoticeOffFile()), run.offAfter);
  }

  // A history of the user's own, imported from a file, shows no notice even without that choice.
  x->ShowGeneratedHistoryNotice(true);
  const std::string csv = dir + "/draws.csv", halvern = HALVERN_BINARY;
  const testing_support::ShellRun exported =
      testing_support::RunShell(halvern + " --data " + dir + "/none.dat --export " + csv + " 2>&1");
  ASSERT_EQ(exported.exitCode, 0) << exported.output;
  const testing_support::ShellRun imported =
      testing_support::RunShell(halvern + " --data " + dir + "/history.dat --import " + csv + " 2>&1");
  ASSERT_EQ(imported.exitCode, 0) << imported.output;
  start();
  EXPECT_EQ(MatchesWithin(dir + "/start.png", 5s), "");
  close();
}

// Every way of closing the window ends the program with exit code 0 and nothing on stderr, run after
// run, while every core is busy: Alt+F4, "Exit Program" and SIGTERM in turn.
TEST_F(RealWindow, StartsAndClosesAHundredTimesUnderFullLoad) {
  constexpr int kRuns = 100;
  FullLoad load;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    const std::string err = dir + "/run.err";
    first = Spawn(Halvern({}), dir + "/run.out", err);
    ASSERT_TRUE(FindWindow()) << testing_support::ReadFile(err) << testing_support::ReadFile(dir + "/xvfb.log");
    const std::string at = std::to_string(left + 320) + " " + std::to_string(top + 100);
    switch (run % 3) {
      case 0:
        ASSERT_TRUE(Capture("xdotool mousemove --sync " + at + " key alt+F4"));
        break;
      case 1:
        Click(320, 334);  // "Exit Program"
        break;
      case 2:
        kill(first, SIGTERM);
        break;
    }
    std::optional<int> code = WaitFor(first, 30s);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    first = -1;
    ASSERT_EQ(*code, 0) << testing_support::ReadFile(err);
    ASSERT_EQ(testing_support::ReadFile(err), "");
  }
}

// SIGTERM, SIGINT and SIGHUP end the program with exit code 0 at once, whatever is open: the notice
// about a damaged history, a help dialog, a menu. Nothing is saved on the way.
TEST_F(RealWindow, QuitSignalsEndTheProgramWithExitCodeZeroWhateverIsOpen) {
  const std::string script =
      "click 619 29\nscreenshot " + dir + "/menu.png\nclick 470 48\nscreenshot " + dir + "/dialog.png\n";
  testing_support::RunResult headless = testing_support::RunHalvern(script, {"--seed", "11"});
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    for (const std::string open : {"notice", "menu", "dialog"}) {
      SCOPED_TRACE(std::string(strsignal(sig)) + " with the " + open + " open");
      std::filesystem::remove_all(dir + "/run");
      std::filesystem::create_directories(dir + "/run");
      const std::string history = dir + "/run/history.dat";
      if (open == "notice") testing_support::WriteFile(history, "not a history");
      std::vector<std::string> argv = Halvern({});
      argv[4] = history;
      first = Spawn(argv, dir + "/run.out", dir + "/run.err");
      ASSERT_TRUE(FindWindow()) << testing_support::ReadFile(dir + "/run.err");
      if (open == "notice") {
        // The box is up once the damaged file has been set aside.
        EXPECT_FALSE(std::filesystem::exists(history));
      } else {
        Click(619, 29);  // "Help"
        if (open == "dialog") Click(470, 48);
        ASSERT_EQ(MatchesWithin(dir + "/" + open + ".png", 5s), "");
      }
      kill(first, sig);
      std::optional<int> code = WaitFor(first, 10s);
      ASSERT_TRUE(code.has_value()) << "the program did not end";
      first = -1;
      EXPECT_EQ(*code, 0) << testing_support::ReadFile(dir + "/run.err");
      // No history was written: only the set-aside file and the lock are in the folder.
      for (const auto& entry : std::filesystem::directory_iterator(dir + "/run")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "history.dat.lock" || name.starts_with("history.dat.broken-")) << name;
      }
    }
  }
}

// A second copy on the same history brings the running window to the front and ends with code 0.
TEST_F(RealWindow, ASecondCopyBringsTheRunningWindowToTheFront) {
  const std::string script = "screenshot " + dir + "/start.png\nclick 125 316\nscreenshot " + dir + "/frequency.png\n";
  testing_support::RunResult headless = testing_support::RunHalvern(script, {"--seed", "11"});
  ASSERT_EQ(headless.exitCode, 0) << headless.err;

  first = Spawn(Halvern({}), dir + "/first.log");
  ASSERT_TRUE(FindWindow()) << testing_support::ReadFile(dir + "/first.log");
  ASSERT_EQ(MatchesWithin(dir + "/start.png", 5s), "");
  // A copy on another history opens at the same place, on top, and shows the Frequency Analyzer.
  std::vector<std::string> cover = Halvern({});
  cover[4] = dir + "/other.dat";
  pid_t coverPid = Spawn(cover, dir + "/cover.log");
  bool covered = false;
  for (auto end = std::chrono::steady_clock::now() + 10s; !covered && std::chrono::steady_clock::now() < end;) {
    std::optional<std::string> ids = x->X("xdotool search --onlyvisible --name 'Halvern Analyzer'");
    covered = ids && std::count(ids->begin(), ids->end(), '\n') == 2;
    if (!covered) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(covered) << testing_support::ReadFile(dir + "/cover.log");
  Click(125, 316);
  EXPECT_EQ(MatchesWithin(dir + "/frequency.png", 5s), "");

  second = Spawn(Halvern({}), dir + "/second.log");
  std::optional<int> secondCode = WaitFor(second, 10s);
  ASSERT_TRUE(secondCode.has_value());
  second = -1;
  EXPECT_EQ(*secondCode, 0);
  EXPECT_EQ(testing_support::ReadFile(dir + "/second.log"), "");
  EXPECT_EQ(MatchesWithin(dir + "/start.png", 5s), "");

  for (pid_t pid : {coverPid, first}) kill(pid, SIGTERM);
  EXPECT_EQ(WaitFor(coverPid, 10s), std::optional<int>(0));
  EXPECT_EQ(WaitFor(first, 10s), std::optional<int>(0));
  first = -1;
}

}  // namespace
