// The history's file-system operations on Windows: wide (UTF-16) names, files opened so that others may
// read, write and rename them (as on Linux), FlushFileBuffers, MoveFileExW with write-through, and
// LockFileEx byte locks. Windows enforces byte locks on reads and writes of the bytes locked, so every lock
// lies far past the end of the file it is taken on: the bytes the program reads and writes stay free.
#include <windows.h>
// The shell's headers need what windows.h defines first.
#include <knownfolders.h>
#include <shlobj.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/files.h"
#include "base/wide_text.h"
#include "data/history_store.h"

namespace data::store {

namespace {

using base::WideOf;

// Where the lock bytes start: the instance and save bytes of a lock file, and the lock of a whole history.
constexpr std::uint64_t kByteLocksAt = std::uint64_t(1) << 40;
// The two lock areas are 2^40 bytes apart, so a byte lock at any offset below 2^40 can never meet
// the whole-file lock.
constexpr std::uint64_t kWholeFileLockAt = std::uint64_t(1) << 41;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Raw(const Handle& h) { return reinterpret_cast<HANDLE>(h.Raw()); }
Handle Wrap(HANDLE h) { return Handle(reinterpret_cast<std::intptr_t>(h)); }

// Call this straight after the failing Windows call, before another call can replace the thread's
// last error. It returns false so that callers can report and leave in one statement.
bool Fail(int* error) {
  if (error) *error = base::ErrnoOfLastError();
  return false;
}

Handle Open(const std::string& path, DWORD access, DWORD disposition, DWORD flags, int* error) {
  HANDLE h = ::CreateFileW(WideOf(path).c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail(error);
  return Wrap(h);
}

// The two 32-bit halves are joined into one tick count, the ticks from 1601 to 1970 are taken off,
// and the rest is scaled to nanoseconds. One second after the start of 1970 leaves 10000000 ticks,
// which gives 1000000000 ns.
std::int64_t NanosecondsOf(const FILETIME& t) {
  const std::uint64_t ticks = (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  // 100-ns ticks since 1601.
  return (std::int64_t(ticks) - 116444736000000000LL) * 100;
}

Status StatusOfHandle(HANDLE h, bool isLink) {
  Status s;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h, &info)) {
    s.error = base::ErrnoOfLastError();
    return s;
  }
  const DWORD type = ::GetFileType(h);
  // The link test comes first because a link to a folder carries the directory attribute too and
  // would otherwise be reported as a folder.
  if (isLink) {
    s.kind = Kind::Link;
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    s.kind = Kind::Folder;
  } else if (type == FILE_TYPE_CHAR) {
    s.kind = Kind::CharDevice;
  } else if (type == FILE_TYPE_PIPE) {
    s.kind = Kind::Fifo;
  } else {
    s.kind = Kind::File;
  }
  s.size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  s.links = info.nNumberOfLinks;
  // Volume serial and file index together identify the file itself, so two hard links to it give
  // the same identity under different paths.
  s.id = FileIdentity{true, info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  // Windows has no permission bits to read here; the read-only attribute alone chooses between the
  // two modes.
  s.mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  s.modifiedNs = NanosecondsOf(info.ftLastWriteTime);
  return s;
}

// One byte at at, past the content, as LockFileEx takes a range.
OVERLAPPED At(std::uint64_t at) {
  OVERLAPPED ov{};
  // The 64-bit position is split into two halves: 2^40 + 1 gives Offset 1 and OffsetHigh 256.
  ov.Offset = DWORD(at & 0xffffffffu);
  ov.OffsetHigh = DWORD(at >> 32);
  return ov;
}

}  // namespace

void Handle::Reset() {
  if (raw_ != kNone) ::CloseHandle(reinterpret_cast<HANDLE>(raw_));
  raw_ = kNone;
}

// Unlike Reset, this needs a handle that is still open and reports a failed close. The handle is
// forgotten even on failure, so a later Reset does not close it twice.
int Handle::Close() {
  const BOOL ok = ::CloseHandle(reinterpret_cast<HANDLE>(raw_));
  raw_ = kNone;
  return ok ? 0 : base::ErrnoOfLastError();
}

Status Examine(const std::string& path, bool followLinks) {
  const std::wstring wide = WideOf(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    Status s;
    s.error = base::ErrnoOfLastError();
    return s;
  }
  // Any reparse point counts as a link here, a junction as much as a symbolic link, but only when
  // the caller asked not to follow.
  const bool isLink = !followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  // Without FILE_FLAG_BACKUP_SEMANTICS CreateFileW opens no folder. FILE_FLAG_OPEN_REPARSE_POINT
  // opens the link itself instead of its target.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE h = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    Status s;
    s.error = base::ErrnoOfLastError();
    return s;
  }
  const Status s = StatusOfHandle(h, isLink);
  ::CloseHandle(h);
  return s;
}

// An open handle is described as what it refers to, so this overload never reports a link.
Status Examine(const Handle& file) { return StatusOfHandle(Raw(file), false); }

std::string ErrorText(int error) { return std::strerror(error); }

ProcessNumber ThisProcess() { return ProcessNumber(::GetCurrentProcessId()); }

// The result is 15 characters, date then time from the largest unit to the smallest, so names
// built from it sort by local time. Two calls within one second give the same text.
std::string LocalTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_s(&tm, &now);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

Handle OpenRead(const std::string& path, bool noFollow, int* error) {
  if (noFollow && Examine(path, false).kind == Kind::Link) {
    if (error) *error = ELOOP;
    return Handle();
  }
  return Open(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, error);
}

// Appends to out and stops as soon as it holds more than limit bytes, so a caller recognises an
// oversized file by out->size() > limit. With a limit of 100000 and an empty out, full reads stop
// at 131072 bytes. Bytes already in out count towards the limit.
bool ReadUpTo(const Handle& file, std::vector<std::uint8_t>* out, std::size_t limit, int* error) {
  std::uint8_t buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(Raw(file), buf, sizeof buf, &n, nullptr)) return Fail(error);
    if (n == 0) return true;
    out->insert(out->end(), buf, buf + n);
    if (out->size() > limit) return true;
  }
}

