/*
 * Starts a private X server and runs programs on it, so that tests can find their windows and
 * compare what they really draw. The constructor brings up Xvfb and, if asked, openbox; ready_ is
 * set only once that has worked. Launch and Start then put programs on the display, Window waits
 * for one of their windows, and Pixels and ShowsWithin capture an area of the screen. Queries go
 * through X as shell commands with DISPLAY set, and a failed command comes back as an empty
 * optional.
 */
#include "support/virtual_display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/golden.h"
#include "support/test_support.h"

namespace testing_support {

using namespace std::chrono_literals;

namespace {

// Polls with WNOHANG because waitpid has no time limit of its own. The child is checked before the
// clock, so even a zero limit looks once. An empty result means that the child was not collected
// in time.
std::optional<int> WaitChild(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

void Stop(pid_t pid) {
  // kill with 0 would signal the test program's own group and with -1 every process it may signal,
  // so a pid that never came to be must stop here.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (WaitChild(pid, 5s)) return;
  kill(pid, SIGKILL);
  // SIGKILL cannot be caught, so this wait may block; it collects the child and leaves no zombie.
  waitpid(pid, nullptr, 0);
}

// Runs command through the shell with its output in log.
pid_t Spawn(const std::string& command, const std::string& log) {
  pid_t pid = fork();
  if (pid == 0) {
    std::FILE* out = std::fopen(log.c_str(), "wb");
    dup2(fileno(out), 1);
    dup2(fileno(out), 2);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Splits at white space, so a variable whose value holds a space cannot go through Start; Launch
// takes each one as its own string.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

// Asks up to 250 times, 20 ms apart, and returns the last title read even when it does not match,
// so that a test can show it. An empty prefix matches at once, without asking.
std::string VirtualDisplay::TitleStartingWith(const std::string& window, const std::string& prefix) {
  std::string title;
  for (int i = 0; i < 250 && title.rfind(prefix, 0) != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    title = X("xdotool getwindowname " + window).value_or("");
  }
  return title;
}

// Success with nothing printed gives an empty string, not an empty optional; Window checks for
// both.
std::optional<std::string> Output(const std::string& command) {
  ShellRun ran = RunShell(command);
  return ran.exitCode == 0 ? std::optional<std::string>(std::move(ran.output)) : std::nullopt;
}

// Xvfb picks a free display itself and writes its number into the pipe once it accepts clients.
// -noreset: by default the server starts over each time its last client leaves (a program that just
// closed, an xdotool call), and a client that connects meanwhile cannot open its display.
VirtualDisplay::VirtualDisplay(const std::string& size, bool windowManager) : dir_(MakeTempDir()) {
  ShowGeneratedHistoryNotice(false);
  int fds[2];
  if (pipe(fds) != 0) return;
  xvfb_ = fork();
  if (xvfb_ == 0) {
    close(fds[0]);
    std::FILE* log = std::fopen((dir_ + "/xvfb.log").c_str(), "wb");
    dup2(fileno(log), 1);
    dup2(fileno(log), 2);
    // A descriptor from pipe stays open across exec, so Xvfb can be given its number.
    std::string fd = std::to_string(fds[1]), screen = size + "x24";
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent's copy of the write end must be closed, or the read below would never see the end
  // of the pipe if Xvfb died without writing.
  close(fds[1]);
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') display_ += c;
  close(fds[0]);
  // No number came, so the server did not start; ready_ is not set.
  if (display_.empty()) return;
  display_ = ":" + display_;
  if (!windowManager) {
    ready_ = true;
    return;
  }
  // exec puts openbox in the shell's place, so manager_ is its own pid and Stop signals it
  // directly.
  manager_ = Spawn("exec env DISPLAY=" + display_ + " HOME=" + dir_ + " openbox", dir_ + "/openbox.log");
  // The manager is there once it names itself on the root window.
  for (int i = 0; i < 250 && !ready_; ++i) {
    ready_ = X("xprop -root _NET_SUPPORTING_WM_CHECK").value_or("").find("window id") != std::string::npos;
    if (!ready_) std::this_thread::sleep_for(20ms);
  }
}

VirtualDisplay::~VirtualDisplay() {
  // Clients stop before the window manager and the server, so that their display is still there
  // while they close.
  for (pid_t pid : started_) Stop(pid);
  Stop(manager_);
  Stop(xvfb_);
}

// The setting is the presence of a file: showing removes it, hiding writes it and makes its folder
// first.
void VirtualDisplay::ShowGeneratedHistoryNotice(bool show) {
  std::error_code ec;
  if (show) {
    std::filesystem::remove(NoticeOffFile(), ec);
    return;
  }
  std::filesystem::create_directories(std::filesystem::path(NoticeOffFile()).parent_path(), ec);
  WriteFile(NoticeOffFile(), "off\n");
}

pid_t VirtualDisplay::Launch(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                             const std::string& outPath, const std::string& errPath) {
  std::vector<std::string> env = {"DISPLAY=" + display_, "HOME=" + dir_, "XDG_DATA_HOME=" + dir_ + "/data",
                                  "XDG_CONFIG_HOME=" + dir_ + "/config", "SDL_AUDIODRIVER=dummy"};
  // The caller's variables come last: putenv replaces an earlier value of the same name, so they
  // win over these defaults.
  env.insert(env.end(), environment.begin(), environment.end());
  pid_t pid = fork();
  if (pid == 0) {
    // In a group of its own the program does not get signals meant for the test's group, such as
    // Ctrl-C in a terminal.
    setpgid(0, 0);
    std::FILE* in = std::fopen("/dev/null", "rb");
    std::FILE* out = std::fopen(outPath.c_str(), "wb");
    // Without errPath both streams share one open file and its position, so neither overwrites the
    // other.
    std::FILE* err = errPath.empty() ? out : std::fopen(errPath.c_str(), "wb");
    dup2(fileno(in), 0);
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    // Cleared before the loop below, so that a test can still set them through environment.
    for (const char* name : {"HALVERN_SCALE", "XDG_PICTURES_DIR", "HALVERN_DATA"}) unsetenv(name);
    // putenv keeps the pointer and not a copy, so the loop goes by reference and env must live
    // until the exec.
    for (std::string& e : env) putenv(e.data());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  if (pid > 0) started_.push_back(pid);
  return pid;
}

std::optional<int> VirtualDisplay::Wait(pid_t pid, std::chrono::milliseconds limit) {
  std::optional<int> code = WaitChild(pid, limit);
  // A collected pid may be given to another process, so it leaves the list the destructor signals.
  // After a timeout it stays there.
  if (code) started_.erase(std::remove(started_.begin(), started_.end(), pid), started_.end());
  return code;
}

void VirtualDisplay::Start(const std::vector<std::string>& args, const std::string& environment) {
  std::vector<std::string> argv{HALVERN_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  program_ = Launch(argv, Words(environment), dir_ + "/halvern.log");
}

bool VirtualDisplay::Running() { return program_ > 0 && waitpid(program_, nullptr, WNOHANG) == 0; }

// Under full load (every core busy) a start under the window manager can take several seconds.
std::string VirtualDisplay::Window(const std::string& pattern, int width, int height) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    // The pattern stands between single quotes in a shell command, so it must not contain one.
    if (auto ids = X("xdotool search --onlyvisible --name '" + pattern + "'"); ids && !ids->empty()) {
      const std::string window = ids->substr(0, ids->find('\n'));
      const Geometry g = GeometryOf(window).value_or(Geometry{});
      // A size of 0 accepts any. Otherwise the loop goes on until the first window found has
      // reached the wanted size.
      if ((width == 0 || g.width == width) && (height == 0 || g.height == height)) return window;
    }
    std::this_thread::sleep_for(20ms);
  }
  return "";
}

std::optional<Geometry> VirtualDisplay::GeometryOf(const std::string& window) {
  auto shell = X("xdotool getwindowgeometry --shell " + window);
  if (!shell) return std::nullopt;
  Geometry g;
  std::istringstream in(*shell);
  for (std::string line; std::getline(in, line);) {
    // Each line is a name and a number: "WIDTH=640" gives 640 from position 6 on.
    if (line.starts_with("X=")) g.x = std::stoi(line.substr(2));
    if (line.starts_with("Y=")) g.y = std::stoi(line.substr(2));
    if (line.starts_with("WIDTH=")) g.width = std::stoi(line.substr(6));
    if (line.starts_with("HEIGHT=")) g.height = std::stoi(line.substr(7));
  }
  return g;
}

std::optional<std::string> VirtualDisplay::X(const std::string& command) {
  return Output("DISPLAY=" + display_ + " " + command + " 2>/dev/null");
}

std::vector<std::uint32_t> VirtualDisplay::Pixels(const Geometry& area, const std::string& shot) {
  const std::string path = shot.empty() ? dir_ + "/root.png" : shot;
  // An area of 640 by 480 at (10,20) becomes "640x480+10+20".
  const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                           std::to_string(area.x) + "+" + std::to_string(area.y);
  if (!X("import -window root -crop " + crop + " +repage " + path)) return {};
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  // An area reaching past the screen yields a smaller picture, which counts as no capture.
  if (!ReadPngPixels(path, w, h, pixels) || w != area.width || h != area.height) return {};
  for (std::uint32_t& p : pixels) p &= 0xffffff;
  return pixels;
}

std::string VirtualDisplay::ShowsWithin(const Geometry& area, const std::string& expectedPath,
                                        std::chrono::milliseconds limit) {
  int w = 0, h = 0;
  std::vector<std::uint32_t> expected;
  if (!ReadPngPixels(expectedPath, w, h, expected)) return "cannot read " + expectedPath;
  if (w != area.width || h != area.height) return expectedPath + " is not of the area's size";
  // The top byte is cleared as in Pixels, so alpha plays no part in the comparison.
  for (std::uint32_t& p : expected) p &= 0xffffff;
  const std::string shot = dir_ + "/shows.png";
  std::string why = "nothing captured";
  const auto end = std::chrono::steady_clock::now() + limit;
  // Captures at least once, whatever the limit. A failed capture leaves the reason from the round
  // before.
  do {
    const std::vector<std::uint32_t> seen = Pixels(area, shot);
    if (seen == expected) return "";
    if (!seen.empty()) {
      std::size_t differing = 0, first = seen.size();
      for (std::size_t i = 0; i < seen.size(); ++i)
        if (seen[i] != expected[i] && differing++ == 0) first = i;
      char text[160];
      std::snprintf(text, sizeof text, "%zu pixels differ; first (%zu,%zu) is %06x, expected %06x", differing,
                    first % std::size_t(w), first / std::size_t(w), seen[first], expected[first]);
      why = text;
      // Replaced each round, so the kept picture is the one the message describes.
      std::filesystem::copy_file(shot, expectedPath + ".x.png", std::filesystem::copy_options::overwrite_existing);
    }
    std::this_thread::sleep_for(100ms);
  } while (std::chrono::steady_clock::now() < end);
  return why + " (X picture beside " + expectedPath + ")";
}

}  // namespace testing_support
