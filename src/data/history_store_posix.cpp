// The history's file-system operations on Linux (and in the browser, whose file system emscripten gives
// these calls, but for the locks and places of history_store_web.cpp): open file descriptions with OFD byte locks,
// flock on the history itself, fsync of files and folders, rename and renameat2, modes and owners.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/files.h"
#include "data/history_store.h"

namespace data::store {

namespace {

// Handle stores an intptr_t to suit either platform; here the value is a file descriptor, which
// fits an int.
int Fd(const Handle& h) { return static_cast<int>(h.Raw()); }

// Link can come up only from lstat, since stat reports the file a link leads to.
Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return Kind::File;
  if (S_ISDIR(mode)) return Kind::Folder;
  if (S_ISLNK(mode)) return Kind::Link;
  if (S_ISFIFO(mode)) return Kind::Fifo;
  if (S_ISSOCK(mode)) return Kind::Socket;
  if (S_ISCHR(mode)) return Kind::CharDevice;
  if (S_ISBLK(mode)) return Kind::BlockDevice;
  return Kind::Other;
}

// Call it straight after the stat call, because errno is read here. On failure kind stays Missing
// whatever the cause, so only error tells a missing name from, say, a refused one.
Status StatusOf(int rc, const struct stat& st) {
  Status s;
  if (rc != 0) {
    s.error = errno;
    return s;
  }
  s.kind = KindOf(st.st_mode);
  s.size = std::uint64_t(st.st_size);
  s.links = std::uint64_t(st.st_nlink);
  s.id = FileIdentity{true, std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
  // Keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the file type
  // that st_mode also carries.
  s.mode = unsigned(st.st_mode & 07777);
  s.owner = st.st_uid;
  s.group = st.st_gid;
  s.ownedByUser = st.st_uid == ::geteuid();
  // The seconds are widened before multiplying, so the product is computed in 64 bits: 5 s and 20
  // ns give 5000000020.
  s.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

// Reads errno, so nothing that may change it can stand between the system call and this. On
// success *error is left untouched.
bool Check(bool ok, int* error) {
  if (!ok && error) *error = errno;
  return ok;
}

}  // namespace

void Handle::Reset() {
  if (raw_ != kNone) ::close(static_cast<int>(raw_));
  raw_ = kNone;
}

// Needs a valid handle, as closing kNone reports EBADF. The descriptor is forgotten even when
// close fails: Linux has released the number by then, and a second close could hit a file opened
// since.
int Handle::Close() {
  const int rc = ::close(static_cast<int>(raw_));
  raw_ = kNone;
  return rc == 0 ? 0 : errno;
}

Status Examine(const std::string& path, bool followLinks) {
  struct stat st {};
  const int rc = followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  return StatusOf(rc, st);
}

Status Examine(const Handle& file) {
  struct stat st {};
  return StatusOf(::fstat(Fd(file), &st), st);
}

std::string ErrorText(int error) { return std::strerror(error); }

ProcessNumber ThisProcess() { return ::getpid(); }

std::string LocalTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

Handle OpenRead(const std::string& path, bool noFollow, int* error) {
  // O_NONBLOCK lets the open of a FIFO return without waiting for a writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. A failed open gives -1, which is Handle::kNone.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
  if (fd < 0 && error) *error = errno;
  return Handle(fd);
}

bool ReadUpTo(const Handle& file, std::vector<std::uint8_t>* out, std::size_t limit, int* error) {
  std::uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::read(Fd(file), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = errno;
      return false;
    }
    if (n == 0) return true;
    out->insert(out->end(), buf, buf + n);
    // Tested after a whole buffer is added, so out can overshoot: with limit 1000, a 70000-byte
    // regular file may leave 65536 bytes there. A size above limit tells the caller that the file
    // is too long.
    if (out->size() > limit) return true;
  }
}

bool Overwrite(const std::string& path, const std::vector<std::uint8_t>& bytes, int* error) {
  // Neither O_CREAT nor O_TRUNC: a missing file is an error, and old content stays until written
  // over. Writing in place keeps the inode, its other names, its mode and its owner.
  Handle fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  // The cut follows the write, so 100 bytes over a file of 150 leave 100. The chain stops at the
  // first failure, before a later call can replace its errno.
  if (!fd.Valid() || !base::WriteAll(Fd(fd), bytes.data(), bytes.size()) ||
      ::ftruncate(Fd(fd), off_t(bytes.size())) != 0 || ::fsync(Fd(fd)) != 0) {
    if (error) *error = errno;
    return false;
  }
  // Closed by hand because the destructor would swallow an error that shows only at close.
  if (const int e = fd.Close(); e != 0) {
    if (error) *error = e;
    return false;
  }
  return true;
}

bool MakeFolder(const std::string& folder, int* error) {
  // EEXIST passes whatever stands at the name, and the mode of an existing folder is not changed.
  return Check(::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST, error);
}

std::vector<std::string> ListFolder(const std::string& folder) { return base::FolderEntries(folder); }

void Remove(const std::string& path) { ::unlink(path.c_str()); }

bool Rename(const std::string& from, const std::string& to, int* error) {
  return Check(::rename(from.c_str(), to.c_str()) == 0, error);
}

// The handle goes unused: rename here replaces a name even while the file behind it is open.
bool ReplaceHeld(const std::string& from, const std::string& to, Handle&, int* error) {
  return Rename(from, to, error);
}

bool RenameNoReplace(const std::string& from, const std::string& to, int* error) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL or ENOSYS mean the flag or the call is not supported; other errors, EEXIST among them,
  // are final.
  if (errno != EINVAL && errno != ENOSYS) return Check(false, error);
  // The file system cannot rename without replacing: look first.
  struct stat st;
  // lstat, so that a symbolic link leading nowhere still counts as something there.
  if (::lstat(to.c_str(), &st) == 0) {
    if (error) *error = EEXIST;
    return false;
  }
  return Rename(from, to, error);
}

