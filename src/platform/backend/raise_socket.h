#pragma once
#include <string>

namespace platform {

// The small local socket through which a second copy of the program asks the running one to bring
// its window to the front. Only its owner may use it: it lives in $XDG_RUNTIME_DIR, else in a folder
// /tmp/NAME-UID of the user's own with mode 0700, and has mode 0600 itself.
// On Windows the same name, in the session's own namespace, is a mutex that the running copy holds
// open (so that a second copy knows one listens) and a registered window message that the second copy
// posts to every top-level window: only the windows of copies that registered it answer.

// The socket's path for the program called name and the instance key (what makes two copies the same
// one, such as the file they share); empty with a reason when there is no private folder to put it in.
std::string RaiseSocketPath(const std::string& name, const std::string& key, std::string& error);

// A short, stable name (16 hexadecimal digits) for an instance key of any length.
std::string RaiseKeyHash(const std::string& key);

// Tells the copy listening on path to come to the front; false when none listens there.
bool AskToRaise(const std::string& path);

// The running copy's end: listens on the path while it lives and removes it when it goes.
class RaiseListener {
 public:
  RaiseListener() = default;
  ~RaiseListener();
  RaiseListener(const RaiseListener&) = delete;
  RaiseListener& operator=(const RaiseListener&) = delete;

  // Listens on path, replacing a socket that a copy which ended left behind; call it only while
  // holding what makes this copy the running one. False with a reason when it cannot.
  bool Listen(const std::string& path, std::string& error);
  // The listening, non-blocking descriptor, or -1; on Windows the registered window message that asks
  // to come to the front, or -1.
  int GetFd() const { return fd_; }

 private:
  int fd_ = -1;
  std::string path_;
#ifdef _WIN32
  void* mutex_ = nullptr;  // a HANDLE
#endif
};

}  // namespace platform
