#include "data/history_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace data {

namespace {

constexpr std::size_t kLargestImage = std::size_t(kArchiveOffset) + 6 * std::size_t(kMaxDraws);

std::string ErrnoText(int e) { return std::strerror(e); }

std::string FolderOf(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

bool EnsureFolder(const std::string& folder, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    *error = "cannot create the folder " + folder + ": " + ec.message();
    return false;
  }
  return true;
}

// A file descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Closes and reports the error of the close, which for some file systems is where a write fails.
  int close() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

bool ReadAll(int fd, std::vector<std::uint8_t>* out, std::size_t limit) {
  std::uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out->insert(out->end(), buf, buf + n);
    if (out->size() > limit) return true;
  }
}

// A temporary file beside target, removed again unless it was renamed into place.
class TempFile {
 public:
  explicit TempFile(const std::string& target)
      : name_(target + ".tmp-XXXXXX"), fd_(::mkostemp(name_.data(), O_CLOEXEC)) {
    if (fd_.get() < 0) {
      error_ = errno;
      name_.clear();
      return;
    }
    // mkostemp makes the file private; give it the permissions any new file of the user gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_.get(), 0666 & ~mask);
  }
  ~TempFile() {
    fd_.reset();
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  bool ok() const { return fd_.get() >= 0; }
  int error() const { return error_; }
  int fd() const { return fd_.get(); }
  const std::string& name() const { return name_; }
  // Each of these returns false on failure and keeps the reason for error().
  bool write(const std::uint8_t* data, std::size_t size) { return check(WriteAll(fd_.get(), data, size)); }
  bool syncAndClose() { return check(::fsync(fd_.get()) == 0 && fd_.close() == 0); }
  // Leaves the file where it is when this object goes.
  void keep() { name_.clear(); }
  bool renameTo(const std::string& target) {
    if (!check(::rename(name_.c_str(), target.c_str()) == 0)) return false;
    name_.clear();
    return true;
  }

 private:
  bool check(bool ok) {
    if (!ok) error_ = errno;
    return ok;
  }
  std::string name_;
  Fd fd_;
  int error_ = 0;
};

void SyncFolder(const std::string& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames from to the first of base, base-2, base-3, .. that does not exist yet, so that no earlier
// set-aside file is ever replaced.
bool RenameAside(const std::string& from, const std::string& base, std::string* to, int* err) {
  for (int n = 1; n < 1000; ++n) {
    *to = n == 1 ? base : base + "-" + std::to_string(n);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) {
      *err = errno;
      return false;
    }
    // The file system cannot rename without replacing: look first.
    struct stat st;
    if (::lstat(to->c_str(), &st) == 0) continue;
    if (::rename(from.c_str(), to->c_str()) == 0) return true;
    *err = errno;
    return false;
  }
  *err = EEXIST;
  return false;
}

}  // namespace

std::string DefaultHistoryPath() {
  if (const char* data = std::getenv("HALVERN_DATA"); data && *data) return data;
  const std::string tail = "/halvern-analyzer/history.dat";
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg + tail;
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  return home + "/.local/share" + tail;
}

HistoryFile::HistoryFile(std::string path) : path_(std::move(path)) {}

HistoryFile::~HistoryFile() {
  if (lockFd_ >= 0) ::close(lockFd_);  // closing the descriptor releases the flock
}

HistoryFile::LockResult HistoryFile::lock(std::string* error) {
  if (lockFd_ >= 0) return LockResult::Locked;
  std::string why;
  if (!EnsureFolder(FolderOf(path_), &why)) {
    if (error) *error = why;
    return LockResult::Failed;
  }
  const std::string lockPath = path_ + ".lock";
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int e = errno;
    if (error) *error = "cannot open the lock file " + lockPath + ": " + ErrnoText(e);
    return LockResult::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) {
      if (error) *error = path_ + " is in use by another copy of the program";
      return LockResult::HeldByOther;
    }
    if (error) *error = "cannot lock " + lockPath + ": " + ErrnoText(e);
    return LockResult::Failed;
  }
  lockFd_ = fd;
  return LockResult::Locked;
}