bool WriteAll(const Handle& file, const std::uint8_t* data, std::size_t size, int* error) {
  while (size > 0) {
    // WriteFile takes a 32-bit count, so a large buffer goes out in pieces of at most 1 GiB: 2.5
    // GiB takes pieces of 1, 1 and 0.5 GiB. The loop advances by what was really written, which
    // also covers a short write.
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : DWORD(size);
    DWORD n = 0;
    if (!::WriteFile(Raw(file), data, chunk, &n, nullptr)) return Fail(error);
    data += n;
    size -= n;
  }
  return true;
}

// Writes over an existing file in place and never creates one. A failure part-way leaves the file
// with some of the new bytes.
bool Overwrite(const std::string& path, const std::vector<std::uint8_t>& bytes, int* error) {
  Handle file = Open(path, GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, error);
  if (!file.Valid() || !WriteAll(file, bytes.data(), bytes.size(), error)) return false;
  // The file pointer stands just after the last byte written, so SetEndOfFile cuts off what
  // remains of a longer old content: 300 bytes over 500 leave 300. The flush comes after the cut
  // so that it covers the new length too.
  if (!::SetEndOfFile(Raw(file)) || !::FlushFileBuffers(Raw(file))) return Fail(error);
  if (const int e = file.Close(); e != 0) {
    if (error) *error = e;
    return false;
  }
  return true;
}

