// The real SDL window under a virtual X server, driven by xdotool: what it shows matches the headless
// pictures of the same steps, closing it ends the program with exit code 0, and a second copy on the same
// history ends at once and leaves the first one running.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace {

using namespace std::chrono_literals;
using testing_support::MakeTempDir;

bool OnPath(const std::string& tool) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  std::istringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
  return false;
}

// Starts a program with extra environment; standard input from /dev/null, standard output into outPath
// and standard error into errPath (outPath too when none is given).
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outPath,
            const std::string& errPath = "") {
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    std::FILE* in = std::fopen("/dev/null", "r");
    std::FILE* out = std::fopen(outPath.c_str(), "w");
    std::FILE* err = errPath.empty() ? out : std::fopen(errPath.c_str(), "w");
    dup2(fileno(in), 0);
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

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

// Waits for a child to end, up to limit; its exit code, or nothing when it still runs.
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

// Runs a command to its end and returns what it printed, or nothing when it failed.
std::optional<std::string> Capture(const std::string& command) {
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  return pclose(p) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

bool ReadPng(const std::string& path, int& w, int& h, std::vector<std::uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;
  w = int(image.width);
  h = int(image.height);
  pixels.assign(std::size_t(w) * std::size_t(h), 0);
  bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

// The virtual X server with the program's window on it.
class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    dir = MakeTempDir();
    // Xvfb picks a free display itself and writes its number into the pipe once it accepts clients.
    // -noreset: by default the server starts over each time its last client leaves (the program that
    // just closed, an xdotool call), and a client that connects meanwhile cannot open its display.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb = fork();
    if (xvfb == 0) {
      setpgid(0, 0);
      close(fds[0]);
      std::FILE* log = std::fopen((dir + "/xvfb.log").c_str(), "w");
      dup2(fileno(log), 1);
      dup2(fileno(log), 2);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << testing_support::ReadFile(dir + "/xvfb.log");
    display = ":" + number;
    env = {"DISPLAY=" + display, "HOME=" + dir, "XDG_DATA_HOME=" + dir + "/data", "SDL_AUDIODRIVER=dummy"};
  }

  void TearDown() override {
    for (pid_t pid : {second, first})
      if (pid > 0 && !WaitFor(pid, 0ms)) {
        kill(pid, SIGKILL);
        WaitFor(pid, 5s);
      }
    if (xvfb > 0) {
      kill(xvfb, SIGTERM);
      if (!WaitFor(xvfb, 5s)) {
        kill(xvfb, SIGKILL);
        WaitFor(xvfb, 5s);
      }
    }
  }

  std::string X(const std::string& command) { return "DISPLAY=" + display + " " + command + " 2>/dev/null"; }

  std::vector<std::string> Halvern(const std::vector<std::string>& extra) {
    std::vector<std::string> argv{HALVERN_BINARY, "--scale", "1", "--data", dir + "/history.dat", "--seed", "11"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }

  // The id and top-left of the program's window, once it is mapped.
  bool FindWindow() {
    auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
      if (auto ids = Capture(X("xdotool search --onlyvisible --name 'Halvern Analyzer'")); ids && !ids->empty()) {
        window = ids->substr(0, ids->find('\n'));
        if (auto geometry = Capture(X("xdotool getwindowgeometry --shell " + window))) {
          std::istringstream in(*geometry);
          for (std::string line; std::getline(in, line);) {
            if (line.starts_with("X=")) left = std::stoi(line.substr(2));
            if (line.starts_with("Y=")) top = std::stoi(line.substr(2));
            if (line.starts_with("WIDTH=")) width = std::stoi(line.substr(6));
          }
          if (width == 640) return true;
        }
      }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  void Click(int x, int y) {
    ASSERT_TRUE(Capture(
        X("xdotool mousemove --sync " + std::to_string(left + x) + " " + std::to_string(top + y) + " click 1")));
  }

  // Screenshots of the X server's window area until one matches the headless picture; what differed last.
  std::string MatchesWithin(const std::string& expectedPath, std::chrono::milliseconds limit) {
    int ew, eh;
    std::vector<std::uint32_t> expected;
    if (!ReadPng(expectedPath, ew, eh, expected)) return "cannot read " + expectedPath;
    std::string shot = dir + "/x.png";
    std::string why;
    auto end = std::chrono::steady_clock::now() + limit;
    do {
      std::string crop = "640x480+" + std::to_string(left) + "+" + std::to_string(top);
      if (Capture(X("import -window root -crop " + crop + " +repage " + shot))) {
        int w, h;
        std::vector<std::uint32_t> actual;
        if (!ReadPng(shot, w, h, actual) || w != ew || h != eh) {
          why = "screenshot of the wrong size";
        } else {
          std::size_t i = 0;
          while (i < actual.size() && (actual[i] & 0xffffff) == (expected[i] & 0xffffff)) ++i;
          if (i == actual.size()) return "";
          why = "first difference at (" + std::to_string(i % 640) + "," + std::to_string(i / 640) + ")";
          std::filesystem::copy_file(shot, expectedPath + ".x.png", std::filesystem::copy_options::overwrite_existing);
        }
      }
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < end);
    return why + " (X picture beside " + expectedPath + ")";
  }

  std::string dir, display, window;
  std::vector<std::string> env;
  pid_t xvfb = -1, first = -1, second = -1;
  int left = 0, top = 0, width = 0;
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

  first = Spawn(Halvern({}), env, dir + "/first.log");
  ASSERT_TRUE(FindWindow()) << testing_support::ReadFile(dir + "/first.log");
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    for (auto [x, y] : step.clicks) Click(x, y);
    if (!step.key.empty()) {
      ASSERT_TRUE(Capture(X("xdotool key " + step.key)));
    }
    EXPECT_EQ(MatchesWithin(dir + "/" + step.name + ".png", 5s), "");
  }

  // A second copy on the same history ends at once, with exit code 0, and the first runs on.
  second = Spawn(Halvern({}), env, dir + "/second.log");
  std::optional<int> secondCode = WaitFor(second, 10s);
  ASSERT_TRUE(secondCode.has_value());
  EXPECT_EQ(*secondCode, 0);
  EXPECT_EQ(testing_support::ReadFile(dir + "/second.log"), "");
  second = -1;
  EXPECT_FALSE(WaitFor(first, 0ms).has_value());
  EXPECT_EQ(MatchesWithin(dir + "/closed.png", 2s), "");

  // Alt+F4 closes the main window, which ends the program.
  ASSERT_TRUE(Capture(
      X("xdotool mousemove --sync " + std::to_string(left + 320) + " " + std::to_string(top + 100) + " key alt+F4")));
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

  first = Spawn(Halvern({}), env, dir + "/first.log");
  ASSERT_TRUE(FindWindow()) << testing_support::ReadFile(dir + "/first.log");
  // The box covers part of the main window until OK is pressed (Return: its default button).
  EXPECT_NE(MatchesWithin(dir + "/start.png", 2s), "");
  bool setAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    setAside |= entry.path().filename().string().starts_with("history.dat.broken-");
  EXPECT_TRUE(setAside);
  ASSERT_TRUE(Capture(
      X("xdotool mousemove --sync " + std::to_string(left + 320) + " " + std::to_string(top + 100) + " key Return")));
  EXPECT_EQ(MatchesWithin(dir + "/start.png", 5s), "");

  ASSERT_TRUE(Capture(X("xdotool key alt+F4")));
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

  first = Spawn(Halvern({}), env, dir + "/first.log");
  ASSERT_TRUE(FindWindow()) << testing_support::ReadFile(dir + "/first.log");
  // The box covers part of the main window, and the program waits for it.
  EXPECT_NE(MatchesWithin(dir + "/start.png", 2s), "");
  EXPECT_FALSE(WaitFor(first, 0ms).has_value());
  ASSERT_TRUE(Capture(
      X("xdotool mousemove --sync " + std::to_string(left + 320) + " " + std::to_string(top + 100) + " key Return")));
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

// Every way of closing the window ends the program with exit code 0 and nothing on stderr, run after
// run, while every core is busy: Alt+F4, "Exit Program" and SIGTERM in turn.
TEST_F(RealWindow, StartsAndClosesAHundredTimesUnderFullLoad) {
  constexpr int kRuns = 100;
  FullLoad load;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    const std::string err = dir + "/run.err";
    first = Spawn(Halvern({}), env, dir + "/run.out", err);
    ASSERT_TRUE(FindWindow()) << testing_support::ReadFile(err) << testing_support::ReadFile(dir + "/xvfb.log");
    const std::string at = std::to_string(left + 320) + " " + std::to_string(top + 100);
    switch (run % 3) {
      case 0:
        ASSERT_TRUE(Capture(X("xdotool mousemove --sync " + at + " key alt+F4")));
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
      first = Spawn(argv, env, dir + "/run.out", dir + "/run.err");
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

  first = Spawn(Halvern({}), env, dir + "/first.log");
  ASSERT_TRUE(FindWindow()) << testing_support::ReadFile(dir + "/first.log");
  ASSERT_EQ(MatchesWithin(dir + "/start.png", 5s), "");
  // A copy on another history opens at the same place, on top, and shows the Frequency Analyzer.
  std::vector<std::string> cover = Halvern({});
  cover[4] = dir + "/other.dat";
  pid_t coverPid = Spawn(cover, env, dir + "/cover.log");
  bool covered = false;
  for (auto end = std::chrono::steady_clock::now() + 10s; !covered && std::chrono::steady_clock::now() < end;) {
    std::optional<std::string> ids = Capture(X("xdotool search --onlyvisible --name 'Halvern Analyzer'"));
    covered = ids && std::count(ids->begin(), ids->end(), '\n') == 2;
    if (!covered) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(covered) << testing_support::ReadFile(dir + "/cover.log");
  Click(125, 316);
  EXPECT_EQ(MatchesWithin(dir + "/frequency.png", 5s), "");

  second = Spawn(Halvern({}), env, dir + "/second.log");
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
