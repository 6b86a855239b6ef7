#include <windows.h>

#include <string>

#include "platform/backend/raise_socket.h"

namespace platform {

namespace {

// The names are made of ASCII only (the program's name and a hash).
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
std::wstring MutexName(const std::string& path) { return L"Local\\" + Wide(path); }

}  // namespace

std::string RaiseSocketPath(const std::string& name, const std::string& key, std::string&) {
  return name + "-raise-" + RaiseKeyHash(key);
}

bool AskToRaise(const std::string& path) {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, MutexName(path).c_str());
  if (!mutex) return false;
  CloseHandle(mutex);
  const UINT message = RegisterWindowMessageW(Wide(path).c_str());
  if (message == 0) return false;
  // This copy was just started by the user, so it may hand the foreground to the running one.
  AllowSetForegroundWindow(ASFW_ANY);
  return PostMessageW(HWND_BROADCAST, message, 0, 0) != 0;
}

RaiseListener::~RaiseListener() {
  if (mutex_) CloseHandle(static_cast<HANDLE>(mutex_));
}

bool RaiseListener::Listen(const std::string& path, std::string& error) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName(path).c_str());
  const UINT message = RegisterWindowMessageW(Wide(path).c_str());
  if (!mutex || message == 0) {
    error = "cannot make the mutex and window message " + path + " (error " + std::to_string(GetLastError()) + ")";
    if (mutex) CloseHandle(mutex);
    return false;
  }
  mutex_ = mutex;
  fd_ = static_cast<int>(message);
  path_ = path;
  return true;
}

}  // namespace platform
