#pragma once
// The file-system operations the history needs, each platform's own: history_store_posix.cpp on Linux,
// history_store_windows.cpp on Windows. The history's rules (history_file.cpp, history_access.cpp) reach
// the disk only through these. Errors are system error numbers in errno's values; the Windows side maps
// its own codes onto them, so that the rules and their messages are one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// A process's number, as the lock files hold it.
using ProcessNumber = int;

// Which file a name reached when it was read or written: none, or one device and file number.
struct FileIdentity {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

namespace store {

// An open file of the system, closed when this object goes.
class Handle {
 public:
  static constexpr std::intptr_t kNone = -1;
  Handle() = default;
  explicit Handle(std::intptr_t raw) : raw_(raw) {}
  ~Handle() { Reset(); }
  Handle(Handle&& other) noexcept : raw_(other.Release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) Adopt(other.Release());
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool Valid() const { return raw_ != kNone; }
  std::intptr_t Raw() const { return raw_; }
  void Reset();
  // Takes raw over, closing the one held before.
  void Adopt(std::intptr_t raw) {
    Reset();
    raw_ = raw;
  }
  // Hands the file over; this object no longer closes it.
  std::intptr_t Release() {
    const std::intptr_t raw = raw_;
    raw_ = kNone;
    return raw;
  }
  // Closes and returns the error of the close (0 when none), which for some file systems is where a
  // write fails.
  int Close();

 private:
  std::intptr_t raw_ = kNone;
};

enum class Kind { Missing, File, Folder, Fifo, Socket, CharDevice, BlockDevice, Link, Other };

struct Status {
  Kind kind = Kind::Missing;
  int error = 0;  // why the name could not be examined (ENOENT when there is nothing); 0 when it could
  std::uint64_t size = 0;
  std::uint64_t links = 1;  // the names the file has
  FileIdentity id;
  unsigned mode = 0;                   // permission bits, 0777 style
  std::uint32_t owner = 0, group = 0;  // where the system has them
  bool ownedByUser = true;             // the file belongs to the user this program runs as
  std::int64_t modifiedNs = 0;         // last change of the content, nanoseconds since 1970
};

// The file at path; with followLinks false, a symbolic link is told as Kind::Link.
Status Examine(const std::string& path, bool followLinks);
Status Examine(const Handle& file);

std::string ErrorText(int error);
ProcessNumber ThisProcess();
// "YYYYMMDD-HHMMSS" of the local time now, for set-aside names.
std::string LocalTimestamp();

// Opens for reading, never blocking on a FIFO; with noFollow, a symbolic link is not opened. *error gets
// the reason of a failure.
Handle OpenRead(const std::string& path, bool noFollow, int* error);
// Appends the file's bytes to out until its end or until more than limit are there; false on a fault.
bool ReadUpTo(const Handle& file, std::vector<std::uint8_t>* out, std::size_t limit, int* error);
// Writes bytes over the file at path, cuts it to their length and makes it durable.
bool Overwrite(const std::string& path, const std::vector<std::uint8_t>& bytes, int* error);

// Makes one folder (its parent must be there), private to the user; true also when it is there.
bool MakeFolder(const std::string& folder, int* error);
// The names in folder (not "." and ".."); empty when it cannot be read.
std::vector<std::string> ListFolder(const std::string& folder);
void Remove(const std::string& path);
bool Rename(const std::string& from, const std::string& to, int* error);
// Renames from to to unless something is there already (then EEXIST).
bool RenameNoReplace(const std::string& from, const std::string& to, int* error);
bool HardLink(const std::string& existing, const std::string& link, int* error);
// Makes what was renamed in folder durable.
void SyncFolder(const std::string& folder);

// Whether path is on storage mounted read-only.
bool OnReadOnlyStorage(const std::string& path);
// 0 when this user may write path (a file, or a folder to make files in), else the reason (EACCES, EROFS).
int WriteRefusal(const std::string& path);

// A new file whose name is prefix and a unique ending, written only by this process; it gets the mode
// and owner of like when given, else it is private to the user. *name gets its name.
Handle CreateTemporary(const std::string& prefix, const Status* like, std::string* name, int* error);
bool WriteAll(const Handle& file, const std::uint8_t* data, std::size_t size, int* error);
// Makes the file's content durable and closes it.
bool SyncAndClose(Handle& file, int* error);

// A lock file: opened (made when not there) for reading and writing, never through a symbolic link
// (ELOOP then). Byte locks on it stand for a running copy and for a save under way.
Handle OpenLockFile(const std::string& path, int* error);
// Opens an existing lock file only to wait on its bytes; an invalid handle when there is none.
Handle OpenLockFileToWait(const std::string& path);
enum class ByteLockMode { Shared, Exclusive, Unlock };
// Locks one byte of a lock file, held per open file, so that two objects of one process exclude each
// other too. Without wait, a byte held by another gives EAGAIN.
bool LockByte(const Handle& file, ByteLockMode mode, std::uint64_t at, bool wait, int* error);
// The process number written in a lock file, 0 when none; and writing this process's number there.
ProcessNumber HolderOf(const Handle& lockFile);
void WriteHolder(const Handle& lockFile);

// The lock of a whole history file, taken without waiting: one copy holds it at a time.
enum class FileLock { Locked, Held, Unsupported };
FileLock LockWholeFile(const Handle& file);
// A second handle on file (whose name is name) holding its whole-file lock, for the lock to outlive
// the handle a save writes through; invalid when the lock cannot be taken.
Handle LockedSecondHandle(const Handle& file, const std::string& name);

// The usual place of the user's history, when no other is named.
std::string UsualHistoryPath();
// A place for the runtime lock file: a folder of the user's own made inside parent, which must itself be
// private when it is named (the runtime folder) and may be shared otherwise (the temporary folder).
struct LockPlace {
  std::string parent;  // checked as private when not empty
  std::string folder;
};
// The places for the runtime lock file, best first.
std::vector<LockPlace> LockPlaces();

}  // namespace store
}  // namespace data
