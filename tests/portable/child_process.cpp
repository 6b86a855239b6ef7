/*
 * Starts the running program again with a role, a path and an argument in three environment
 * variables, and plays that role on the child's side. Start() passes the values, and
 * RunRoleIfChild() has to run before the tests so that a child ends there. Wait() yields the exit
 * code once; a Process destroyed without it kills its child. The handle is a process handle on
 * Windows and a pid elsewhere.
 */
#include "portable/child_process.h"

#include <cstdlib>
#include <string_view>

#include "base/files.h"

#ifdef _WIN32
#include <windows.h>

#include "base/wide_text.h"
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace child {

namespace {

constexpr const char* kRole = "HALVERN_TEST_ROLE";
constexpr const char* kPath = "HALVERN_TEST_ROLE_PATH";
constexpr const char* kArgument = "HALVERN_TEST_ROLE_ARGUMENT";

}  // namespace

bool RunRoleIfChild(std::span<const Role> roles) {
  const std::string role = base::EnvironmentName(kRole);
  if (role.empty()) return false;
  for (const Role& r : roles) {
    if (role == r.name)
      std::_Exit(r.play(base::EnvironmentName(kPath), std::atoi(base::EnvironmentName(kArgument).c_str())));
  }
  // A role missing from the table ends with 99 instead of falling through to the tests in the
  // child.
  std::_Exit(99);
}

#ifdef _WIN32

int ThisProcess() { return int(::GetCurrentProcessId()); }

void SetVariable(const char* name, const std::string& value) {
  ::_wputenv_s(base::WideOf(name).c_str(), base::WideOf(value).c_str());
}

Process Start(const std::string& role, const std::string& path, int argument) {
  wchar_t self[32768];
  const DWORD n = ::GetModuleFileNameW(nullptr, self, 32768);
  std::wstring command = L"\"" + std::wstring(self, n) + L"\"";
  ::SetEnvironmentVariableW(base::WideOf(kRole).c_str(), base::WideOf(role).c_str());
  ::SetEnvironmentVariableW(base::WideOf(kPath).c_str(), base::WideOf(path).c_str());
  ::SetEnvironmentVariableW(base::WideOf(kArgument).c_str(), std::to_wstring(argument).c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  const BOOL started =
      ::CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
  // The child got its copy at creation; clearing this process's own keeps later children from
  // taking up the role.
  for (const char* name : {kRole, kPath, kArgument}) ::SetEnvironmentVariableW(base::WideOf(name).c_str(), nullptr);
  if (!started) return Process(-1, 0);
  ::CloseHandle(info.hThread);
  return Process(reinterpret_cast<std::intptr_t>(info.hProcess), int(info.dwProcessId));
}

int Process::Wait() {
  if (handle_ == -1 || waited_) return -1;
  waited_ = true;
  HANDLE process = reinterpret_cast<HANDLE>(handle_);
  DWORD code = 0;
  if (::WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 || !::GetExitCodeProcess(process, &code)) return -1;
  return int(code);
}

Process::~Process() {
  if (handle_ == -1) return;
  if (!waited_) {
    ::TerminateProcess(reinterpret_cast<HANDLE>(handle_), 1);
    // TerminateProcess() does not wait for the end, so this does.
    Wait();
  }
  ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

#else

int ThisProcess() { return int(::getpid()); }

void SetVariable(const char* name, const std::string& value) {
  if (value.empty()) {
    ::unsetenv(name);
  } else {
    ::setenv(name, value.c_str(), 1);
  }
}

Process Start(const std::string& role, const std::string& path, int argument) {
  const pid_t pid = ::fork();
  // Only the child's copy of the environment changes, so nothing has to be cleared afterwards. If
  // execl() fails, the child ends with 98, which Wait() returns.
  if (pid == 0) {
    ::setenv(kRole, role.c_str(), 1);
    ::setenv(kPath, path.c_str(), 1);
    ::setenv(kArgument, std::to_string(argument).c_str(), 1);
    ::execl("/proc/self/exe", "/proc/self/exe", static_cast<char*>(nullptr));
    ::_exit(98);
  }
  return Process(pid, pid > 0 ? int(pid) : 0);
}

int Process::Wait() {
  // A failed fork gives -1. A child is reaped once, as its pid may then pass to another process.
  if (handle_ <= 0 || waited_) return -1;
  waited_ = true;
  int status = 0;
  if (::waitpid(pid_t(handle_), &status, 0) != pid_t(handle_)) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Process::~Process() {
  // kill() with 0 or -1 would signal a whole group of processes, so only a real pid may reach it.
  if (handle_ > 0 && !waited_) {
    ::kill(pid_t(handle_), SIGKILL);
    Wait();
  }
}

#endif

int Run(const std::string& role, const std::string& path, int argument) { return Start(role, path, argument).Wait(); }

}  // namespace child
