/*
 * Runs the halvern program as a child process for the tests and hands back its exit code and
 * output as text. A run goes from TraceOf through RunHalvern to RunHalvernArgs, which keeps
 * standard input, output and error as files in a fresh temporary folder, forks, and lets
 * ExecHalvernInChild prepare the child before the exec. That folder is also the child's HOME, and
 * a list shared by the whole process remembers it for removal. The reading helpers report no
 * errors: a file that cannot be opened reads as empty.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {
namespace {

// The folders made so far; the object removes them when the test program ends.
struct TempDirs {
  std::vector<std::string> dirs;
  ~TempDirs() {
    for (const auto& d : dirs) {
      std::error_code ec;
      // The error_code overload keeps a failed removal from throwing out of the destructor, which
      // would end the program.
      std::filesystem::remove_all(d, ec);
    }
  }
};

TempDirs& Temps() {
  // Built on first use and destroyed at normal exit. A forked child that ends in exec or _exit
  // runs no destructors, so it leaves the parent's folders alone.
  static TempDirs temps;
  return temps;
}

}  // namespace

ShellRun RunShell(const std::string& command) {
  ShellRun ran;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return ran;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) ran.output.append(buffer, n);
  const int status = pclose(pipe);
  ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

bool HaveTool(const std::string& tool) { return RunShell("command -v " + tool + " >/dev/null 2>&1").exitCode == 0; }

std::string MakeTempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "halvern-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so from here on tmpl holds the real folder name.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  Temps().dirs.push_back(tmpl);
  return tmpl;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

void ExecHalvernInChild(const std::string& program, const std::vector<std::string>& args, const std::string& home,
                        int inFd, const std::string& outPath, const std::string& errPath,
                        const std::function<void()>& beforeExec) {
  const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int in = inFd >= 0 ? inFd : open("/dev/null", O_RDONLY);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  unsetenv("HALVERN_DATA");
  unsetenv("DISPLAY");
  if (beforeExec) beforeExec();
  std::string bin = program;
  // execv takes pointers to non-const characters, so the arguments are copied into strings that
  // stay alive until the call.
  std::vector<std::string> copy = args;
  std::vector<char*> argv{bin.data()};
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(bin.c_str(), argv.data());
  // Reached only when execv failed. _exit, unlike exit, does not run the static destructors
  // inherited from the test program.
  _exit(127);
}

int ExitCodeOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  // A child killed by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

RunResult RunHalvernArgs(const std::vector<std::string>& args, const std::string& stdinText) {
  std::string home = MakeTempDir();
  std::string inPath = home + "/stdin.txt", outPath = home + "/stdout.txt", errPath = home + "/stderr.txt";
  WriteFile(inPath, stdinText);
  // HALVERN_TEST_PROGRAM runs another build of the program in its place (the WebAssembly one under
  // node, through build/web-headless/halvern-node), against the same pictures and traces.
  const char* other = std::getenv("HALVERN_TEST_PROGRAM");
  const std::string bin = other && *other ? other : HALVERN_BINARY;
  pid_t pid = fork();
  // With files instead of pipes, a long output cannot fill a pipe and block the child while the
  // parent sits in waitpid.
  if (pid == 0) ExecHalvernInChild(bin, args, home, open(inPath.c_str(), O_RDONLY), outPath, errPath);
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult r;
  r.exitCode = ExitCodeOf(status);
  r.out = ReadFile(outPath);
  r.err = ReadFile(errPath);
  return r;
}

RunResult RunHalvern(const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> all{"--headless"};
  all.insert(all.end(), args.begin(), args.end());
  return RunHalvernArgs(all, script);
}

std::string Command(int id) { return "command " + std::to_string(id) + "\n"; }
std::string Menu(int id) { return "menu " + std::to_string(id) + "\n"; }
std::string MenuState(const std::string& window, int id) {
  return "menustate " + window + " " + std::to_string(id) + "\n";
}

std::vector<std::string> TraceOf(const std::string& script, const std::vector<std::string>& args) {
  std::string dir = MakeTempDir();
  std::string path = dir + "/trace.txt";
  // The trace command goes first, so that it is in force before the script's own lines run.
  RunResult r = RunHalvern("trace " + path + "\n" + script, args);
  if (r.exitCode != 0) throw std::runtime_error("halvern failed: " + r.err);
  return ReadLines(path);
}

}  // namespace testing_support
