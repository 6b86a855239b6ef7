// The test window in a real SDL window under Xvfb, driven with xdotool and captured from the X server,
// compared pixel for pixel with the same input run headless. Needs Xvfb, xdotool and ImageMagick's import.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// How long the program may take to show a frame before the comparison counts as failed; a guard
// against a hang, not a measure of speed.
constexpr auto kPatience = std::chrono::seconds(15);

bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/" + tool;
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || entry.rfind(x.substr(0, x.find('=') + 1), 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// Starts a program; stdout goes to outFd when given, stderr stays the test's.
pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {}, int outFd = -1,
            int closeFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> env = EnvironmentWith(extraEnv);
  std::vector<char*> argv = Argv(args);
  std::vector<char*> envp = Argv(env);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Runs a program to its end; returns its exit code (-1 when it did not start or was killed).
int RunTool(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {}, std::string* out = nullptr) {
  int fds[2] = {-1, -1};
  if (out && pipe(fds) != 0) return -1;
  pid_t pid = Spawn(std::move(args), extraEnv, out ? fds[1] : -1, out ? fds[0] : -1);
  if (out) {
    close(fds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out->append(buffer, std::size_t(n));
    close(fds[0]);
  }
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Waits for a child started with Spawn; kills it when it does not end in time.
int Reap(pid_t pid, std::chrono::seconds patience) {
  auto deadline = std::chrono::steady_clock::now() + patience;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// A child that is killed if the test leaves before it ended.
struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

bool ReadPng(const std::string& path, Image& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGB;
  image.width = int(png.width);
  image.height = int(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  bool ok = png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

// "" when the 640 × 480 area of screen at (x, y) equals expected, else where it first differs.
std::string CompareArea(const Image& screen, int x, int y, const Image& expected) {
  if (expected.width != kWidth || expected.height != kHeight) return "the headless screenshot is not 640 x 480";
  if (x < 0 || y < 0 || x + kWidth > screen.width || y + kHeight > screen.height) return "window off the screen";
  int differing = 0;
  std::string first;
  for (int row = 0; row < kHeight; ++row) {
    for (int col = 0; col < kWidth; ++col) {
      const unsigned char* a =
          &screen.rgb[(std::size_t(y + row) * std::size_t(screen.width) + std::size_t(x + col)) * 3];
      const unsigned char* b = &expected.rgb[(std::size_t(row) * kWidth + std::size_t(col)) * 3];
      if (std::memcmp(a, b, 3) == 0) continue;
      if (differing++ == 0) {
        char text[128];
        std::snprintf(text, sizeof text, "pixel (%d,%d) is %02x%02x%02x, headless %02x%02x%02x", col, row, a[0], a[1],
                      a[2], b[0], b[1], b[2]);
        first = text;
      }
    }
  }
  return differing == 0 ? "" : std::to_string(differing) + " pixels differ; first " + first;
}

class Xvfb {
 public:
  // Starts Xvfb on a display number it picks itself, and waits until it accepts clients: the server
  // writes the number to the pipe only then. -noreset: by default the server starts over each time its
  // last client leaves (an xdotool call between two steps), and a client that connects meanwhile fails.
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = Spawn(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
        {}, -1, fds[0]);
    close(fds[1]);
    std::string said;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') said += c;
    close(fds[0]);
    if (said.empty()) {
      Stop();
      return false;
    }
    display_ = ":" + said;
    return true;
  }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      Reap(pid_, std::chrono::seconds(5));
    }
    pid_ = -1;
  }
  ~Xvfb() { Stop(); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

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
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  ASSERT_TRUE(OnPath("import")) << "ImageMagick's import is needed to capture the X server";

  std::string dir = std::filesystem::temp_directory_path() / ("halvern-sdl-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::vector<Step> steps = Scenario();

  // The headless run: the same input, a screenshot at every checkpoint.
  std::string script;
  for (const Step& s : steps)
    script += s.checkpoint.empty() ? s.script + "\n" : "screenshot " + dir + "/" + s.checkpoint + ".png\n";
  std::ofstream(dir + "/script.txt") << script;
  ASSERT_EQ(RunTool({HALVERN_WINDOW_DEMO, "--headless", dir + "/script.txt"}), 0) << "the headless run failed";

  Xvfb xvfb;
  ASSERT_TRUE(xvfb.Start()) << "Xvfb did not start";
  const std::vector<std::string> env = {"DISPLAY=" + xvfb.display(), "SDL_VIDEODRIVER=x11"};
  Child demo{Spawn({HALVERN_WINDOW_DEMO, "--sdl", "1"}, env)};
  ASSERT_GT(demo.pid, 0);

  // Find the window by its title, then where it sits on the X screen once it is mapped at its size.
  std::string window, geometry;
  int x = -1, y = -1, width = 0, height = 0;
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  while ((width != kWidth || height != kHeight) && std::chrono::steady_clock::now() < deadline) {
    std::string ids;
    RunTool({"xdotool", "search", "--onlyvisible", "--name", "^Test Window$"}, env, &ids);
    if (!ids.empty()) {
      window = ids.substr(0, ids.find('\n'));
      geometry.clear();
      RunTool({"xdotool", "getwindowgeometry", "--shell", window}, env, &geometry);
      std::istringstream lines(geometry);
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind("X=", 0) == 0) x = std::atoi(line.c_str() + 2);
        if (line.rfind("Y=", 0) == 0) y = std::atoi(line.c_str() + 2);
        if (line.rfind("WIDTH=", 0) == 0) width = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0) height = std::atoi(line.c_str() + 7);
      }
    }
    if (width != kWidth || height != kHeight) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(window.empty()) << "the SDL window did not appear";
  ASSERT_EQ(width, kWidth) << geometry;
  ASSERT_EQ(height, kHeight) << geometry;
  RunTool({"xdotool", "windowfocus", window}, env);

  for (const Step& step : steps) {
    if (step.checkpoint.empty()) {
      std::vector<std::string> args = {"xdotool"};
      for (const std::string& a : step.xdotool) args.push_back(a);
      // Mouse positions are the window's own.
      if (args[1] == "mousemove") args.insert(args.begin() + 2, {"--window", window});
      ASSERT_EQ(RunTool(args, env), 0) << step.script;
      continue;
    }
    // Out of the way of the capture, then wait until the window shows the headless picture.
    RunTool({"xdotool", "mousemove", "1000", "760"}, env);
    Image expected;
    ASSERT_TRUE(ReadPng(dir + "/" + step.checkpoint + ".png", expected)) << step.checkpoint;
    std::string difference = "nothing captured";
    auto patience = std::chrono::steady_clock::now() + kPatience;
    while (!difference.empty() && std::chrono::steady_clock::now() < patience) {
      std::string shot = dir + "/x-" + step.checkpoint + ".png";
      Image screen;
      if (RunTool({"import", "-display", xvfb.display(), "-window", "root", "PNG24:" + shot}, env) == 0 &&
          ReadPng(shot, screen)) {
        difference = CompareArea(screen, x, y, expected);
      }
      if (!difference.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(difference, "") << "at checkpoint " << step.checkpoint << " (captures in " << dir << ")";
    if (!difference.empty()) break;
  }

  // Alt+F4 is the main window's system-menu close: the program ends by itself, with exit code 0.
  RunTool({"xdotool", "key", "alt+F4"}, env);
  EXPECT_EQ(Reap(demo.pid, kPatience), 0);
  demo.pid = -1;
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

TEST(SdlWindowE2e, ProgramWithoutAReachableDisplayEndsWithExitCodeOne) {
  // A display that is named but not there: SDL would fall back to an invisible window; the backend refuses.
  EXPECT_EQ(RunTool({HALVERN_WINDOW_DEMO, "--sdl", "1"}, {"DISPLAY=:4321", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}), 1);
}

}  // namespace
