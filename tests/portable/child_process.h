#pragma once
// Child processes of a test program that play a role named in their environment: the same program is
// started again, and before its tests run it plays the role and ends with the role's exit code. Works the
// same on Linux and on Windows, where a process cannot be forked.
#include <cstdint>
#include <span>
#include <string>

namespace child {

struct Role {
  const char* name;
  int (*play)(const std::string& path, int argument);
};

// In a child: plays the role its environment names and ends the process. Else returns false.
bool RunRoleIfChild(std::span<const Role> roles);

int ThisProcess();
// Sets (or, with an empty value, removes) a variable of this process's environment, value in UTF-8.
void SetVariable(const char* name, const std::string& value);

// A child process started on a role.
class Process {
 public:
  Process(std::intptr_t handle, int number) : handle_(handle), number_(number) {}
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  int GetNumber() const { return number_; }
  // Waits for the child to end and returns its exit code (-1 when it was not started or did not exit).
  int Wait();

 private:
  std::intptr_t handle_;
  int number_;
  bool waited_ = false;
};

Process Start(const std::string& role, const std::string& path, int argument);
// Start() and Wait().
int Run(const std::string& role, const std::string& path, int argument);

}  // namespace child