// A folder that already exists counts as success. Only the last part of the path is created; its
// parent must exist.
bool MakeFolder(const std::string& folder, int* error) {
  if (::CreateDirectoryW(WideOf(folder).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS) return true;
  return Fail(error);
}

std::vector<std::string> ListFolder(const std::string& folder) { return base::FolderEntries(folder); }

void Remove(const std::string& path) { ::DeleteFileW(WideOf(path).c_str()); }

// An existing target is replaced. MOVEFILE_COPY_ALLOWED is not given, so a file cannot be moved to
// another volume this way.
bool Rename(const std::string& from, const std::string& to, int* error) {
  if (::MoveFileExW(WideOf(from).c_str(), WideOf(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  return Fail(error);
}

// The caller must look at held again afterwards: it may be untouched, released, or a newly opened
// handle.
bool ReplaceHeld(const std::string& from, const std::string& to, Handle& held, int* error) {
  if (Rename(from, to, error)) return true;
  if (!held.Valid() || ::GetLastError() != ERROR_ACCESS_DENIED) return false;
  // Windows replaces no file that is open: the lock on the old history goes first. The lock on the new
  // file and the runtime lock still keep every other copy off meanwhile.
  held.Reset();
  if (Rename(from, to, error)) return true;
  // Not replaced after all: the old file is locked again, as it was.
  held = Open(to, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Another program may have taken the lock while it was free. Then held ends up invalid rather
  // than open without its lock.
  if (held.Valid() && LockWholeFile(held) != FileLock::Locked) held.Reset();
  return false;
}
// Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists, so the check and the
// rename are one step.
bool RenameNoReplace(const std::string& from, const std::string& to, int* error) {
  if (::MoveFileExW(WideOf(from).c_str(), WideOf(to).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  return Fail(error);
}

bool HardLink(const std::string& existing, const std::string& link, int* error) {
  // CreateHardLinkW takes the new name first, the reverse of this function's order.
  if (::CreateHardLinkW(WideOf(link).c_str(), WideOf(existing).c_str(), nullptr)) return true;
  return Fail(error);
}

// A rename with MOVEFILE_WRITE_THROUGH returns once it is on disk: the folder needs nothing more.
void SyncFolder(const std::string&) {}

// Finds the root of the volume that holds path, then asks for that volume's flags. When either
// query fails the answer is false, meaning not known to be read-only.
bool OnReadOnlyStorage(const std::string& path) {
  wchar_t volume[MAX_PATH + 1] = {};
  if (!::GetVolumePathNameW(WideOf(path).c_str(), volume, MAX_PATH)) return false;
  DWORD flags = 0;
  if (!::GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return false;
  return (flags & FILE_READ_ONLY_VOLUME) != 0;
}

int WriteRefusal(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WideOf(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return base::ErrnoOfLastError();
  // The read-only attribute of a folder does not keep files from being made in it.
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_READONLY)) return EACCES;
  return 0;
}

// Tries up to 100 names. CREATE_NEW makes the test for an existing file and the creation one step,
// so two programs cannot both get the same file. Only a name already taken leads to another
// attempt; any other error ends the loop.
Handle CreateTemporary(const std::string& prefix, const Status*, std::string* name, int* error) {
  static unsigned counter = 0;
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The counter changes the seed on each attempt, even when the tick count has not moved since
    // the last one.
    std::uint64_t seed = ::GetTickCount64() * 2654435761u + ::GetCurrentProcessId() * 40503u + ++counter * 97u;
    std::string ending;
    // Writes the seed in base 36, lowest digit first: a seed of 71 gives "z10000".
    for (int i = 0; i < 6; ++i, seed /= 36) ending += digits[seed % 36];
    *name = prefix + ending;
    int e = 0;
    Handle file = Open(*name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, &e);
    if (file.Valid()) return file;
    if (e != EEXIST) {
      if (error) *error = e;
      break;
    }
  }
  if (error && *error == 0) *error = EEXIST;
  name->clear();
  return Handle();
}

// When the flush fails the file stays open and still belongs to the caller; otherwise the handle
// is gone, whatever the close returned.
bool SyncAndClose(Handle& file, int* error) {
  if (!::FlushFileBuffers(Raw(file))) return Fail(error);
  const int e = file.Close();
  if (e != 0 && error) *error = e;
  return e == 0;
}

Handle OpenLockFile(const std::string& path, int* error) {
  if (Examine(path, false).kind == Kind::Link) {
    if (error) *error = ELOOP;
    return Handle();
  }
  return Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, error);
}

// Opens for reading only and creates nothing, so a missing lock file gives an invalid handle. Read
// access is enough for LockFileEx.
Handle OpenLockFileToWait(const std::string& path) {
  if (Examine(path, false).kind == Kind::Link) return Handle();
  return Open(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool LockByte(const Handle& file, ByteLockMode mode, std::uint64_t at, bool wait, int* error) {
  OVERLAPPED ov = At(kByteLocksAt + at);
  // Unlocking must name exactly the range that was locked, here the same single byte.
  if (mode == ByteLockMode::Unlock) return ::UnlockFileEx(Raw(file), 0, 1, 0, &ov) || Fail(error);
  const DWORD flags =
      (mode == ByteLockMode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (::LockFileEx(Raw(file), flags, 0, 1, 0, &ov)) return true;
  // A lock held elsewhere is reported as EAGAIN, which lets the caller tell a busy byte from a
  // real failure.
  if (::GetLastError() == ERROR_LOCK_VIOLATION || ::GetLastError() == ERROR_IO_PENDING) {
    if (error) *error = EAGAIN;
    return false;
  }
  return Fail(error);
}

// Parsing stops at the first character that is no digit, so "1234" and a newline give 1234. An
// empty or unreadable file, or one without a leading number, gives 0.
ProcessNumber HolderOf(const Handle& lockFile) {
  char buf[24] = {};
  OVERLAPPED ov = At(0);
  DWORD n = 0;
  if (!::ReadFile(Raw(lockFile), buf, sizeof buf - 1, &n, &ov)) return 0;
  ProcessNumber pid = 0;
  if (n > 0) std::from_chars(buf, buf + n, pid);
  return pid > 0 ? pid : 0;
}

// The file is emptied first so that a shorter number leaves no tail of a longer one. A reader that
// comes between the two steps finds no holder.
void WriteHolder(const Handle& lockFile) {
  const std::string pid = std::to_string(::GetCurrentProcessId()) + "\n";
  LARGE_INTEGER zero{};
  if (!::SetFilePointerEx(Raw(lockFile), zero, nullptr, FILE_BEGIN) || !::SetEndOfFile(Raw(lockFile))) return;
  OVERLAPPED ov = At(0);
  DWORD n = 0;
  ::WriteFile(Raw(lockFile), pid.data(), DWORD(pid.size()), &n, &ov);
}

// Never waits. One byte stands for the whole file, so this keeps off only programs that ask for
// the same byte.
FileLock LockWholeFile(const Handle& file) {
  OVERLAPPED ov = At(kWholeFileLockAt);
  if (::LockFileEx(Raw(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov))
    return FileLock::Locked;
  return ::GetLastError() == ERROR_LOCK_VIOLATION ? FileLock::Held : FileLock::Unsupported;
}

// Windows ties a lock to the handle that took it, so the second handle has to win the lock itself.
// The result is either locked or invalid, never open without the lock.
Handle LockedSecondHandle(const Handle&, const std::string& name) {
  Handle second = Open(name, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (second.Valid() && LockWholeFile(second) != FileLock::Locked) second.Reset();
  return second;
}

std::string UsualHistoryPath() {
  std::string folder;
  PWSTR known = nullptr;
  // The environment variable is consulted only when the shell gives no folder. The string from the
  // shell must be freed in either case, and CoTaskMemFree accepts null.
  if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known) == S_OK && known) {
    folder = base::Utf8Of(known);
  } else if (const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA"); local && *local) {
    folder = base::Utf8Of(local);
  }
  ::CoTaskMemFree(known);
  return folder + "\\Halvern Analyzer\\history.dat";
}

std::vector<LockPlace> LockPlaces() {
  wchar_t temp[MAX_PATH + 2] = {};
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
  std::string folder = n > 0 ? base::Utf8Of(std::wstring(temp, n)) : std::string(".\\");
  // A separator is added only where none stands, since the name below is appended directly to the
  // folder.
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return {LockPlace{{}, folder + "halvern-analyzer"}};
}

}  // namespace data::store
