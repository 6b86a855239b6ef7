/*
 * Runs the program on a virtual X server of its own, with or without a window manager, and reads
 * back what it shows. The constructor starts Xvfb and learns its display number, which the window
 * manager, the program and the X tools then get through DISPLAY. After Start, Window waits for a
 * visible window and gives its id, GeometryOf turns the id into a rectangle, and Pixels cuts a
 * rectangle out of a picture of the root window. Logs and pictures go into the one temporary
 * folder dir_.
 */
#include "virtual_display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "support/golden.h"
#include "support/test_support.h"

namespace e2e {

using namespace std::chrono_literals;

namespace {

// Asks with SIGTERM and looks every 20 ms, 250 times or about 5 seconds, before SIGKILL. Either
// way the child is reaped, so no zombie stays behind.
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

// Runs command through the shell with its output in log.
pid_t Spawn(const std::string& command, const std::string& log) {
  pid_t pid = fork();
  if (pid == 0) {
    std::FILE* out = std::fopen(log.c_str(), "w");
    dup2(fileno(out), 1);
    dup2(fileno(out), 2);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

}  // namespace

bool HaveTool(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// A command that fails gives nullopt, while one that succeeds without printing gives an empty
// string.
std::optional<std::string> Output(const std::string& command) {
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  return pclose(p) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

VirtualDisplay::VirtualDisplay(const std::string& size, bool windowManager) : dir_(testing_support::MakeTempDir()) {
  int fds[2];
  if (pipe(fds) != 0) return;
  xvfb_ = fork();
  if (xvfb_ == 0) {
    close(fds[0]);
    std::FILE* log = std::fopen((dir_ + "/xvfb.log").c_str(), "w");
    dup2(fileno(log), 1);
    dup2(fileno(log), 2);
    // The write end stays open across exec, and Xvfb writes the display number it picked to it. A
    // size of "800x600" becomes the screen "800x600x24".
    std::string fd = std::to_string(fds[1]), screen = size + "x24";
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's copy closed, the read below meets end of file if Xvfb dies before it writes
  // a number; otherwise it would block forever.
  close(fds[1]);
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') display_ += c;
  close(fds[0]);
  if (display_.empty()) return;
  display_ = ":" + display_;
  if (!windowManager) {
    ready_ = true;
    return;
  }
  // The exec replaces the shell, so manager_ is the pid of openbox itself and Stop signals it
  // directly.
  manager_ = Spawn("exec env DISPLAY=" + display_ + " HOME=" + dir_ + " openbox", dir_ + "/openbox.log");
  // The manager is there once it names itself on the root window.
  for (int i = 0; i < 250 && !ready_; ++i) {
    ready_ = X("xprop -root _NET_SUPPORTING_WM_CHECK").value_or("").find("window id") != std::string::npos;
    if (!ready_) std::this_thread::sleep_for(20ms);
  }
}

VirtualDisplay::~VirtualDisplay() {
  // Clients go before the server, so that they end by their own signal and not by a lost
  // connection.
  Stop(program_);
  Stop(manager_);
  Stop(xvfb_);
}

void VirtualDisplay::Start(const std::vector<std::string>& args, const std::string& environment) {
  // The caller's environment comes after the fixed settings, so it can override them.
  std::string command = "exec env -u HALVERN_SCALE -u XDG_PICTURES_DIR -u HALVERN_DATA DISPLAY=" + display_ +
                        " HOME=" + dir_ + " XDG_DATA_HOME=" + dir_ + "/data SDL_AUDIODRIVER=dummy " + environment +
                        " " + HALVERN_BINARY;
  for (const std::string& a : args) command += " " + a;
  program_ = Spawn(command, dir_ + "/halvern.log");
}

// The call that finds the program ended also reaps it; later calls get -1 and still answer false.
bool VirtualDisplay::Running() { return program_ > 0 && waitpid(program_, nullptr, WNOHANG) == 0; }

// Under full load (every core busy) a start under the window manager can take several seconds.
std::string VirtualDisplay::Window() {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    // A failed search and an empty one both mean trying again.
    if (auto ids = X("xdotool search --onlyvisible --name 'Halvern Analyzer'"); ids && !ids->empty())
      return ids->substr(0, ids->find('\n'));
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

std::vector<std::uint32_t> VirtualDisplay::Pixels(const Geometry& area) {
  const std::string shot = dir_ + "/root.png";
  const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                           std::to_string(area.x) + "+" + std::to_string(area.y);
  // The +repage drops the offset that the crop would otherwise leave in the picture.
  if (!X("import -window root -crop " + crop + " +repage " + shot)) return {};
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  if (!testing_support::ReadPngPixels(shot, w, h, pixels) || w != area.width || h != area.height) return {};
  // Clears the top eight bits, so that pixels compare by their low 24 bits alone.
  for (std::uint32_t& p : pixels) p &= 0xffffff;
  return pixels;
}

}  // namespace e2e
