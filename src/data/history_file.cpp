#include "data/history_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "base/quote.h"
#include "data/draw_calendar.h"

namespace data {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargestImage = std::size_t(kArchiveOffset) + 6 * std::size_t(kMaxDraws);
// The bytes of the lock file that stand for one copy of the program on the history, and for a save
// under way (taken shared by readers).
constexpr off_t kInstanceByte = 0, kSaveByte = 1;

std::string ErrnoText(int e) { return std::strerror(e); }

// A file name as the messages show it: a name is outside input, and its bytes must not act on the terminal.
std::string Shown(const std::string& name) { return base::EscapeBytes(name); }

std::string FolderOf(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// Creates the folder and any missing parents, private to the user: the history is the user's own record.
bool MakeFolders(const std::string& folder, std::string* error) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) return true;
  std::string parent = FolderOf(folder);
  if (parent != folder && !MakeFolders(parent, error)) return false;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    const int e = errno;
    *error = "cannot create the folder " + Shown(folder) + ": " + ErrnoText(e);
    return false;
  }
  return true;
}

// What a file that is not a regular file is, for messages.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a regular file";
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

// An OFD lock on one byte: held per open file, so two objects in one process exclude each other too.
bool LockByte(int fd, short type, off_t at, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Holds one byte of a lock file for as long as it lives; does nothing without a lock file.
class ByteLock {
 public:
  ByteLock(int fd, short type, off_t at) : fd_(fd), at_(at) {
    if (fd_ >= 0 && !LockByte(fd_, type, at_, true)) fd_ = -1;
  }
  ~ByteLock() {
    if (fd_ >= 0) LockByte(fd_, F_UNLCK, at_, false);
  }
  ByteLock(const ByteLock&) = delete;
  ByteLock& operator=(const ByteLock&) = delete;

 private:
  int fd_;
  off_t at_;
};

// A save past the file-size limit must fail as a full disk does, not end the program with a partial file.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() { previous_ = ::signal(SIGXFSZ, SIG_IGN); }
  ~FileSizeSignalIgnored() { ::signal(SIGXFSZ, previous_); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  sighandler_t previous_;
};

// The prefix of the temporary files of saves to target; the writer's process id follows it, so that a
// later start can tell the leftovers of a writer that is gone.
std::string TempPrefix(const std::string& target) { return target + ".tmp-"; }

// A temporary file beside target, removed again unless it was renamed into place. It gets mode and, when
// they differ from the writer's, the owner and group given.
class TempFile {
 public:
  TempFile(const std::string& target, mode_t mode, uid_t uid, gid_t gid)
      : name_(TempPrefix(target) + std::to_string(::getpid()) + "-XXXXXX"), fd_(::mkostemp(name_.data(), O_CLOEXEC)) {
    if (fd_.get() < 0) {
      error_ = errno;
      name_.clear();
      return;
    }
    // mkostemp makes the file 0600; a failure to hand the file to another owner leaves it the writer's.
    if (uid != ::geteuid() || gid != ::getegid()) (void)!::fchown(fd_.get(), uid, gid);
    ::fchmod(fd_.get(), mode);
  }
  ~TempFile() {
    fd_.reset();
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  bool ok() const { return fd_.get() >= 0; }
  int error() const { return error_; }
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

// path with every symbolic link of its last part followed (a link that dangles gives the name it points
// to; a loop gives the path as it is), then its folder's real path.
std::string FollowLinks(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  if (ec) p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
  if (ec) return p.lexically_normal().string();
  return (folder / p.filename()).string();
}

std::string Hex64(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The folder that holds lock files where they harm nothing: the user's runtime folder, else a folder of
// the user's own under the temporary folder. Empty: neither will do, and the lock goes beside the history.
std::string LockFolder() {
  struct stat st;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/') {
    if (::stat(run, &st) == 0 && S_ISDIR(st.st_mode)) return std::string(run) + "/halvern-analyzer";
  }
  std::string tmp = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t && t[0] == '/') tmp = t;
  if (::stat(tmp.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  std::string folder = tmp + "/halvern-analyzer-" + std::to_string(::geteuid());
  // Someone else's folder of that name, or one others may write in, would let them hold or take the lock.
  if (::lstat(folder.c_str(), &st) == 0 &&
      (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)) {
    return {};
  }
  return folder;
}

// The process id a lock file holds, 0 when it holds none.
pid_t HolderOf(int fd) {
  char buf[24] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  pid_t pid = 0;
  if (n > 0) std::from_chars(buf, buf + n, pid);
  return pid > 0 ? pid : 0;
}

std::string CountText(const DrawHistory& h) {
  return std::to_string(h.DrawCount()) + " draws, the newest of " + DateText(h.DrawCount() - 1);
}

// The reason why a save cannot write the history at target, when the file or its place is read-only.
std::string ReadOnlyReason(const std::string& target, const struct stat* existing) {
  const std::string folder = FolderOf(target);
  struct statvfs vfs;
  if (::statvfs(existing ? target.c_str() : folder.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY)) {
    return "it is on read-only storage";
  }
  // The write bits, not access(), so that a file made read-only stays so even for the superuser.
  if (existing && (existing->st_mode & 0222) == 0) return "the file is read-only";
  if (existing && ::access(target.c_str(), W_OK) != 0 && errno == EACCES) return "the file is read-only";
  if (::access(folder.c_str(), W_OK | X_OK) != 0 && errno == EACCES)
    return "its folder " + Shown(folder) + " is read-only";
  return {};
}

// Writes bytes over the file in place and syncs it: for a history with more than one name, which a rename
// would split.
bool OverwriteInPlace(const std::string& target, const std::vector<std::uint8_t>& bytes, int* err) {
  Fd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.get() < 0 || !WriteAll(fd.get(), bytes.data(), bytes.size()) ||
      ::ftruncate(fd.get(), off_t(bytes.size())) != 0 || ::fsync(fd.get()) != 0 || fd.close() != 0) {
    *err = errno;
    return false;
  }
  return true;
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
  if (lockFd_ < 0) return;
  // Removed while still held, so that the runtime folder does not fill with lock files; a copy that
  // opened it meanwhile sees that it is gone once it holds it, and makes a new one.
  ::unlink(lockFile_.c_str());
  ::close(lockFd_);
}

std::string HistoryFile::target() const { return FollowLinks(path_); }

std::string HistoryFile::instanceKey() const {
  const std::string file = target();
  struct stat st;
  // A history with several hard links is known by its inode, which its saves keep (they write it in
  // place); any other by where it is, which its saves keep although each makes a new file there.
  if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
    return Hex64(Fnv1a("inode " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino)));
  }
  return Hex64(Fnv1a("path " + file));
}

std::string HistoryFile::lockPath() const {
  const std::string folder = LockFolder();
  if (folder.empty()) return target() + ".lock";
  return folder + "/" + instanceKey() + ".lock";
}

HistoryFile::LockResult HistoryFile::lock(std::string* error, pid_t* holder) {
  if (holder) *holder = 0;
  if (lockFd_ >= 0) return LockResult::Locked;
  auto failed = [&](const std::string& why) {
    if (error) *error = why;
    return LockResult::Failed;
  };
  const std::string lockFile = lockPath();
  std::string why;
  if (!MakeFolders(FolderOf(lockFile), &why)) return failed(why);
  for (int attempt = 0; attempt < 10; ++attempt) {
    Fd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
      const int e = errno;
      return failed("cannot open the lock file " + Shown(lockFile) + ": " + ErrnoText(e));
    }
    if (!LockByte(fd.get(), F_WRLCK, kInstanceByte, false)) {
      const int e = errno;
      if (e != EAGAIN && e != EACCES) return failed("cannot lock " + Shown(lockFile) + ": " + ErrnoText(e));
      const pid_t pid = HolderOf(fd.get());
      if (holder) *holder = pid;
      if (error) {
        *error = Shown(path_) + " is in use by another copy of the program";
        if (pid > 0) *error += " (process " + std::to_string(pid) + ")";
      }
      return LockResult::HeldByOther;
    }
    // The copy that held it may have removed the file between our open and our lock: lock the one that
    // is there now.
    struct stat mine, there;
    if (::fstat(fd.get(), &mine) != 0 || ::stat(lockFile.c_str(), &there) != 0 || mine.st_ino != there.st_ino ||
        mine.st_dev != there.st_dev) {
      continue;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd.get(), 0) == 0) (void)!::pwrite(fd.get(), pid.data(), pid.size(), 0);
    lockFd_ = ::dup(fd.get());  // the lock belongs to the open file, which the duplicate keeps open
    lockFile_ = lockFile;
    return LockResult::Locked;
  }
  return failed("cannot lock " + Shown(lockFile) + ": it keeps being replaced");
}