std::optional<DrawHistory> HistoryFile::read(std::string* error, bool* missing) const {
  *missing = false;
  auto broken = [&](std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      // A link whose file is gone (on a drive not mounted, say) is not "no history": treating it so
      // would start from the built-in history and replace the link with the first save.
      struct stat link;
      if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        return broken("it is a symbolic link to a file that does not exist");
      }
      *missing = true;
      return std::nullopt;
    }
    const int e = errno;
    return broken("it cannot be examined: " + ErrnoText(e));
  }
  if (S_ISDIR(st.st_mode)) return broken("it is a folder, not a file");
  if (!S_ISREG(st.st_mode)) return broken("it is not a regular file");
  if (std::size_t(st.st_size) > kLargestImage) {
    return broken("it holds " + std::to_string(st.st_size) + " bytes, more than a history of " +
                  std::to_string(kMaxDraws) + " draws takes");
  }
  Fd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  std::vector<std::uint8_t> image;
  if (fd.get() < 0 || !ReadAll(fd.get(), &image, kLargestImage)) {
    const int e = errno;
    return broken(std::string(fd.get() < 0 ? "it cannot be opened: " : "it cannot be read: ") + ErrnoText(e));
  }
  std::string why;
  std::optional<DrawHistory> history = DrawHistory::fromImage(std::move(image), &why);
  if (!history) return broken(why);
  return history;
}

LoadResult HistoryFile::load() const {
  std::string why;
  bool missing = false;
  std::optional<DrawHistory> history = read(&why, &missing);
  if (history) return LoadResult{*std::move(history), true, {}};
  if (missing) return LoadResult{BuiltinHistory(), false, {}};

  std::string aside;
  int err = 0;
  std::string message = "The history file " + path_ + " could not be used: " + why + ". ";
  if (RenameAside(path_, path_ + ".broken-" + Timestamp(), &aside, &err)) {
    message += "It was renamed to " + aside + ", and the built-in history is used instead.";
  } else {
    message += "It could not be set aside (" + ErrnoText(err) +
               "), so it was left where it is, and the built-in history is used instead.";
  }
  return LoadResult{BuiltinHistory(), false, message};
}

bool HistoryFile::save(const DrawHistory& history, std::string* error) const {
  const std::string folder = FolderOf(path_);
  auto fail = [&](const std::string& reason) {
    if (error) *error = "the history could not be saved to " + path_ + ": " + reason;
    return false;
  };
  auto step = [&](SaveStep s) {
    if (saveHook_) saveHook_(s);
  };
  // Until the new file replaces the old one, every return removes the temporary files again.
  std::optional<TempFile> temp, backup;
  try {
    std::string why;
    if (!EnsureFolder(folder, &why)) return fail(why);
    const std::vector<std::uint8_t>& image = history.image();

    step(SaveStep::WriteTemp);
    temp.emplace(path_);
    if (!temp->ok()) return fail("cannot create a temporary file in " + folder + ": " + ErrnoText(temp->error()));
    if (!temp->write(image.data(), image.size()))
      return fail("cannot write " + temp->name() + ": " + ErrnoText(temp->error()));

    step(SaveStep::SyncTemp);
    if (!temp->syncAndClose()) return fail("cannot write " + temp->name() + " to disk: " + ErrnoText(temp->error()));

    // The previous file is copied aside now and the copy becomes the backup only after the replacement,
    // so that a failed save leaves the old backup as it was too.
    step(SaveStep::CopyBackup);
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      Fd old(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
      std::vector<std::uint8_t> previous;
      if (old.get() < 0 || !ReadAll(old.get(), &previous, SIZE_MAX)) {
        const int e = errno;
        return fail("cannot read the previous file to keep it as " + path_ + ".bak: " + ErrnoText(e));
      }
      backup.emplace(path_ + ".bak");
      if (!backup->ok()) {
        return fail("cannot create a temporary file in " + folder + ": " + ErrnoText(backup->error()));
      }
      if (!backup->write(previous.data(), previous.size()) || !backup->syncAndClose()) {
        return fail("cannot write " + backup->name() + ": " + ErrnoText(backup->error()));
      }
    }

    step(SaveStep::Replace);
    if (!temp->renameTo(path_))
      return fail("cannot rename " + temp->name() + " to " + path_ + ": " + ErrnoText(temp->error()));
  } catch (const std::exception& e) {
    return fail(e.what());
  }

  // The new history is in place and the save has succeeded; what follows only completes it. Should the
  // backup not take its name, its copy of the previous history stays under the temporary name.
  try {
    step(SaveStep::KeepBackup);
    if (backup && !backup->renameTo(path_ + ".bak")) backup->keep();
    step(SaveStep::SyncFolder);
    SyncFolder(folder);
  } catch (const std::exception&) {
    if (backup) backup->keep();
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  const std::string folder = FolderOf(path);
  TempFile temp(path);
  auto fail = [&](const std::string& reason) {
    if (error) *error = "cannot write " + path + ": " + reason;
    return false;
  };
  if (!temp.ok()) return fail("cannot create a temporary file in " + folder + ": " + ErrnoText(temp.error()));
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (!temp.write(data, bytes.size()) || !temp.syncAndClose() || !temp.renameTo(path)) {
    return fail(ErrnoText(temp.error()));
  }
  SyncFolder(folder);
  return true;
}

}  // namespace data
