#include "platform/backend/raise_socket.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include "base/private_folder.h"
#endif

namespace platform {

namespace {

// FNV-1a: a short, stable name for a key of any length (a socket path holds at most 107 bytes).
std::uint64_t Hash(const std::string& key) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : key) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string HashText(const std::string& key) {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Hash(key)));
  return hash;
}

#ifdef _WIN32
// The names are made of ASCII only (the program's name and a hash).
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
std::wstring MutexName(const std::string& path) { return L"Local\\" + Wide(path); }
#else
bool Address(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}
#endif

}  // namespace

#ifdef _WIN32
std::string RaiseSocketPath(const std::string& name, const std::string& key, std::string&) {
  return name + "-raise-" + HashText(key);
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

bool RaiseListener::listen(const std::string& path, std::string& error) {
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
#else
std::string RaiseSocketPath(const std::string& name, const std::string& key, std::string& error) {
  std::string folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && base::PrivateFolderFault(runtime).empty()) {
    folder = runtime;
  } else {
    folder = "/tmp/" + name + "-" + std::to_string(geteuid());
    if (const std::string fault = base::MakePrivateFolder(folder); !fault.empty()) {
      error = folder + " is not a folder of this user's own with mode 0700: " + fault;
      return {};
    }
  }
  return folder + "/" + name + "-" + HashText(key) + ".sock";
}

bool AskToRaise(const std::string& path) {
  sockaddr_un address;
  if (!Address(path, address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

RaiseListener::~RaiseListener() {
  if (fd_ < 0) return;
  close(fd_);
  unlink(path_.c_str());
}

bool RaiseListener::listen(const std::string& path, std::string& error) {
  sockaddr_un address;
  if (!Address(path, address)) {
    error = "the socket path " + path + " is too long";
    return false;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = std::string("cannot make a socket: ") + std::strerror(errno);
    return false;
  }
  unlink(path.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || chmod(path.c_str(), 0600) != 0 ||
      ::listen(fd, 8) != 0) {
    error = "cannot listen on " + path + ": " + std::strerror(errno);
    close(fd);
    unlink(path.c_str());
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

#endif

}  // namespace platform