ReadResult HistoryFile::examine() const {
  ReadResult r;
  auto fault = [&](ReadFault f, std::string why) {
    r.fault = f;
    r.why = std::move(why);
    return r;
  };
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) {
    const int e = errno;
    if (e == ENOENT) {
      // A link whose file is gone (on a drive not mounted, say) is not "no history": treating it so
      // would start from the built-in history and replace the link with the first save.
      struct stat link;
      if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        return fault(ReadFault::BrokenLink, "it is a symbolic link to a file that does not exist");
      }
      r.fault = ReadFault::Missing;
      return r;
    }
    return fault(e == ELOOP ? ReadFault::BrokenLink : ReadFault::Unreadable, "it cannot be examined: " + ErrnoText(e));
  }
  if (!S_ISREG(st.st_mode)) {
    return fault(ReadFault::NotAFile, "it is " + KindOf(st.st_mode) + ", not a history file");
  }
  if (std::size_t(st.st_size) > kLargestImage) {
    return fault(ReadFault::Faulty, "it holds " + std::to_string(st.st_size) + " bytes, more than a history of " +
                                        std::to_string(kMaxDraws) + " draws takes");
  }
  // A save of another copy under way finishes before the file is read. Without a lock file no copy runs.
  Fd lockFile(::open(lockPath().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  const ByteLock waitForSave(lockFile.get(), F_RDLCK, kSaveByte);
  // Non-blocking, in case a FIFO took the file's place since the look above.
  Fd fd(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    const int e = errno;
    return fault(ReadFault::Unreadable, "it cannot be opened: " + ErrnoText(e));
  }
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return fault(ReadFault::NotAFile, "it is " + KindOf(st.st_mode) + ", not a history file");
  }
  std::vector<std::uint8_t> image;
  if (!ReadAll(fd.get(), &image, kLargestImage)) {
    const int e = errno;
    return fault(ReadFault::Unreadable, "it cannot be read: " + ErrnoText(e));
  }
  std::string why;
  r.history = DrawHistory::fromImage(std::move(image), &why);
  if (!r.history) return fault(ReadFault::Faulty, why);
  return r;
}

