#include "data/history_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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

#include "base/files.h"
#include "base/private_folder.h"
#include "base/quote.h"
#include "data/draw_calendar.h"

namespace data {

namespace {

namespace fs = std::filesystem;
using base::FileSizeSignalIgnored;
using base::FolderOf;
using base::WriteAll;

constexpr std::size_t kLargestImage = std::size_t(kArchiveOffset) + 6 * std::size_t(kMaxDraws);
// The bytes of the lock file that stand for one copy of the program on the history, and for a save
// under way (taken shared by readers).
constexpr off_t kInstanceByte = 0, kSaveByte = 1;

std::string ErrnoText(int e) { return std::strerror(e); }

// A file name as the messages show it: a name is outside input, and its bytes must not act on the terminal.
std::string Shown(const std::string& name) { return base::EscapeBytes(name); }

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
  // Takes fd over, closing the one held before.
  void adopt(int fd) {
    reset();
    fd_ = fd;
  }
  // Hands the descriptor over; this object no longer closes it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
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
  int fd() const { return fd_.get(); }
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

// A place for the runtime lock file: a folder of the user's own made inside parent, which must itself be
// private when it is named (the runtime folder) and may be shared otherwise (the temporary folder).
struct LockPlace {
  std::string parent;  // checked as private when not empty
  std::string folder;
};

// The places for the runtime lock file, best first.
std::vector<LockPlace> LockPlaces() {
  std::vector<LockPlace> places;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/') {
    places.push_back({run, std::string(run) + "/halvern-analyzer"});
  }
  std::string tmp = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t && t[0] == '/') tmp = t;
  places.push_back({{}, tmp + "/halvern-analyzer-" + std::to_string(::geteuid())});
  return places;
}

// Why the place cannot be trusted with a lock file, or empty. With make, a missing folder is made first;
// without, a folder that is not there yet is no fault (it holds no lock of anyone).
std::string PlaceFault(const LockPlace& place, bool make) {
  if (!place.parent.empty()) {
    if (std::string fault = base::PrivateFolderFault(place.parent); !fault.empty()) {
      return "the runtime folder " + Shown(place.parent) + " is not the user's own (" + fault + ")";
    }
  }
  std::string fault;
  if (make) {
    fault = base::MakePrivateFolder(place.folder);
  } else {
    struct stat st;
    if (::lstat(place.folder.c_str(), &st) != 0 && errno == ENOENT) return {};
    fault = base::PrivateFolderFault(place.folder);
  }
  return fault.empty() ? fault : "the lock folder " + Shown(place.folder) + " cannot be used (" + fault + ")";
}

// Says once in the life of the process that a lock folder was passed over.
void NoteOnce(const std::string& note) {
  static bool said = false;
  if (note.empty() || said) return;
  said = true;
  std::fprintf(stderr, "halvern: %s\n", note.c_str());
}

// The process id a lock file holds, 0 when it holds none.
pid_t HolderOf(int fd) {
  char buf[24] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  pid_t pid = 0;
  if (n > 0) std::from_chars(buf, buf + n, pid);
  return pid > 0 ? pid : 0;
}

FileIdentity IdentityOf(const struct stat& st) { return FileIdentity{true, st.st_dev, st.st_ino}; }

// How taking a lock file went. Doubtful: the file is not one to trust (a link, another user's file, not
// a regular file, or one that may not be opened), and another place should be used.
enum class Take { Locked, Held, Doubtful, Failed };

