// The files helpers on Windows: UTF-16 names, identities by volume and file index, replacement through a
// flushed temporary with MoveFileExW, writers' process ids.
#include <windows.h>
// The shell's headers need what windows.h defines first.
#include <io.h>
#include <shlobj.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "base/files.h"
#include "base/quote.h"
#include "base/wide_text.h"

namespace base {

namespace {

namespace fs = std::filesystem;

// Sharing everything lets other programs go on reading, writing, renaming or deleting a file while
// it is open here.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The volume and file index of the file a name reaches, links followed; false when there is none.
bool IdentityOf(const std::string& path, std::uint64_t* volume, std::uint64_t* index) {
  // Only the attributes are asked for, since the content is not needed. FILE_FLAG_BACKUP_SEMANTICS
  // is what lets CreateFileW open a folder as well.
  HANDLE h = ::CreateFileW(WideOf(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = ::GetFileInformationByHandle(h, &info);
  ::CloseHandle(h);
  if (!ok) return false;
  *volume = info.dwVolumeSerialNumber;
  *index = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

// False when either name reaches no file, so two absent files do not count as the same one.
bool SameFile(const std::string& a, const std::string& b) {
  std::uint64_t va = 0, ia = 0, vb = 0, ib = 0;
  return IdentityOf(a, &va, &ia) && IdentityOf(b, &vb, &ib) && va == vb && ia == ib;
}

}  // namespace

// Names are UTF-8 in the rest of the program; a path built straight from such a string would be
// read in the code page instead.
fs::path PathOf(const std::string& name) { return fs::path(WideOf(name)); }
std::string NameOf(const fs::path& path) { return Utf8Of(path.wstring()); }

// The wide environment, so that a name outside the code page arrives whole.
std::string EnvironmentName(const char* variable) {
  const wchar_t* value = ::_wgetenv(WideOf(variable).c_str());
  return value ? Utf8Of(value) : std::string();
}

std::wstring WideOf(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The first call only measures and the second fills the buffer. The length is passed explicitly,
  // so n counts no terminating null. A failed conversion gives an empty string.
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
  return wide;
}

std::string Utf8Of(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(std::size_t(n > 0 ? n : 0), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

// Turns a system error into the errno value that the callers hand to strerror(), so messages have
// one form on both platforms. Several codes share a value, and one not listed becomes EIO.
int ErrnoOfError(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_LOCK_VIOLATION:
      return EAGAIN;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    default:
      return EIO;
  }
}

// Must be called before another system call, such as closing the handle, can replace the last
// error.
int ErrnoOfLastError() { return ErrnoOfError(::GetLastError()); }

// Without SIGXFSZ a write past a limit fails as a full disk does: nothing to change.
FileSizeSignalIgnored::FileSizeSignalIgnored() : previous_(nullptr) {}
FileSizeSignalIgnored::~FileSizeSignalIgnored() = default;

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // _write() returns an int, so a chunk is kept to 1 GiB, a count it can report: 2.5 GiB goes
    // out as 1, 1 and 0.5 GiB.
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : unsigned(size);
    const int n = ::_write(fd, data, chunk);
    if (n < 0) return false;
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

std::string KeptFiles::KeptAs(const std::string& output) const {
  // The place settles names with no file yet and links; the volume and file index settle hard
  // links, whose places differ.
  const std::string place = PlaceOf(output);
  std::uint64_t volume = 0, index = 0;
  const bool exists = IdentityOf(output, &volume, &index);
  for (const Kept& k : kept_) {
    const std::string keptPlace = PlaceOf(k.path);
    if (!k.family) {
      if (place == keptPlace || (exists && SameFile(output, k.path))) return k.what;
      continue;
    }
    // Covers family members that do not exist yet, since only the text of the resolved path is
    // compared.
    if (place.rfind(keptPlace, 0) == 0) return k.what;
    if (!exists) continue;
    // A hard link elsewhere to one of the family: compare it with each of them.
    const std::string start = Utf8Of(PathOf(keptPlace).filename().wstring());
    const std::string folder = FolderOf(keptPlace);
    for (const std::string& entry : FolderEntries(folder)) {
      // Both conditions are needed: the name must begin as the family's do, and the entry must be
      // the very file that output reaches.
      if (entry.rfind(start, 0) == 0 && SameFile(output, folder + "\\" + entry)) return k.what;
    }
  }
  return {};
}

// The XDG variable and the folder under home are ignored here; the user's local application data
// folder takes their place.
std::string UserFile(const char*, const char*, const std::string& name) {
  std::string folder;
  PWSTR known = nullptr;
  // The system allocates the returned string, and it is released below on failure as well, where
  // CoTaskMemFree() accepts null.
  if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known) == S_OK && known) folder = Utf8Of(known);
  ::CoTaskMemFree(known);
  return folder + "\\Halvern Analyzer\\" + name;
}

std::string PlaceOf(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(PathOf(path), ec);
  if (ec) p = PathOf(path);
  // Follows the links of the last part, at most 40 of them, so that a circle of links ends. A name
  // with no file is not a link and stops the walk at once.
  for (int hops = 0; hops < 40; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    // A relative target is joined to the folder of the link that holds it, not to the current
    // folder.
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  // Only the folder is made canonical, and the part of it that does not exist is kept as written;
  // the last part was already followed above.
  const fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
  if (ec) return Utf8Of(p.lexically_normal().wstring());
  return Utf8Of((folder / p.filename()).wstring());
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  auto fail = [&](int e) {
    if (error) *error = "cannot write " + EscapeBytes(path) + ": " + std::strerror(e);
    return false;
  };
  const DWORD attributes = ::GetFileAttributesW(WideOf(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit too, so it must be ruled out first.
  // A name with no file then goes on and is created.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (error) *error = "cannot write " + EscapeBytes(path) + ": it is a folder";
    return false;
  }
  // The move below would replace a symbolic link rather than the file it names, so the target is
  // resolved first.
  const std::string file = PlaceOf(path);
  // Clearing comes before the new temporary is made. The prefix ends just before the PID, where
  // LeftByGoneWriters() starts to read the number.
  for (const std::string& temp : LeftByGoneWriters(FolderOf(file), Utf8Of(PathOf(file).filename().wstring()) + ".tmp-"))
    ::DeleteFileW(WideOf(temp).c_str());
  static unsigned counter = 0;
  // The PID must stand between ".tmp-" and "-" for LeftByGoneWriters() to find it. For "out.txt",
  // PID 4242, tick count 123456789 and a first write, the name is "out.txt.tmp-4242-4567891":
  // 456789 from the ticks, then the counter 1.
  const std::string temp = file + ".tmp-" + std::to_string(::GetCurrentProcessId()) + "-" +
                           std::to_string(::GetTickCount64() % 1000000) + std::to_string(++counter);
  // CREATE_NEW fails when the name is taken, so no other file is overwritten by the temporary.
  HANDLE h = ::CreateFileW(WideOf(temp).c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(ErrnoOfLastError());
  bool ok = true;
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (ok && left > 0) {
    // WriteFile() takes a 32-bit count, so larger data goes out in chunks of at most 1 GiB.
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : DWORD(left);
    DWORD n = 0;
    ok = ::WriteFile(h, data, chunk, &n, nullptr);
    data += n;
    left -= n;
  }
  // The data is flushed before the move, so that the final name does not come to stand for content
  // still in the cache. After a failed write the flush is skipped, which keeps that write's error
  // for the next line.
  ok = ok && ::FlushFileBuffers(h);
  int e = ok ? 0 : ErrnoOfLastError();
  ::CloseHandle(h);
  // The temporary is in the target's folder, so the move stays on one volume and is a rename, not
  // a copy.
  if (ok &&
      ::MoveFileExW(WideOf(temp).c_str(), WideOf(file).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  // Only a failed move arrives here with ok set; its error is taken before the delete can replace
  // it.
  if (ok) e = ErrnoOfLastError();
  ::DeleteFileW(WideOf(temp).c_str());
  return fail(e);
}

bool NamesSameFile(const std::string& a, const std::string& b) {
  std::uint64_t va = 0, ia = 0, vb = 0, ib = 0;
  const bool hasA = IdentityOf(a, &va, &ia), hasB = IdentityOf(b, &vb, &ib);
  // When either file is missing there is no identity to compare, and the resolved places decide.
  if (hasA && hasB) return va == vb && ia == ib;
  return PlaceOf(a) == PlaceOf(b);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE h = ::FindFirstFileW(WideOf(folder + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileW() has already filled in the first entry, so it is handled before the next one
  // is asked for.
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8Of(name));
  } while (::FindNextFileW(h, &found));
  ::FindClose(h);
  return names;
}

ReadOutcome ReadFileUpTo(const std::string& path, std::size_t limit, std::string* text, std::string* error) {
  text->clear();
  HANDLE h = ::CreateFileW(WideOf(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = std::strerror(ErrnoOfLastError());
    return ReadOutcome::Failed;
  }
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(h, buf, sizeof buf, &n, nullptr)) {
      if (error) *error = std::strerror(ErrnoOfLastError());
      ::CloseHandle(h);
      return ReadOutcome::Failed;
    }
    if (n == 0) break;
    // Tested before the append: with a limit of 100, a file of 100 bytes is read and one of 101 is
    // refused with text emptied.
    if (text->size() + n > limit) {
      ::CloseHandle(h);
      text->clear();
      if (error) *error = "larger than " + SizeText(limit);
      return ReadOutcome::TooLarge;
    }
    text->append(buf, n);
  }
  ::CloseHandle(h);
  return ReadOutcome::Read;
}

std::vector<std::string> LeftByGoneWriters(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> left;
  for (const std::string& entry : FolderEntries(folder)) {
    if (entry.rfind(prefix, 0) != 0) continue;
    unsigned long pid = 0;
    const char* first = entry.data() + prefix.size();
    auto [end, ec] = std::from_chars(first, entry.data() + entry.size(), pid);
    // Passes over names without digits after the prefix, with a number too large for pid, or with
    // something other than "-" behind it.
    if (ec != std::errc() || end == first || *end != '-' || pid == 0) continue;
    if (pid == ::GetCurrentProcessId()) continue;
    // A writer that still runs keeps its temporary; one whose process cannot be looked at may run.
    if (HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid))) {
      // A process handle is signalled once the process has ended, and the object can outlive it
      // while others hold handles. The zero timeout asks for the state without waiting.
      const DWORD state = ::WaitForSingleObject(process, 0);
      ::CloseHandle(process);
      if (state != WAIT_OBJECT_0) continue;
    } else if (::GetLastError() != ERROR_INVALID_PARAMETER) {
      continue;
    }
    // Reached when the process has ended or when OpenProcess() gave ERROR_INVALID_PARAMETER, its
    // answer for a PID that no process has.
    left.push_back(folder + "\\" + entry);
  }
  return left;
}

}  // namespace base
