// The real window under a virtual X server: it starts at the largest whole scale that fits the display,
// --scale and HALVERN_SCALE set it, and Print Screen says in the title where the picture went.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace {

using namespace std::chrono_literals;

bool HaveTool(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// What a shell command printed, or nothing when it failed.
std::optional<std::string> Output(const std::string& command) {
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  return pclose(p) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 250; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(20ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// One virtual X server of the given size, and the program started on it.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& size) : dir_(testing_support::MakeTempDir()) {
    int fds[2];
    if (pipe(fds) != 0) return;
    xvfb_ = fork();
    if (xvfb_ == 0) {
      close(fds[0]);
      std::FILE* log = std::fopen((dir_ + "/xvfb.log").c_str(), "w");
      dup2(fileno(log), 1);
      dup2(fileno(log), 2);
      std::string fd = std::to_string(fds[1]), screen = size + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') display_ += c;
    close(fds[0]);
    if (!display_.empty()) display_ = ":" + display_;
  }
  ~VirtualDisplay() {
    Stop(program_);
    Stop(xvfb_);
  }
  bool ready() const { return !display_.empty(); }
  const std::string& dir() const { return dir_; }

  // Starts halvern with args and the extra environment (NAME=VALUE words), HOME in the test's folder.
  void Start(const std::vector<std::string>& args, const std::string& environment = "") {
    std::string command = "exec env -u HALVERN_SCALE -u XDG_PICTURES_DIR -u HALVERN_DATA DISPLAY=" + display_ +
                          " HOME=" + dir_ + " XDG_DATA_HOME=" + dir_ + "/data SDL_AUDIODRIVER=dummy " + environment +
                          " " + HALVERN_BINARY;
    for (const std::string& a : args) command += " " + a;
    program_ = fork();
    if (program_ == 0) {
      std::FILE* log = std::fopen((dir_ + "/halvern.log").c_str(), "w");
      dup2(fileno(log), 1);
      dup2(fileno(log), 2);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // The id of the program's window once it shows, or an empty string.
  std::string Window() {
    for (int i = 0; i < 250; ++i) {
      if (auto ids = X("xdotool search --name 'Halvern Analyzer'"); ids && !ids->empty())
        return ids->substr(0, ids->find('\n'));
      std::this_thread::sleep_for(20ms);
    }
    return "";
  }
  // "WIDTHxHEIGHT" of the window.
  std::string Size(const std::string& window) {
    auto geometry = X("xdotool getwindowgeometry " + window);
    if (!geometry) return "";
    std::size_t at = geometry->find("Geometry: ");
    return at == std::string::npos ? "" : geometry->substr(at + 10, geometry->find('\n', at) - at - 10);
  }
  std::optional<std::string> X(const std::string& command) {
    return Output("DISPLAY=" + display_ + " " + command + " 2>/dev/null");
  }

 private:
  std::string dir_, display_;
  pid_t xvfb_ = -1, program_ = -1;
};

TEST(WindowScale, StartsAtTheLargestScaleThatFitsAndTheUserCanSetIt) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  struct Case {
    const char* display;
    std::vector<std::string> args;
    const char* environment;
    const char* size;
  };
  const Case cases[] = {
      {"1024x768", {}, "", "640x480"},
      {"1920x1080", {}, "", "1280x960"},
      {"2880x1800", {}, "", "1920x1440"},  // a HiDPI laptop screen
      {"1920x1080", {}, "HALVERN_SCALE=1", "640x480"},
      {"1920x1080", {}, "HALVERN_SCALE=3", "1920x1440"},
      {"1920x1080", {"--scale", "1"}, "HALVERN_SCALE=3", "640x480"},
      {"1920x1080", {}, "HALVERN_SCALE=big", "1280x960"},  // said on stderr, then as large as fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display) + " " + c.environment);
    VirtualDisplay x(c.display);
    ASSERT_TRUE(x.ready());
    x.Start(c.args, c.environment);
    std::string window = x.Window();
    ASSERT_NE(window, "") << testing_support::ReadFile(x.dir() + "/halvern.log");
    EXPECT_EQ(x.Size(window), c.size);
  }
}

TEST(WindowScale, PrintScreenSaysInTheTitleWhereThePictureWent) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  VirtualDisplay x("1024x768");
  ASSERT_TRUE(x.ready());
  const std::string pictures = x.dir() + "/shots";
  x.Start({}, "XDG_PICTURES_DIR=" + pictures);
  std::string window = x.Window();
  ASSERT_NE(window, "");
  x.X("xdotool windowfocus --sync " + window);
  x.X("xdotool key --window " + window + " Print");
  std::string title;
  for (int i = 0; i < 250 && title.rfind("Saved ", 0) != 0; ++i) {
    std::this_thread::sleep_for(20ms);
    title = x.X("xdotool getwindowname " + window).value_or("");
  }
  ASSERT_EQ(title.rfind("Saved " + pictures + "/Halvern Analyzer ", 0), 0u) << title;
  const std::string path = title.substr(6, title.find('\n') - 6);
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(path.substr(path.size() - 4), ".png");
}

}  // namespace