// Opens file, making it when it is not there, and takes its instance byte without waiting; *fd gets the
// open file when Locked, *holder the holder's process id when Held, *why the reason otherwise. Only a
// regular file of the user's own, reached without following a link, is trusted, so that no other user
// can hold the lock or name a holder.
Take TakeLockFile(const std::string& file, int* fd, pid_t* holder, std::string* why) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    Fd lock(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (lock.get() < 0) {
      const int e = errno;
      if (e == ELOOP) {
        *why = "the lock file " + Shown(file) + " is a symbolic link";
        return Take::Doubtful;
      }
      *why = "cannot open the lock file " + Shown(file) + ": " + ErrnoText(e);
      return e == EACCES || e == EPERM || e == EROFS ? Take::Doubtful : Take::Failed;
    }
    struct stat mine;
    if (::fstat(lock.get(), &mine) != 0 || !S_ISREG(mine.st_mode) || mine.st_uid != ::geteuid()) {
      *why = "the lock file " + Shown(file) + " is not a file of the user's own";
      return Take::Doubtful;
    }
    if (!LockByte(lock.get(), F_WRLCK, kInstanceByte, false)) {
      const int e = errno;
      if (e != EAGAIN && e != EACCES) {
        *why = "cannot lock " + Shown(file) + ": " + ErrnoText(e);
        return Take::Failed;
      }
      if (holder) *holder = HolderOf(lock.get());
      return Take::Held;
    }
    // The copy that held it may have removed the file between our open and our lock: lock the one that
    // is there now.
    struct stat there;
    if (::lstat(file.c_str(), &there) != 0 || mine.st_ino != there.st_ino || mine.st_dev != there.st_dev) continue;
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(lock.get(), 0) == 0) (void)!::pwrite(lock.get(), pid.data(), pid.size(), 0);
    *fd = lock.release();
    return Take::Locked;
  }
  *why = "cannot lock " + Shown(file) + ": it keeps being replaced";
  return Take::Failed;
}

// Removes a lock file while its lock is still held, when the name still reaches the file held, and lets
// go: a copy that opened it meanwhile sees that it is gone once it holds it, and makes a new one.
void DropLockFile(const std::string& file, int fd) {
  struct stat mine, there;
  if (::fstat(fd, &mine) == 0 && ::lstat(file.c_str(), &there) == 0 && mine.st_ino == there.st_ino &&
      mine.st_dev == there.st_dev) {
    ::unlink(file.c_str());
  }
  ::close(fd);
}

// Whether path is a symbolic link to a name that holds nothing.
bool IsDanglingLink(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// Whether no file can be made in folder: read-only storage, or no write permission.
bool FolderReadOnly(const std::string& folder) {
  struct statvfs vfs;
  if (::statvfs(folder.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY)) return true;
  return ::access(folder.c_str(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EROFS);
}

// The bytes of a file, at most limit + 1 of them; nullopt when it cannot be read.
std::optional<std::vector<std::uint8_t>> FileBytes(const std::string& path, std::size_t limit) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  std::vector<std::uint8_t> bytes;
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !ReadAll(fd.get(), &bytes, limit)) {
    return std::nullopt;
  }
  return bytes;
}

// For tests that run a whole command: called before each step of every save of the process.
std::function<void(HistoryFile::SaveStep)>& ProcessSaveHook() {
  static std::function<void(HistoryFile::SaveStep)> hook;
  return hook;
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
  return base::UserFile("XDG_DATA_HOME", "/.local/share", "history.dat");
}

HistoryFile::HistoryFile(std::string path) : path_(std::move(path)) {}

HistoryFile::~HistoryFile() { release(); }

void HistoryFile::release() {
  // Removed while still held, so that no lock file stays behind; see DropLockFile.
  if (companionFd_ >= 0) DropLockFile(companionLockPath(), companionFd_);
  companionFd_ = -1;
  if (fileLockFd_ >= 0) ::close(fileLockFd_);
  fileLockFd_ = -1;
  if (lockFd_ >= 0) DropLockFile(lockFile_, lockFd_);
  lockFd_ = -1;
  lockFile_.clear();
  locked_ = false;
  pinned_.clear();
}

void HistoryFile::SetProcessSaveHook(std::function<void(SaveStep)> hook) { ProcessSaveHook() = std::move(hook); }