std::optional<DrawHistory> HistoryFile::read(std::string* error, bool* missing) const {
  ReadResult r = examine();
  *missing = r.fault == ReadFault::Missing;
  if (error && !r.history) *error = r.why;
  return std::move(r.history);
}

bool HistoryFile::setAside(std::string* to, std::string* error) const {
  const std::string file = target();
  struct stat st;
  // A link whose file is gone is itself what is set aside.
  const std::string from = ::lstat(file.c_str(), &st) == 0 ? file : path_;
  int err = 0;
  if (RenameAside(from, from + ".broken-" + Timestamp(), to, &err)) return true;
  if (error) *error = ErrnoText(err);
  return false;
}

void HistoryFile::removeLeftovers() const {
  // Only the one copy that holds the lock may judge the temporary files of this history.
  if (lockFd_ < 0) return;
  const std::string file = target();
  const std::string folder = FolderOf(file);
  const std::string name = fs::path(file).filename().string();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  for (const std::string& prefix : {TempPrefix(name), TempPrefix(name + ".bak")}) {
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
      const std::string entry = e->d_name;
      if (entry.rfind(prefix, 0) != 0) continue;
      // NAME.tmp-PID-XXXXXX, by a writer that is gone.
      pid_t pid = 0;
      const char* first = entry.data() + prefix.size();
      auto [end, ec] = std::from_chars(first, entry.data() + entry.size(), pid);
      if (ec != std::errc() || end == first || *end != '-' || pid <= 0) continue;
      if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
      ::unlinkat(::dirfd(dir), entry.c_str(), 0);
    }
  }
  ::closedir(dir);
}

