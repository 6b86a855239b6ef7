/*
 * Lets a second copy of the program signal the running one through a local socket. Both sides get
 * the same path from RaiseSocketPath; the running copy binds it in Listen, and AskToRaise merely
 * connects, since the connection itself is the whole message.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/private_folder.h"
#include "platform/backend/raise_socket.h"

namespace platform {

namespace {

bool Address(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  // Refused rather than cut short, as a shortened path would name another socket; the closing zero
  // must fit too.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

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
  return folder + "/" + name + "-" + RaiseKeyHash(key) + ".sock";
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
  // A listener that never got as far as listening must not remove a socket file it does not own.
  if (fd_ < 0) return;
  close(fd_);
  unlink(path_.c_str());
}

bool RaiseListener::Listen(const std::string& path, std::string& error) {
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
  // bind fails on a path that exists, even when nobody listens there any more.
  unlink(path.c_str());
  // The mode is set before listen, so no connection is accepted under wider rights.
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || chmod(path.c_str(), 0600) != 0 ||
      ::listen(fd, 8) != 0) {
    // The message is built before close and unlink, which may change errno.
    error = "cannot listen on " + path + ": " + std::strerror(errno);
    close(fd);
    unlink(path.c_str());
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

}  // namespace platform