bool HardLink(const std::string& existing, const std::string& link, int* error) {
  return Check(::link(existing.c_str(), link.c_str()) == 0, error);
}

// A rename changes the folder, which the file's own fsync does not cover, so call this after the
// rename. Failures are not reported.
void SyncFolder(const std::string& folder) {
  Handle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) ::fsync(Fd(dir));
}

bool OnReadOnlyStorage(const std::string& path) {
  struct statvfs vfs;
  return ::statvfs(path.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY);
}

int WriteRefusal(const std::string& path) {
  struct stat st;
  // Making files in a folder takes search permission as well as write. A missing path falls to
  // W_OK, and access then reports ENOENT.
  const int how = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? W_OK | X_OK : W_OK;
  return ::access(path.c_str(), how) == 0 ? 0 : errno;
}

// The owner is set before the mode, because a change of owner can clear the set-ID bits. fchmod
// also ignores the umask, so the mode of like arrives whole.
Handle CreateTemporary(const std::string& prefix, const Status* like, std::string* name, int* error) {
  *name = prefix + "XXXXXX";
  // Replaces the six X's inside *name itself. The file lies in the folder that prefix names, so a
  // rename within that folder stays on one file system.
  Handle fd(::mkostemp(name->data(), O_CLOEXEC));
  if (!fd.Valid()) {
    if (error) *error = errno;
    name->clear();
    return fd;
  }
  // mkostemp makes the file 0600; a failure to hand the file to another owner leaves it the writer's.
  if (like && (like->owner != ::geteuid() || like->group != ::getegid()))
    (void)!::fchown(Fd(fd), uid_t(like->owner), gid_t(like->group));
  ::fchmod(Fd(fd), like ? mode_t(like->mode) : 0600);
  return fd;
}

bool WriteAll(const Handle& file, const std::uint8_t* data, std::size_t size, int* error) {
  return Check(base::WriteAll(Fd(file), data, size), error);
}

