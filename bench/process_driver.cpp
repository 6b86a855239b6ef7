// halvern_bench_process: the whole-process figures, measured on the real executables and written as rows
// for halvern_bench's table (--out=FILE; without it they are printed).
//   - start-up: from exec to the first complete frame and exit, headless with a one-line script, against a
//     program linked with the same libraries that exits at once (halvern_bench_floor), in turns;
//   - the real SDL window at scale 1 and at the default scale, each on a 1920 x 1080 Xvfb of its own that
//     the driver starts, both running at once: idle CPU over ten seconds left alone, then a few screens
//     through real clicks, then clicks on the Frequency Analyzer's period buttons through XTest in turns
//     between the two windows (the CPU each click costs and the time until the changed frame can be read
//     back from the X server), then the peak resident size (VmHWM);
//   - memory: the peak resident size of a headless run through every screen on a 32,767-draw history.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_program.h"
#include "figures.h"
#include "shell/ids.h"
#include "shell/screen_table.h"
#include "window_probe.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using bench::ProcessRow;

constexpr int kStartupRuns = 40;        // of each program, in turns
constexpr double kIdleSeconds = 10.0;   // the window left alone
constexpr double kIdleBudget = 1.0;     // per cent of one core
constexpr double kMemoryBudgetMb = 40;  // VmHWM
constexpr double kStartupTarget = 2.0;

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Millis(double seconds) { return bench::FormatTime(seconds * 1e9); }

// A child process with its standard streams redirected and its environment changed.
struct Spawned {
  pid_t pid = -1;
};

