// halvern_bench_process: the whole-process figures, measured on the real executables and written as rows
// for halvern_bench's table (--out=FILE; without it they are printed).
//   - start-up: from exec to the first complete frame and exit, headless with a one-line script, against a
//     program linked with the same libraries that exits at once (halvern_bench_floor), in turns;
//   - idle: the real SDL window under an Xvfb the driver starts on a free display, left alone for ten
//     seconds, as CPU time from /proc/PID/stat;
//   - memory: the peak resident size (VmHWM) of that window after it showed a few screens, and of a
//     headless run through every screen on a 32,767-draw history.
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

const char* kIdleSection = "5. Idle and memory";

std::string EveryScreenScript() {
  // Every screen opened and left, through its launch or open button's command.
  std::string s;
  for (int id = 1000; id <= 1009; ++id) {
    s += "command " + std::to_string(id) + "\n";
    if (id == 1004 || id == 1006 || id == 1007) s += "command 1020\ncommand 1017\n";
    s += "command 1013\n";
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
  std::ifstream in(out);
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
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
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
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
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
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  return line;
}

// One run of the real window on the Xvfb display: optionally ten seconds left alone, then a few screens
// through real clicks, then the peak resident size. extraEnv is added to the window's environment.
void RunWindow(const std::string& halvern, const std::string& dir, std::map<std::string, std::string> env,
               bool measureIdle, const std::string& memoryLabel, const std::string& memoryNote,
               std::vector<ProcessRow>& rows) {
  const std::string idleLabel = "idle SDL window under Xvfb, 10 s left alone";
  const Spawned window = Spawn({halvern, "--scale", "1", "--data", dir + "/idle.dat"}, env);
  std::string id;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(15);
  while (window.pid > 0 && id.empty() && Alive(window.pid) && Clock::now() < deadline) {
    id = Xdotool({"search", "--name", "^Halvern Analyzer$"}, env, dir);
    if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (id.empty()) {
    Stop(window.pid);
    if (measureIdle) rows.push_back(NotMeasured(kIdleSection, idleLabel, "the window did not show"));
    rows.push_back(NotMeasured(kIdleSection, memoryLabel, "the window did not show"));
    return;
  }
  // Let the first frames settle, then leave it alone.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  if (measureIdle) {
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const std::optional<long long> before = CpuTicks(window.pid);
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
    const std::optional<long long> after = CpuTicks(window.pid);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (before && after) {
      const double percent = 100.0 * double(*after - *before) / double(ticksPerSecond) / wall;
      rows.push_back(Ratio(kIdleSection, idleLabel, percent, kIdleBudget, Format("%.2f %% of a core", percent),
                           Format("%g %% budget", kIdleBudget), 1,
                           std::to_string(*after - *before) + " ticks of 1/" + std::to_string(ticksPerSecond) +
                               " s in " + Format("%.1f s", wall) + " (utime + stime)"));
    } else {
      rows.push_back(NotMeasured(kIdleSection, idleLabel, "no /proc/PID/stat"));
    }
  }

  // A few screens through real clicks (window coordinates at scale 1: client (x, y) is (x + 1, y + 39)).
  const std::vector<std::pair<int, int>> clicks{{126, 316}, {580, 456},   // Frequency Analyzer, Exit
                                                {515, 316}, {320, 454},   // Patterns, Exit
                                                {206, 456}, {474, 379},   // Frequency Chart - Select Date, View Chart
                                                {509, 455}, {474, 439}};  // Exit (chart), Exit (selector)
  for (const auto& [x, y] : clicks) {
    Xdotool({"mousemove", "--window", id, std::to_string(x), std::to_string(y), "click", "1"}, env, dir);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  const std::optional<double> hwm = VmHwmMb(window.pid);
  if (hwm)
    rows.push_back(Ratio(kIdleSection, memoryLabel, *hwm, kMemoryBudgetMb, Format("%.1f MB", *hwm),
                         Format("%.0f MB budget", kMemoryBudgetMb), 1, memoryNote));
  else
    rows.push_back(NotMeasured(kIdleSection, memoryLabel, "no /proc/PID/status"));
  Stop(window.pid);
}

void MeasureWindow(const std::string& halvern, const std::string& dir, std::vector<ProcessRow>& rows) {
  const std::string memoryLabel = "peak resident size, SDL window, after three screens";
  const std::string softwareLabel = "the same with SDL_FRAMEBUFFER_ACCELERATION=0";
  if (Which("Xvfb").empty() || Which("xdotool").empty()) {
    for (const std::string& label : {std::string("idle SDL window"), memoryLabel})
      rows.push_back(NotMeasured(kIdleSection, label, "Xvfb or xdotool missing"));
    return;
  }
  // A display number nobody uses.
  int display = -1;
  for (int n = 91; n < 200 && display < 0; ++n)
    if (!Exists("/tmp/.X11-unix/X" + std::to_string(n)) && !Exists("/tmp/.X" + std::to_string(n) + "-lock"))
      display = n;
  const std::string name = ":" + std::to_string(display);
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
  const Spawned xvfb = Spawn({Which("Xvfb"), name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  while (xvfb.pid > 0 && !Exists(socket) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (xvfb.pid <= 0 || !Exists(socket)) {
    Stop(xvfb.pid);
    for (const std::string& label : {std::string("idle SDL window"), memoryLabel})
      rows.push_back(NotMeasured(kIdleSection, label, "Xvfb did not start"));
    return;
  }
  const std::map<std::string, std::string> env{{"HOME", dir},
                                               {"XDG_DATA_HOME", dir + "/data"},
                                               {"HALVERN_DATA", ""},
                                               {"DISPLAY", name},
                                               {"SDL_FRAMEBUFFER_ACCELERATION", ""}};
  RunWindow(halvern, dir, env, true, memoryLabel, "VmHWM from /proc/PID/status", rows);
  // SDL presents a window surface through an OpenGL texture unless told not to, which under Xvfb loads
  // Mesa's software OpenGL; the same run with the plain X11 framebuffer shows what that costs.
  std::map<std::string, std::string> software = env;
  software["SDL_FRAMEBUFFER_ACCELERATION"] = "0";
  RunWindow(halvern, dir, software, false, softwareLabel,
            "SDL's framebuffer hint set to 0 through the environment: what setting it in the backend gives", rows);
  Stop(xvfb.pid);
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
  MeasureWindow(halvern, dir, rows);

  std::string text;
  for (const ProcessRow& r : rows) text += bench::ProcessRowLine(r);
  if (outFile.empty())
    std::fputs(text.c_str(), stdout);
  else
    WriteFile(outFile, text);
  std::filesystem::remove_all(dir);
  return 0;
}