void HistoryFile::step(SaveStep s) const {
  if (saveHook_) saveHook_(s);
  if (ProcessSaveHook()) ProcessSaveHook()(s);
}

std::string HistoryFile::target() const { return pinned_.empty() ? base::PlaceOf(path_) : pinned_; }

std::string HistoryFile::instanceKey() const {
  const std::string file = target();
  struct stat st;
  // A history with several hard links is known by its inode, which its saves keep (they write it in
  // place); any other by its folder's identity and its name, which its saves keep although each makes a
  // new file there, and which every path to that folder shares (a link to it, a bind mount of it).
  if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
    return Hex64(Fnv1a("inode " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino)));
  }
  if (::stat(FolderOf(file).c_str(), &st) == 0) {
    return Hex64(Fnv1a("in " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " +
                       fs::path(file).filename().string()));
  }
  return Hex64(Fnv1a("path " + file));
}

std::string HistoryFile::lockPath() const {
  if (locked_) return lockFile_.empty() ? companionLockPath() : lockFile_;
  for (const LockPlace& place : LockPlaces()) {
    if (PlaceFault(place, false).empty()) return place.folder + "/" + instanceKey() + ".lock";
  }
  return companionLockPath();
}

HistoryFile::LockResult HistoryFile::lockRuntime(std::string* error, pid_t* holder) {
  std::string passedOver;
  for (const LockPlace& place : LockPlaces()) {
    std::string why = PlaceFault(place, true);
    const std::string file = place.folder + "/" + instanceKey() + ".lock";
    if (why.empty()) {
      int fd = -1;
      switch (TakeLockFile(file, &fd, holder, &why)) {
        case Take::Locked:
          lockFd_ = fd;
          lockFile_ = file;
          if (!passedOver.empty()) NoteOnce(passedOver + "; the lock file is " + Shown(file) + " instead");
          return LockResult::Locked;
        case Take::Held:
          return LockResult::HeldByOther;
        case Take::Failed:
          if (error) *error = why;
          return LockResult::Failed;
        case Take::Doubtful:
          break;
      }
    }
    passedOver += (passedOver.empty() ? "" : "; ") + why;
  }
  // The lock beside the history and the one on the history file still keep every other copy off.
  NoteOnce(passedOver + "; the lock beside the history is used alone");
  return LockResult::Locked;
}

HistoryFile::LockResult HistoryFile::lockCompanion(std::string* error, pid_t* holder) const {
  if (companionFd_ >= 0) return LockResult::Locked;
  const std::string file = companionLockPath();
  const std::string folder = FolderOf(file);
  struct stat st;
  // No folder yet: the first save makes it and takes this lock before it writes anything.
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return LockResult::Locked;
  std::string why;
  int fd = -1;
  switch (TakeLockFile(file, &fd, holder, &why)) {
    case Take::Locked:
      companionFd_ = fd;
      return LockResult::Locked;
    case Take::Held:
      return LockResult::HeldByOther;
    case Take::Doubtful:
    case Take::Failed:
      break;
  }
  // Where no file can be made, no save can write either, and the history is only shown.
  if (FolderReadOnly(folder)) return LockResult::Locked;
  if (error) *error = why;
  return LockResult::Failed;
}

HistoryFile::LockResult HistoryFile::lockTargetFile(std::string* error) {
  const std::string file = target();
  for (int attempt = 0; attempt < 10; ++attempt) {
    // Opened for reading only: a descriptor open for writing would tell a folder-syncing tool that the
    // file was written when it closes.
    Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat mine;
    // No file yet: its first save locks the file it makes before it is in place.
    if (fd.get() < 0 || ::fstat(fd.get(), &mine) != 0 || !S_ISREG(mine.st_mode)) return LockResult::Locked;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      // A file system without such locks: the other two locks still stand.
      return errno == EWOULDBLOCK ? LockResult::HeldByOther : LockResult::Locked;
    }
    struct stat there;
    if (::stat(file.c_str(), &there) != 0 || there.st_ino != mine.st_ino || there.st_dev != mine.st_dev) continue;
    fileLockFd_ = fd.release();
    seen_ = IdentityOf(mine);
    return LockResult::Locked;
  }
  if (error) *error = "cannot lock " + Shown(file) + ": it keeps being replaced";
  return LockResult::Failed;
}

