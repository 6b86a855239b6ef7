#pragma once
// Helpers shared by the test programs: running the headless program and reading what it wrote.
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs `halvern --headless` with the script on standard input and the extra arguments, and collects its
// output. The environment gets a private HOME and XDG_DATA_HOME, so no run touches the user's files.
RunResult RunHalvern(const std::string& script, const std::vector<std::string>& args = {});
// Runs halvern with the arguments only (no --headless added), standard input empty.
RunResult RunHalvernArgs(const std::vector<std::string>& args, const std::string& stdinText = "");

// In a child just forked: standard input from inFd (-1: /dev/null), standard output and error into the
// two files, HOME and XDG_DATA_HOME in the private folder home, no HALVERN_DATA and no display; then
// beforeExec, if any, and the program with args. Never returns.
[[noreturn]] void ExecHalvernInChild(const std::string& program, const std::vector<std::string>& args,
                                     const std::string& home, int inFd, const std::string& outPath,
                                     const std::string& errPath, const std::function<void()>& beforeExec = nullptr);
// How a waited-for child ended: its exit code, or 128 + the signal that ended it; -1 for neither.
int ExitCodeOf(int waitStatus);

struct ShellRun {
  int exitCode = -1;   // -1 when the command could not be started or did not exit by itself
  std::string output;  // its standard output (add 2>&1 to the command for standard error too)
};
// Runs a shell command and collects what it printed.
ShellRun RunShell(const std::string& command);
// Whether a program of that name is on the PATH.
bool HaveTool(const std::string& tool);

// A fresh empty folder under the system's temporary folder, removed when the test program ends.
std::string MakeTempDir();
std::string ReadFile(const std::string& path);
std::vector<std::string> ReadLines(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

// Script lines that send a command id, choose a menu item or ask for an item's state
// ("menustate main ID"); each ends with its newline.
std::string Command(int id);
std::string Menu(int id);
std::string MenuState(const std::string& window, int id);

// Runs script headless with a trace written to a temporary file and returns the trace's lines.
std::vector<std::string> TraceOf(const std::string& script, const std::vector<std::string>& args = {});

}  // namespace testing_support