LoadResult HistoryFile::load() const {
  removeLeftovers();
  ReadResult file = examine();
  if (file.history) return LoadResult{*std::move(file.history), true, false, false, {}};
  const std::string intro = "The history file " + Shown(path_);
  switch (file.fault) {
    case ReadFault::NotAFile:
      return LoadResult{BuiltinHistory(), false, false, true,
                        intro + " cannot be used: " + file.why + ". It was left as it is; name a history file " +
                            "with --data or HALVERN_DATA."};
    case ReadFault::Unreadable:
      return LoadResult{BuiltinHistory(), false, false, true,
                        intro + " cannot be read now: " + file.why + ". Nothing was changed."};
    case ReadFault::BrokenLink: {
      std::string aside, why;
      std::string message = intro + " could not be used: " + file.why + ". ";
      int err = 0;
      if (RenameAside(path_, path_ + ".broken-" + Timestamp(), &aside, &err)) {
        message += "It was renamed to " + Shown(aside) + ", and the built-in history is used instead.";
      } else {
        message += "It could not be set aside (" + ErrnoText(err) +
                   "), so it was left where it is, and the built-in history is used instead.";
      }
      return LoadResult{BuiltinHistory(), false, false, false, message};
    }
    case ReadFault::None:
    case ReadFault::Missing:
    case ReadFault::Faulty:
      break;
  }

  const std::string backupName = backupPath();
  HistoryFile backupFile(backupName);
  ReadResult backup = backupFile.examine();
  if (file.fault == ReadFault::Missing) {
    if (backup.history) {
      return LoadResult{*std::move(backup.history), true, true, false,
                        "There is no history file " + Shown(path_) + ", but its backup " + Shown(backupName) +
                            " holds " + CountText(*backup.history) +
                            ": it is used, and the next save makes it the history."};
    }
    if (backup.fault != ReadFault::Faulty) return LoadResult{BuiltinHistory(), false, false, false, {}};
  }
  if (backup.fault == ReadFault::Unreadable) {
    const std::string start = file.fault == ReadFault::Faulty ? intro + " could not be used (" + file.why + ")"
                                                              : "There is no history file " + Shown(path_);
    return LoadResult{BuiltinHistory(), false, false, true,
                      start + ", and its backup " + Shown(backupName) + " cannot be read now: " + backup.why +
                          ". Nothing was changed."};
  }

  std::string message;
  std::string aside;  // where the faulty history file went, empty when it stayed
  if (file.fault == ReadFault::Faulty) {
    std::string why;
    message = intro + " could not be used: " + file.why + ". ";
    if (setAside(&aside, &why)) {
      message += "It was renamed to " + Shown(aside) + ".";
    } else {
      message += "It could not be set aside (" + why + "), so it was left where it is.";
    }
  }
  if (backup.history) {
    message += " Its backup " + Shown(backupName) + " is used instead: it holds " + CountText(*backup.history) +
               ", and it stays as it is until the next save.";
    return LoadResult{*std::move(backup.history), true, true, false, message};
  }
  // From here on the built-in history is used, and the set-aside files are the only copies of the user's
  // draws: a faulty backup is set aside too, so that no save replaces it.
  std::vector<std::string> kept;
  if (!aside.empty()) kept.push_back(aside);
  if (backup.fault == ReadFault::Faulty) {
    std::string backupAside, why;
    message += std::string(message.empty() ? "" : " ") + "The backup " + Shown(backupName) +
               " could not be used either: " + backup.why + ". ";
    if (backupFile.setAside(&backupAside, &why)) {
      message += "It was renamed to " + Shown(backupAside) + ".";
      kept.push_back(backupAside);
    } else {
      message += "It could not be set aside (" + why + ").";
    }
  }
  message += " The built-in history is used instead.";
  if (!kept.empty()) {
    message += " " + Shown(kept[0]) + (kept.size() > 1 ? " and " + Shown(kept[1]) + " are" : " is") +
               " the only copy of your earlier draws; the program never changes or removes " +
               (kept.size() > 1 ? "them." : "it.");
  }
  if (message[0] == ' ') message.erase(0, 1);
  return LoadResult{BuiltinHistory(), false, false, false, message};
}