Spawned Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
              const std::string& stdinFile = "/dev/null", const std::string& stdoutFile = "/dev/null") {
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    if (!env.count(name)) envText.push_back(entry);
  }
  for (const auto& [name, value] : env)
    if (!value.empty()) envText.push_back(name + "=" + value);  // an empty value unsets the variable
  std::vector<char*> envp, args;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argCopy = argv;
  for (std::string& a : argCopy) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdinFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Spawned child;
  if (posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

struct Exit {
  int status = -1;
  double seconds = 0;  // wall time from spawn to exit
  long maxRssKb = 0;   // peak resident size
};

Exit Wait(pid_t pid, Clock::time_point started) {
  Exit exit;
  struct rusage usage {};
  int status = 0;
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  exit.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  exit.maxRssKb = usage.ru_maxrss;
  return exit;
}

Exit Run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
         const std::string& stdinFile = "/dev/null", const std::string& stdoutFile = "/dev/null") {
  const Clock::time_point started = Clock::now();
  Spawned child = Spawn(argv, env, stdinFile, stdoutFile);
  if (child.pid < 0) return {};
  return Wait(child.pid, started);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? NAN : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

ProcessRow Ratio(const std::string& section, const std::string& label, double measured, double floor,
                 const std::string& measuredText, const std::string& floorText, double target,
                 const std::string& note = "") {
  const double ratio = measured / floor;
  const bool met = std::isfinite(ratio) && ratio <= target;
  return {section,
          label,
          measuredText,
          floorText,
          bench::FormatRatio(ratio),
          "≤ " + Format("%g", target) + "×",
          met ? "yes" : "no",
          note};
}

ProcessRow NotMeasured(const std::string& section, const std::string& label, const std::string& why) {
  return {section, label, "n/a", "n/a", "n/a", "", "not measured", why};
}

// ---- start-up ----

const char* kStartupSection =
    "3. Start-up, exec to first complete frame and exit, against a program that exits at once";

// halvern and the floor in turns, so that both see the same machine.
void MeasureStartup(const std::string& halvern, const std::string& floor, const std::string& dir,
                    std::vector<ProcessRow>& rows) {
  const std::string script = dir + "/startup.script";
  WriteFile(script, "state\n");  // printed once every pending message, the first paint included, is handled
  const std::map<std::string, std::string> env{{"HOME", dir}, {"XDG_DATA_HOME", dir + "/data"}, {"HALVERN_DATA", ""}};

  // A history file of 32,767 draws, imported as a user would, for the second figure.
  const std::string csv = dir + "/history-32767.csv", data = dir + "/history-32767.dat";
  WriteFile(csv, bench::MakeHistoryCsv(32767));
  const bool imported = Run({halvern, "--data", data, "--import", csv}, env).status == 0;

  std::vector<double> floorTimes, builtinTimes, largeTimes;
  bool failed = false;
  for (int i = 0; i < kStartupRuns && !failed; ++i) {
    Exit f = Run({floor}, env);
    Exit h = Run({halvern, "--headless", "--script", script}, env);
    failed = f.status != 0 || h.status != 0;
    floorTimes.push_back(f.seconds);
    builtinTimes.push_back(h.seconds);
    if (imported) {
      Exit l = Run({halvern, "--headless", "--data", data, "--script", script}, env);
      failed = failed || l.status != 0;
      largeTimes.push_back(l.seconds);
    }
  }
  if (failed) {
    rows.push_back(NotMeasured(kStartupSection, "halvern --headless, one-line script", "a run failed"));
    return;
  }
  const double floorTime = Median(floorTimes);
  const std::string floorText = Millis(floorTime) + " exit at once";
  const std::string runs = "median of " + std::to_string(kStartupRuns) + " runs, in turns with the floor";
  rows.push_back(Ratio(kStartupSection, "halvern --headless, built-in history, one-line script", Median(builtinTimes),
                       floorTime, Millis(Median(builtinTimes)), floorText, kStartupTarget, runs));
  if (imported)
    rows.push_back(Ratio(kStartupSection, "the same with a 32,767-draw history file (--data)", Median(largeTimes),
                         floorTime, Millis(Median(largeTimes)), floorText, kStartupTarget, runs));
  else
    rows.push_back(NotMeasured(kStartupSection, "the same with a 32,767-draw history file", "the import failed"));
}

// ---- memory of a headless run through every screen ----

const char* kIdleSection = "5. Memory, headless";
const char* kWindowSection =
    "6. The real SDL window, scale 1 and the default scale side by side, each on a 1920 × 1080 Xvfb";

std::string EveryScreenScript() {
  // Every screen of the screen table opened and left, through the command that opens it: a first-level
  // screen from the MainWindow, each second-level one from it in turn.
  const auto command = [](int id) { return "command " + std::to_string(id) + "\n"; };
  std::string s;
  for (const shell::ScreenInfo& first : shell::Screens()) {
    if (first.level != shell::ScreenLevel::First) continue;
    s += command(first.openCommand);
    for (const shell::ScreenInfo& second : shell::Screens())
      if (second.parent == first.kind) s += command(second.openCommand) + command(shell::kCmdExitSecondLevel);
    s += command(shell::kCmdExit);
  }
  return s + "state\n";
}

void MeasureHeadlessMemory(const std::string& halvern, const std::string& dir, std::vector<ProcessRow>& rows) {
  const std::map<std::string, std::string> env{{"HOME", dir}, {"XDG_DATA_HOME", dir + "/data"}, {"HALVERN_DATA", ""}};
  const std::string script = dir + "/every-screen.script", out = dir + "/every-screen.out";
  WriteFile(script, EveryScreenScript());
  const std::string data = dir + "/history-32767.dat";
  if (!Exists(data)) {
    rows.push_back(NotMeasured(kIdleSection, "peak resident size, headless, every screen, 32,767 draws", "no history"));
    return;
  }
  Exit e = Run({halvern, "--headless", "--data", data, "--script", script}, env, "/dev/null", out);
  std::ifstream in(out, std::ios::binary);
  std::string state;
  std::getline(in, state);
  if (e.status != 0 || state.find("ViewState=0") == std::string::npos) {
    rows.push_back(
        NotMeasured(kIdleSection, "peak resident size, headless, every screen, 32,767 draws", "the run failed"));
    return;
  }
  const double mb = e.maxRssKb / 1024.0;
  rows.push_back(Ratio(kIdleSection, "peak resident size, headless, every screen, 32,767 draws", mb, kMemoryBudgetMb,
                       Format("%.1f MB", mb), Format("%.0f MB budget", kMemoryBudgetMb), 1, "ru_maxrss (VmHWM)"));
}

// ---- the real window under Xvfb ----

// utime + stime of a process, in clock ticks.
std::optional<long long> CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold blanks; the fields after it are plain.
  std::size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 2));
  std::vector<std::string> f;
  for (std::string word; fields >> word;) f.push_back(word);
  // After the name: state (field 3) ... utime is field 14, stime field 15.
  if (f.size() < 13) return std::nullopt;
  return std::stoll(f[11]) + std::stoll(f[12]);
}

