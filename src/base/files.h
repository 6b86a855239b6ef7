#pragma once
// The files the program reads and writes besides the history: the ones it writes (reports, exports,
// pictures, traces) whole or not at all and never over a file it must keep, the ones it reads (tickets,
// result files) up to a stated size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Files that no output of the program may replace, whatever name the output is given: the same path, a
// symbolic link, a hard link, or a name that reaches the same place once links are followed.
class KeptFiles {
 public:
  // The file at path, by every name it has, told as what ("the history file itself").
  void Add(std::string path, std::string what);
  // Every file whose name starts with prefix (a path whose last part is the start of the names), by every
  // name it has: the family of files made beside a file under names that grow from its own.
  void AddFamily(std::string prefix, std::string what);
  // What output would replace ("the history's backup"), or empty when it is none of the kept files.
  std::string KeptAs(const std::string& output) const;
  // KeptAs() in the one line a writer refuses with: "NAME is WHAT; write to another file", or empty.
  std::string Refusal(const std::string& output) const;

 private:
  struct Kept {
    std::string path, what;
    bool family;
  };
  std::vector<Kept> kept_;
};

// path as an absolute name with every symbolic link of its last part followed (a link that dangles gives
// the name it points to) and its folder's real path: the place a write through path lands.
std::string PlaceOf(const std::string& path);
// name in the program's folder of one of the user's XDG folders: $xdgVariable (when an absolute path) +
// "/halvern-analyzer/" + name, else the home folder ($HOME, else the user's entry) + underHome + the same.
std::string UserFile(const char* xdgVariable, const char* underHome, const std::string& name);
// The folder part of path, "." for a bare name.
std::string FolderOf(const std::string& path);

// Writes bytes to path, following symbolic links to the file they name, through a temporary file in that
// file's folder (PATH.tmp-PID-XXXXXX), synced and renamed into place (an existing file keeps its
// permissions), and syncs the folder. A fault (a full disk, the file-size limit, which fails the write
// instead of ending the process) removes the temporary file and leaves the file as it was; error says why,
// naming path. Temporary files of earlier writers of path that are no longer running are removed.
// A device, a pipe or a standard stream (/dev/stdout, /dev/fd/N) is written directly.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error);
// The same, after kept refuses none of path's names; else nothing is written and error is the refusal.
bool WriteOutputFile(const std::string& path, std::string_view bytes, const KeptFiles& kept, std::string* error);

// Whether the two names reach the same file: the same device and inode, or, for a name with no file yet,
// the same place once links are followed.
bool NamesSameFile(const std::string& a, const std::string& b);

// While it lives, a write past the file-size limit fails with EFBIG, as a full disk does, instead of
// ending the process (SIGXFSZ) with a partial file.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored();
  ~FileSizeSignalIgnored();
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  void (*previous_)(int);
};

// Writes all of data to fd, going on after an interruption; false with errno set on a fault.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size);

// The files of folder named PREFIX + PID + "-…" whose writer PID no longer runs (not this process, not a
// live one), as paths: what writers that were ended before they could clean up left behind.
std::vector<std::string> LeftByGoneWriters(const std::string& folder, const std::string& prefix);

// The names in folder (not "." and ".."), in the order the system gives them; empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

// Reads the whole file at path, up to limit bytes: a file past it (or an endless device) is not read on.
enum class ReadOutcome { Read, TooLarge, Failed };
ReadOutcome ReadFileUpTo(const std::string& path, std::size_t limit, std::string* text, std::string* error);
// A byte count for messages: "64 MiB", "512 KiB", "100 bytes".
std::string SizeText(std::size_t bytes);

}  // namespace base