HistoryFile::LockResult HistoryFile::lock(std::string* error, pid_t* holder) {
  if (holder) *holder = 0;
  if (locked_) return LockResult::Locked;
  pinned_ = base::PlaceOf(path_);
  locked_ = true;
  pid_t pid = 0;
  std::string why;
  // The runtime lock first, so that a refusal names the holder where it can.
  LockResult r = lockRuntime(&why, &pid);
  if (r == LockResult::Locked) r = lockTargetFile(&why);
  // Without a file to lock, the companion lock beside it stands in until the first save makes one.
  struct stat st;
  if (r == LockResult::Locked && ::lstat(pinned_.c_str(), &st) != 0) r = lockCompanion(&why, &pid);
  if (r != LockResult::Locked) {
    release();
    if (r == LockResult::HeldByOther) {
      why = Shown(path_) + " is in use by another copy of the program";
      if (pid > 0) why += " (process " + std::to_string(pid) + ")";
      if (holder) *holder = pid;
    }
    if (error) *error = why;
    return r;
  }
  if (!seen_) {
    struct stat st;
    seen_ = ::stat(pinned_.c_str(), &st) == 0 ? IdentityOf(st) : FileIdentity{};
  }
  removeLeftovers();
  return LockResult::Locked;
}

ReadResult HistoryFile::examine() const {
  ReadResult r;
  auto fault = [&](ReadFault f, std::string why) {
    r.fault = f;
    r.why = std::move(why);
    return r;
  };
  // Once locked, the file that the lock holds: a link re-pointed since leads elsewhere.
  const std::string& name = locked_ ? pinned_ : path_;
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) {
    const int e = errno;
    if (e == ENOENT) {
      seen_ = FileIdentity{};
      // A link whose file is gone (on a drive not mounted, say) is not "no history": see load().
      struct stat link;
      if (::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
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
  // A save of another copy under way finishes before the file is read, whichever environment that copy
  // found its runtime lock by. Without a lock file no copy runs.
  Fd companion(::open(companionLockPath().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  const ByteLock waitForSaveBeside(companion.get(), F_RDLCK, kSaveByte);
  Fd lockFile(::open(lockPath().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  const ByteLock waitForSave(lockFile.get(), F_RDLCK, kSaveByte);
  // Non-blocking, in case a FIFO took the file's place since the look above.
  Fd fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    const int e = errno;
    return fault(ReadFault::Unreadable, "it cannot be opened: " + ErrnoText(e));
  }
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return fault(ReadFault::NotAFile, "it is " + KindOf(st.st_mode) + ", not a history file");
  }
  seen_ = IdentityOf(st);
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
  step(SaveStep::SetAside);
  if (RenameAside(from, from + ".broken-" + Timestamp(), to, &err)) {
    if (from == file) seen_ = FileIdentity{};
    return true;
  }
  if (error) *error = ErrnoText(err);
  return false;
}

void HistoryFile::removeLeftovers() const {
  // Only the one copy that holds the lock may judge the temporary files of this history.
  if (!locked_) return;
  const std::string file = target();
  const std::string folder = FolderOf(file);
  const std::string name = fs::path(file).filename().string();
  const std::string backupName = file + ".bak";
  // NAME.tmp-PID-XXXXXX and NAME.bak.tmp-PID-XXXXXX, by writers that are gone.
  const std::vector<std::string> temps = base::LeftByGoneWriters(folder, TempPrefix(name));
  const std::vector<std::string> backups = base::LeftByGoneWriters(folder, TempPrefix(name + ".bak"));
  for (const std::string& temp : temps) ::unlink(temp.c_str());
  if (backups.empty()) return;

  // A save cut off between its two renames left the history it replaced only in its temporary backup:
  // a valid history there that is neither the history nor the backup becomes the backup (the newest
  // such copy, should there be several). A copy of the history still in place, or one cut off while it
  // was written, is removed.
  const auto current = FileBytes(file, kLargestImage), backup = FileBytes(backupName, kLargestImage);
  std::string promote;
  struct timespec newest {};
  for (const std::string& candidate : backups) {
    const auto bytes = FileBytes(candidate, kLargestImage);
    struct stat st;
    if (!bytes || bytes == current || bytes == backup || !DrawHistory::fromImage(*bytes, nullptr) ||
        ::lstat(candidate.c_str(), &st) != 0) {
      continue;
    }
    if (promote.empty() || st.st_mtim.tv_sec > newest.tv_sec ||
        (st.st_mtim.tv_sec == newest.tv_sec && st.st_mtim.tv_nsec > newest.tv_nsec)) {
      promote = candidate;
      newest = st.st_mtim;
    }
  }
  if (!promote.empty() && ::rename(promote.c_str(), backupName.c_str()) == 0) SyncFolder(folder);
  for (const std::string& candidate : backups) {
    if (candidate != promote) ::unlink(candidate.c_str());
  }
}

LoadResult HistoryFile::loadThroughDanglingLink() const {
  const std::string file = target(), folder = FolderOf(file), backupName = backupPath();
  const std::string intro =
      "The history file " + Shown(path_) + " is a symbolic link to " + Shown(file) + ", which is not there";
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return LoadResult{BuiltinHistory(), false, false, true,
                      intro + ", nor is its folder (on a drive not mounted?). Nothing was changed; make the " +
                          "folder reachable, or name a history file with --data or HALVERN_DATA."};
  }
  seen_ = FileIdentity{};
  // The link stays a link: recovery works in the folder it points into, and saves write through it.
  HistoryFile backupFile(backupName);
  ReadResult backup = backupFile.examine();
  if (backup.history) {
    return LoadResult{*std::move(backup.history), true, true, false,
                      intro + ". Its backup " + Shown(backupName) + " holds " + CountText(*backup.history) +
                          ": it is used, and the next save writes the history there through the link."};
  }
  std::string message = intro + ".";
  switch (backup.fault) {
    case ReadFault::Faulty: {
      std::string aside, why;
      message += " Its backup " + Shown(backupName) + " could not be used either: " + backup.why + ". ";
      if (backupFile.setAside(&aside, &why)) {
        message += "It was renamed to " + Shown(aside) + ", the only copy of your earlier draws; the program " +
                   "never changes or removes it.";
      } else {
        message += "It could not be set aside (" + why + ").";
      }
      break;
    }
    case ReadFault::Missing:
      break;
    default:
      return LoadResult{BuiltinHistory(), false, false, true,
                        intro + ", and its backup " + Shown(backupName) + " cannot be used now: " + backup.why +
                            ". Nothing was changed."};
  }
  message += " The built-in history is used; the first save writes it there through the link.";
  return LoadResult{BuiltinHistory(), false, false, false, message};
}

LoadResult HistoryFile::load() const {
  removeLeftovers();
  ReadResult file = examine();
  if (file.history) return LoadResult{*std::move(file.history), true, false, false, {}};
  if ((file.fault == ReadFault::Missing || file.fault == ReadFault::BrokenLink) && IsDanglingLink(path_)) {
    return loadThroughDanglingLink();
  }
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
      step(SaveStep::SetAside);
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
  const FileSizeSignalIgnored noSigxfsz;
  // Until the new file replaces the old one, every return removes the temporary files again.
  std::optional<TempFile> temp, backup;
  std::optional<ByteLock> savingBeside;
  Fd newFileLock;  // the new file's lock, which the lock on the history file passes to
  FileIdentity written;
  bool inPlace = false;
  std::vector<std::uint8_t> previous;
  // Readers of another copy wait while this save runs.
  const ByteLock saving(lockFd_, F_WRLCK, kSaveByte);
  try {
    struct stat st;
    const bool exists = ::stat(file.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
      return fail("it is " + KindOf(st.st_mode) + ", not a history file; nothing was changed");
    // The file this copy read (or last wrote) is the only one it may replace: another file there now
    // holds someone else's history.
    if (locked_ && seen_ && *seen_ != (exists ? IdentityOf(st) : FileIdentity{})) {
      return fail(Shown(file) + " was " + (exists ? (seen_->exists ? "replaced" : "made") : "removed") +
                  " by another program since this copy read it, so nothing was changed, lest one history's " +
                  "draws land on another's; start the program again to use the file as it is now");
    }
    if (const std::string readOnly = ReadOnlyReason(file, exists ? &st : nullptr); !readOnly.empty()) {
      return fail(readOnly + ", so nothing was changed");
    }
    std::string why;
    struct stat folderStat;
    if (!exists && ::stat(folder.c_str(), &folderStat) != 0 && IsDanglingLink(path_)) {
      return fail("it is a symbolic link into the folder " + Shown(folder) +
                  ", which is not there (on a drive not mounted?), so nothing was changed");
    }
    if (!exists && !MakeFolders(folder, &why)) return fail(why);
    // A new file is locked beside it before it is made, so that two copies that both found no file
    // cannot both make one (the second one also finds that it is no longer the file it read).
    if (locked_ && !exists) {
      std::string lockWhy;
      switch (lockCompanion(&lockWhy, nullptr)) {
        case LockResult::Locked:
          break;
        case LockResult::HeldByOther:
          return fail("it is in use by another copy of the program, so nothing was changed");
        case LockResult::Failed:
          return fail(lockWhy + ", so nothing was changed");
      }
      savingBeside.emplace(companionFd_, F_WRLCK, kSaveByte);
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : 0600;
    const uid_t uid = exists ? st.st_uid : ::geteuid();
    const gid_t gid = exists ? st.st_gid : ::getegid();
    inPlace = exists && st.st_nlink > 1;
    const std::vector<std::uint8_t>& image = history.image();

    step(SaveStep::WriteTemp);
    temp.emplace(file, mode, uid, gid);
    if (!temp->ok())
      return fail("cannot create a temporary file in " + Shown(folder) + ": " + ErrnoText(temp->error()));
    // The lock on the history file moves to the new file before it takes the history's name, so that
    // no moment passes in which the file under that name is not locked.
    struct stat tempStat;
    if (::fstat(temp->fd(), &tempStat) == 0) written = IdentityOf(tempStat);
    if (locked_ && !inPlace) {
      newFileLock.adopt(::fcntl(temp->fd(), F_DUPFD_CLOEXEC, 0));
      if (newFileLock.get() >= 0 && ::flock(newFileLock.get(), LOCK_EX | LOCK_NB) != 0) newFileLock.reset();
    }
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
      step(SaveStep::Overwrite);
      int err = 0;
      if (!OverwriteInPlace(file, image, &err)) {
        int ignored = 0;
        OverwriteInPlace(file, previous, &ignored);
        return fail("cannot write " + Shown(file) + ": " + ErrnoText(err));
      }
    } else if (!temp->renameTo(file)) {
      return fail("cannot rename " + Shown(temp->name()) + " to " + Shown(file) + ": " + ErrnoText(temp->error()));
    } else {
      if (newFileLock.get() >= 0) {
        if (fileLockFd_ >= 0) ::close(fileLockFd_);
        fileLockFd_ = newFileLock.release();
        // The file is there and locked now: the stand-in beside it goes.
        savingBeside.reset();
        if (companionFd_ >= 0) DropLockFile(companionLockPath(), companionFd_);
        companionFd_ = -1;
      }
      seen_ = written;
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