std::optional<double> VmHwmMb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status", std::ios::binary);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return std::nullopt;
}

bool Alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// Ends a child the driver started: SIGTERM, then SIGKILL if it is still there after the grace time.
void Stop(pid_t pid, double graceSeconds = 3) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto until =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(graceSeconds));
  while (Clock::now() < until) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The program's path along PATH; empty when it is not installed.
std::string Which(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string d; std::getline(dirs, d, ':');)
    if (access((d + "/" + program).c_str(), X_OK) == 0) return d + "/" + program;
  return "";
}

// xdotool with its output in a file; returns its first line, empty when it failed.
std::string Xdotool(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                    const std::string& dir) {
  std::vector<std::string> argv{Which("xdotool")};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string out = dir + "/xdotool.out";
  if (Run(argv, env, "/dev/null", out).status != 0) return "";
  std::ifstream in(out, std::ios::binary);
  std::string line;
  std::getline(in, line);
  return line;
}

// CPU time of every thread of a process, in nanoseconds, from /proc/PID/task/*/schedstat (the scheduler's
// own count, far finer than the clock ticks of /proc/PID/stat).
std::optional<double> CpuNs(pid_t pid) {
  std::error_code error;
  double total = 0;
  bool any = false;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "schedstat", std::ios::binary);
    double ns = 0;
    if (in >> ns) {
      total += ns;
      any = true;
    }
  }
  if (!any) return std::nullopt;
  return total;
}

// A display number nobody uses, starting after from.
int FreeDisplay(int from) {
  for (int n = from + 1; n < 300; ++n)
    if (!Exists("/tmp/.X11-unix/X" + std::to_string(n)) && !Exists("/tmp/.X" + std::to_string(n) + "-lock")) return n;
  return -1;
}