bool SyncAndClose(Handle& file, int* error) {
  // When fsync fails the file stays open, and the caller's Handle still closes it later.
  if (!Check(::fsync(Fd(file)) == 0, error)) return false;
  const int e = file.Close();
  if (e != 0 && error) *error = e;
  return e == 0;
}

Handle OpenLockFile(const std::string& path, int* error) {
  // Without O_EXCL an existing file is opened as well: the byte locks tell who is running, not the
  // file's presence. Read and write access allow both shared and exclusive locks.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0 && error) *error = errno;
  return Handle(fd);
}

Handle OpenLockFileToWait(const std::string& path) {
  // Read access is enough for a shared lock; an exclusive one through this handle would fail with
  // EBADF.
  return Handle(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

#ifndef __EMSCRIPTEN__
// In the browser, history_store_web.cpp answers these: one tab holds the page's storage.
bool LockByte(const Handle& file, ByteLockMode mode, std::uint64_t at, bool wait, int* error) {
  // Zeroed because open file description locks demand l_pid 0 and give EINVAL otherwise.
  struct flock fl {};
  fl.l_type = short(mode == ByteLockMode::Shared ? F_RDLCK : mode == ByteLockMode::Exclusive ? F_WRLCK : F_UNLCK);
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(at);
  // A length of 0 would lock everything from at onwards.
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(Fd(file), wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno == EINTR) continue;
    // A lock held elsewhere may be told as EACCES or EAGAIN; callers get only EAGAIN.
    if (error) *error = errno == EACCES ? EAGAIN : errno;
    return false;
  }
}

#endif

// Parsing stops at the newline, so "4711\n" gives 4711. An empty file, other text, a negative
// number or one too large for the type gives 0.
ProcessNumber HolderOf(const Handle& lockFile) {
  char buf[24] = {};
  const ssize_t n = ::pread(Fd(lockFile), buf, sizeof buf - 1, 0);
  ProcessNumber pid = 0;
  if (n > 0) std::from_chars(buf, buf + n, pid);
  return pid > 0 ? pid : 0;
}

void WriteHolder(const Handle& lockFile) {
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Cut first, or "99\n" over "12345\n" would leave "45\n" behind. Failures are ignored, and after
  // a cut without a write HolderOf returns 0.
  if (::ftruncate(Fd(lockFile), 0) == 0) (void)!::pwrite(Fd(lockFile), pid.data(), pid.size(), 0);
}

#ifndef __EMSCRIPTEN__
FileLock LockWholeFile(const Handle& file) {
  if (::flock(Fd(file), LOCK_EX | LOCK_NB) == 0) return FileLock::Locked;
  return errno == EWOULDBLOCK ? FileLock::Held : FileLock::Unsupported;
}

Handle LockedSecondHandle(const Handle& file, const std::string&) {
  // The duplicate shares the open file description and therefore its flock: locking again succeeds
  // if file holds the lock already, and the lock lasts until both descriptors are closed. An
  // explicit unlock through either would end it for both.
  Handle second(::fcntl(Fd(file), F_DUPFD_CLOEXEC, 0));
  if (second.Valid() && ::flock(Fd(second), LOCK_EX | LOCK_NB) != 0) second.Reset();
  return second;
}

std::string UsualHistoryPath() { return base::UserFile("XDG_DATA_HOME", "/.local/share", "history.dat"); }

std::vector<LockPlace> LockPlaces() {
  std::vector<LockPlace> places;
  // An unset, empty or relative value is passed over, so the place never depends on the working
  // directory.
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/') {
    places.push_back({run, std::string(run) + "/halvern-analyzer"});
  }
  std::string tmp = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t && t[0] == '/') tmp = t;
  // The empty parent marks a shared folder. The user number at the end keeps users apart there:
  // user 1000 gets a name ending in -1000.
  places.push_back({{}, tmp + "/halvern-analyzer-" + std::to_string(::geteuid())});
  return places;
}
#endif

}  // namespace data::store