bool HistoryFile::save(const DrawHistory& history, std::string* error) const {
  const std::string file = target();
  const std::string folder = FolderOf(file);
  const std::string backupName = file + ".bak";
  auto fail = [&](const std::string& reason) {
    if (error) *error = "the history could not be saved to " + Shown(path_) + ": " + reason;
    return false;
  };
  auto step = [&](SaveStep s) {
    if (saveHook_) saveHook_(s);
  };
  const FileSizeSignalIgnored noSigxfsz;
  // Readers of another copy wait while this save runs.
  const ByteLock saving(lockFd_, F_WRLCK, kSaveByte);
  // Until the new file replaces the old one, every return removes the temporary files again.
  std::optional<TempFile> temp, backup;
  bool inPlace = false;
  std::vector<std::uint8_t> previous;
  try {
    struct stat st;
    const bool exists = ::stat(file.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
      return fail("it is " + KindOf(st.st_mode) + ", not a history file; nothing was changed");
    if (const std::string readOnly = ReadOnlyReason(file, exists ? &st : nullptr); !readOnly.empty()) {
      return fail(readOnly + ", so nothing was changed");
    }
    std::string why;
    if (!exists && !MakeFolders(folder, &why)) return fail(why);
    const mode_t mode = exists ? (st.st_mode & 07777) : 0600;
    const uid_t uid = exists ? st.st_uid : ::geteuid();
    const gid_t gid = exists ? st.st_gid : ::getegid();
    inPlace = exists && st.st_nlink > 1;
    const std::vector<std::uint8_t>& image = history.image();

    step(SaveStep::WriteTemp);
    temp.emplace(file, mode, uid, gid);
    if (!temp->ok())
      return fail("cannot create a temporary file in " + Shown(folder) + ": " + ErrnoText(temp->error()));
    if (!temp->write(image.data(), image.size()))
      return fail("cannot write " + Shown(temp->name()) + ": " + ErrnoText(temp->error()));

    step(SaveStep::SyncTemp);
    if (!temp->syncAndClose())
      return fail("cannot write " + Shown(temp->name()) + " to disk: " + ErrnoText(temp->error()));

    // The previous file is copied aside now and the copy becomes the backup only after the replacement,
    // so that a failed save leaves the old backup as it was too. A previous file that is not a valid
    // history never becomes the backup, which may be the only good copy; it is kept under a set-aside
    // name instead.
    step(SaveStep::CopyBackup);
    if (exists) {
      Fd old(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
      if (old.get() < 0 || !ReadAll(old.get(), &previous, SIZE_MAX)) {
        const int e = errno;
        return fail("cannot read the previous file to keep it as " + Shown(backupName) + ": " + ErrnoText(e));
      }
      if (DrawHistory::fromImage(previous, nullptr)) {
        backup.emplace(backupName, mode, uid, gid);
        if (!backup->ok()) {
          return fail("cannot create a temporary file in " + Shown(folder) + ": " + ErrnoText(backup->error()));
        }
        if (!backup->write(previous.data(), previous.size()) || !backup->syncAndClose()) {
          return fail("cannot write " + Shown(backup->name()) + ": " + ErrnoText(backup->error()));
        }
      } else if (!inPlace) {
        std::string aside;
        if (::link(file.c_str(), (file + ".broken-" + Timestamp()).c_str()) != 0 && !setAside(&aside, &why)) {
          return fail("cannot set the faulty previous file aside: " + why);
        }
      }
    }

    step(SaveStep::Replace);
    if (inPlace) {
      // Every name of the file must see the new history: the backup goes in place first, so that a
      // crash while the file is rewritten leaves the backup to recover from.
      if (backup && !backup->renameTo(backupName)) {
        return fail("cannot rename " + Shown(backup->name()) + " to " + Shown(backupName) + ": " +
                    ErrnoText(backup->error()));
      }
      backup.reset();
      int err = 0;
      if (!OverwriteInPlace(file, image, &err)) {
        int ignored = 0;
        OverwriteInPlace(file, previous, &ignored);
        return fail("cannot write " + Shown(file) + ": " + ErrnoText(err));
      }
    } else if (!temp->renameTo(file)) {
      return fail("cannot rename " + Shown(temp->name()) + " to " + Shown(file) + ": " + ErrnoText(temp->error()));
    }
  } catch (const std::exception& e) {
    return fail(e.what());
  }

  // The new history is in place and the save has succeeded; what follows only completes it. Should the
  // backup not take its name, its copy of the previous history stays under the temporary name.
  try {
    step(SaveStep::KeepBackup);
    if (backup && !backup->renameTo(backupName)) backup->keep();
    step(SaveStep::SyncFolder);
    SyncFolder(folder);
  } catch (const std::exception&) {
    if (backup) backup->keep();
  }
  return true;
}

}  // namespace data