// An Xvfb of 1920 × 1080 (where the default scale is 2), started on a free display; pid -1 when it did not.
struct Xvfb {
  Spawned server;
  std::string name;
};
Xvfb StartXvfb(int from) {
  Xvfb x;
  const int display = FreeDisplay(from);
  if (display < 0) return x;
  x.name = ":" + std::to_string(display);
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
  // -noreset: Xvfb would otherwise restart each time its last client leaves, refusing clients meanwhile.
  x.server = Spawn({Which("Xvfb"), x.name, "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"}, {});
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  while (x.server.pid > 0 && !Exists(socket) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (!Exists(socket)) {
    Stop(x.server.pid);
    x.server.pid = -1;
  }
  return x;
}

// One real window on its own Xvfb, as the measurements see it.
struct RealWindow {
  std::string label;  // "scale 1", "default scale"
  Xvfb x;
  std::map<std::string, std::string> env;
  Spawned process;
  std::string id;  // the X window id, as xdotool prints it
  std::unique_ptr<bench::WindowProbe> probe;
  int scale = 0;
  std::optional<double> idlePercent;
  std::string idleNote;
  std::vector<double> clickCpuNs, clickLatencySeconds;
  std::string failure;  // why the window could not be measured
};

// Starts the window and waits until it shows.
void Show(RealWindow& w, const std::string& halvern, const std::string& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{halvern};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.insert(argv.end(), {"--data", dir + "/window-" + std::to_string(w.x.server.pid) + ".dat"});
  w.process = Spawn(argv, w.env);
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(15);
  while (w.process.pid > 0 && w.id.empty() && Alive(w.process.pid) && Clock::now() < deadline) {
    w.id = Xdotool({"search", "--name", "^Halvern Analyzer$"}, w.env, dir);
    if (w.id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (w.id.empty()) w.failure = "the window did not show";
}

// Clicks at desktop pixel (x, y) of the window with xdotool, and lets the frame settle.
void DesktopClick(RealWindow& w, int x, int y, const std::string& dir) {
  Xdotool({"mousemove", "--window", w.id, std::to_string(x * w.scale), std::to_string(y * w.scale), "click", "1"},
          w.env, dir);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

constexpr int kClicks = 40;           // measured clicks in each window, in turns between the windows
constexpr double kClickTarget = 1.5;  // the default scale against scale 1, CPU and latency
constexpr double kMemoryTarget = 1.3;

// The Frequency Analyzer's buttons "1 Year" and "2 Years" in desktop pixels: each click changes the chart.
constexpr std::pair<int, int> kOneYear{164, 454}, kTwoYears{60, 454};

// Opens the Frequency Analyzer and finds pixels that tell the two periods' frames apart; false when the
// frames cannot be read or do not differ.
struct ClickPlan {
  std::vector<bench::WindowProbe::Pixel> oneYear, twoYears;
};
bool PlanClicks(RealWindow& w, const std::string& dir, ClickPlan& plan) {
  DesktopClick(w, 126, 316, dir);  // the Frequency Analyzer's launch button
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  w.probe->Click(kOneYear.first * w.scale, kOneYear.second * w.scale);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const std::vector<std::uint32_t> oneYear = w.probe->Grab();
  w.probe->Click(kTwoYears.first * w.scale, kTwoYears.second * w.scale);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const std::vector<std::uint32_t> twoYears = w.probe->Grab();
  plan.oneYear = bench::ChangedPixels(twoYears, oneYear, w.probe->GetWidth(), 8);
  plan.twoYears = bench::ChangedPixels(oneYear, twoYears, w.probe->GetWidth(), 8);
  return !plan.oneYear.empty() && !plan.twoYears.empty();
}

// One measured click: the process's CPU time from the click until the frame shows and a little after,
// and the time from the click to the changed frame on the X server.
void MeasureClick(RealWindow& w, bool toOneYear, const ClickPlan& plan) {
  const std::pair<int, int> button = toOneYear ? kOneYear : kTwoYears;
  const std::optional<double> before = CpuNs(w.process.pid);
  const std::optional<double> latency =
      w.probe->ClickUntil(button.first * w.scale, button.second * w.scale, toOneYear ? plan.oneYear : plan.twoYears, 2);
  // Whatever the program does after the frame (the release's paint, the cursor) belongs to the click.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::optional<double> after = CpuNs(w.process.pid);
  if (!latency || !before || !after) {
    w.failure = "a click did not change the frame within 2 s";
    return;
  }
  w.clickLatencySeconds.push_back(*latency);
  w.clickCpuNs.push_back(*after - *before);
}

void MeasureWindows(const std::string& halvern, const std::string& dir, std::vector<ProcessRow>& rows) {
  const std::string section = kWindowSection;
  if (Which("Xvfb").empty() || Which("xdotool").empty()) {
    rows.push_back(NotMeasured(section, "the real SDL window", "Xvfb or xdotool missing"));
    return;
  }
  // Each window on an Xvfb of its own, so that both run at the same time and are measured in turns.
  RealWindow windows[2];
  windows[0].label = "scale 1";
  windows[1].label = "the default scale";
  const std::vector<std::string> args[2] = {{"--scale", "1"}, {}};
  int display = 90;
  for (int k = 0; k < 2; ++k) {
    RealWindow& w = windows[k];
    w.x = StartXvfb(display);
    if (w.x.server.pid <= 0) {
      w.failure = "Xvfb did not start";
      continue;
    }
    display = std::stoi(w.x.name.substr(1));
    // As a user who asked the notice about the built-in history not to show at start.
    std::filesystem::create_directories(dir + "/config/halvern-analyzer");
    std::ofstream(dir + "/config/halvern-analyzer/no-generated-history-notice") << "off\n";
    w.env = {{"HOME", dir},
             {"XDG_CONFIG_HOME", dir + "/config"},
             {"XDG_DATA_HOME", dir + "/data"},
             {"HALVERN_DATA", ""},
             {"DISPLAY", w.x.name},
             {"SDL_FRAMEBUFFER_ACCELERATION", ""}};
    Show(w, halvern, dir, args[k]);
    if (w.failure.empty()) {
      w.probe = bench::WindowProbe::Open(w.x.name, std::stoul(w.id));
      if (!w.probe)
        w.failure = "the X server's XTest extension or the window cannot be reached";
      else
        w.scale = w.probe->GetWidth() / 640;
    }
  }
  auto ready = [&](const RealWindow& w) { return w.failure.empty(); };

  // Left alone, both at once.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  std::optional<long long> idleBefore[2], idleAfter[2];
  for (int k = 0; k < 2; ++k)
    if (ready(windows[k])) idleBefore[k] = CpuTicks(windows[k].process.pid);
  const Clock::time_point idleStart = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
  const double idleWall = std::chrono::duration<double>(Clock::now() - idleStart).count();
  for (int k = 0; k < 2; ++k) {
    RealWindow& w = windows[k];
    if (!ready(w)) continue;
    idleAfter[k] = CpuTicks(w.process.pid);
    if (idleBefore[k] && idleAfter[k]) {
      w.idlePercent = 100.0 * double(*idleAfter[k] - *idleBefore[k]) / double(ticksPerSecond) / idleWall;
      w.idleNote = std::to_string(*idleAfter[k] - *idleBefore[k]) + " ticks of 1/" + std::to_string(ticksPerSecond) +
                   " s in " + Format("%.1f s", idleWall) + " (utime + stime)";
    }
  }

  // A few screens through real clicks, as a user opens them.
  const std::vector<std::pair<int, int>> screens{{126, 316}, {580, 456},   // Frequency Analyzer, Exit
                                                 {515, 316}, {320, 454},   // Patterns, Exit
                                                 {206, 456}, {474, 379},   // Frequency Chart - Select Date, View Chart
                                                 {509, 455}, {474, 439}};  // Exit (chart), Exit (selector)
  for (const auto& [x, y] : screens)
    for (RealWindow& w : windows)
      if (ready(w)) DesktopClick(w, x, y, dir);

  // The period buttons of the Frequency Analyzer in turns, window by window.
  ClickPlan plans[2];
  for (int k = 0; k < 2; ++k)
    if (ready(windows[k]) && !PlanClicks(windows[k], dir, plans[k]))
      windows[k].failure = "the frames of the two periods could not be told apart";
  for (int i = 0; i < kClicks; ++i)
    for (int turn = 0; turn < 2; ++turn) {
      RealWindow& w = windows[(i + turn) % 2];  // each window goes first every other time
      if (ready(w)) MeasureClick(w, i % 2 == 0, plans[(i + turn) % 2]);
    }

  std::optional<double> peakMb[2];
  for (int k = 0; k < 2; ++k)
    if (windows[k].process.pid > 0) peakMb[k] = VmHwmMb(windows[k].process.pid);

  // The rows: each window's idle CPU and peak memory, then the default scale's click against scale 1's.
  const std::string scaleNote = windows[1].scale ? "scale " + std::to_string(windows[1].scale) + " on 1920 × 1080" : "";
  for (int k = 0; k < 2; ++k) {
    RealWindow& w = windows[k];
    const std::string idleLabel = "idle SDL window under Xvfb, " + w.label + ", 10 s left alone";
    if (w.idlePercent)
      rows.push_back(Ratio(section, idleLabel, *w.idlePercent, kIdleBudget, Format("%.2f %% of a core", *w.idlePercent),
                           Format("%g %% budget", kIdleBudget), 1, w.idleNote));
    else
      rows.push_back(NotMeasured(section, idleLabel, w.failure.empty() ? "no /proc/PID/stat" : w.failure));
  }
  const std::string memoryLabel = "peak resident size, SDL window, scale 1, after three screens and the clicks";
  if (peakMb[0])
    rows.push_back(Ratio(section, memoryLabel, *peakMb[0], kMemoryBudgetMb, Format("%.1f MB", *peakMb[0]),
                         Format("%.0f MB budget", kMemoryBudgetMb), 1, "VmHWM from /proc/PID/status"));
  else
    rows.push_back(NotMeasured(section, memoryLabel, windows[0].failure));
  const std::string defaultMemoryLabel = "the same at the default scale, against scale 1";
  if (peakMb[0] && peakMb[1])
    rows.push_back(Ratio(section, defaultMemoryLabel, *peakMb[1], *peakMb[0], Format("%.1f MB", *peakMb[1]),
                         Format("%.1f MB at scale 1", *peakMb[0]), kMemoryTarget, scaleNote));
  else
    rows.push_back(NotMeasured(section, defaultMemoryLabel, windows[1].failure));

  const std::string cpuLabel = "CPU per click at the default scale (Frequency Analyzer period button), against scale 1";
  const std::string latencyLabel = "click to changed frame at the default scale, against scale 1";
  if (windows[0].clickCpuNs.size() == kClicks && windows[1].clickCpuNs.size() == kClicks) {
    const double cpu0 = Median(windows[0].clickCpuNs), cpu1 = Median(windows[1].clickCpuNs);
    const double lat0 = Median(windows[0].clickLatencySeconds), lat1 = Median(windows[1].clickLatencySeconds);
    const std::string clicks = "median of " + std::to_string(kClicks) + " XTest clicks in each window, in turns; ";
    rows.push_back(Ratio(section, cpuLabel, cpu1, cpu0, bench::FormatTime(cpu1),
                         bench::FormatTime(cpu0) + " at scale 1", kClickTarget,
                         clicks + "all threads' CPU from /proc/PID/task/*/schedstat; " + scaleNote));
    rows.push_back(Ratio(section, latencyLabel, lat1, lat0, Millis(lat1), Millis(lat0) + " at scale 1", kClickTarget,
                         clicks + "the window's pixels polled with XGetImage until the new frame shows"));
  } else {
    const std::string why = !windows[0].failure.empty() ? windows[0].failure : windows[1].failure;
    rows.push_back(NotMeasured(section, cpuLabel, why));
    rows.push_back(NotMeasured(section, latencyLabel, why));
  }

  for (RealWindow& w : windows) {
    w.probe.reset();
    Stop(w.process.pid);
    Stop(w.x.server.pid);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string halvern = HALVERN_BINARY, floor = HALVERN_FLOOR_BINARY, outFile;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--out=", 0) == 0)
      outFile = a.substr(6);
    else if (a.rfind("--halvern=", 0) == 0)
      halvern = a.substr(10);
    else if (a.rfind("--floor=", 0) == 0)
      floor = a.substr(8);
    else {
      std::fprintf(stderr, "usage: halvern_bench_process [--out=FILE] [--halvern=PATH] [--floor=PATH]\n");
      return 2;
    }
  }
  char dirTemplate[] = "/tmp/halvern-bench-XXXXXX";
  if (!mkdtemp(dirTemplate)) {
    std::perror("halvern_bench_process: mkdtemp");
    return 1;
  }
  const std::string dir = dirTemplate;

  std::vector<ProcessRow> rows;
  std::fprintf(stderr, "halvern_bench_process: start-up, %d runs of each program\n", kStartupRuns);
  MeasureStartup(halvern, floor, dir, rows);
  std::fprintf(stderr, "halvern_bench_process: memory of a headless run through every screen\n");
  MeasureHeadlessMemory(halvern, dir, rows);
  std::fprintf(stderr, "halvern_bench_process: the SDL window under Xvfb, %.0f s idle\n", kIdleSeconds);
  MeasureWindows(halvern, dir, rows);

  std::string text;
  for (const ProcessRow& r : rows) text += bench::ProcessRowLine(r);
  if (outFile.empty())
    std::fputs(text.c_str(), stdout);
  else
    WriteFile(outFile, text);
  std::filesystem::remove_all(dir);
  return 0;
}
