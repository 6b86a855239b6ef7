#pragma once
// The history on disk: the image byte for byte, saved atomically with a backup, set aside when its
// content is faulty, recovered from the backup, and guarded by a lock so that one copy of the program
// uses it at a time.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/draw_history.h"

namespace data {

// $HALVERN_DATA, else $XDG_DATA_HOME/halvern-analyzer/history.dat, else ~/.local/share/halvern-analyzer/history.dat.
std::string DefaultHistoryPath();

struct LoadResult {
  DrawHistory history;
  bool fromFile = false;    // false: the built-in history
  bool fromBackup = false;  // the history file was faulty or missing and its backup is used
  // The history is there but cannot be used now (not a file, or not readable): nothing was changed, and
  // the program must not run on another history, which a save would put in its place.
  bool refused = false;
  std::string message;  // what happened, when anything but a plain read of the file happened
};

// Why a history file could not be read.
enum class ReadFault {
  None,
  Missing,     // there is no file (and no link)
  Faulty,      // a regular file whose content is not a history
  BrokenLink,  // a symbolic link that dangles or loops
  NotAFile,    // a folder, a FIFO, a socket or a device
  Unreadable,  // it could not be opened or read right now (permissions, too many open files, I/O error)
};

struct ReadResult {
  std::optional<DrawHistory> history;
  ReadFault fault = ReadFault::None;
  std::string why;  // what is wrong, when fault is not None or Missing
};

class HistoryFile {
 public:
  explicit HistoryFile(std::string path);
  ~HistoryFile();  // releases the lock
  HistoryFile(const HistoryFile&) = delete;
  HistoryFile& operator=(const HistoryFile&) = delete;

  const std::string& path() const { return path_; }
  // The file a save writes: path with every symbolic link followed, as an absolute path. The backup,
  // the set-aside files and the temporary files of a save live beside it.
  std::string target() const;
  std::string backupPath() const { return target() + ".bak"; }

  // A short name (hex digits) of the history's real identity: the same for every name that reaches the
  // same file, through symbolic or hard links. The lock file, and anything else one copy of the program
  // uses to find another on the same history, is named after it.
  std::string instanceKey() const;
  // The lock file: instanceKey() + ".lock" in $XDG_RUNTIME_DIR/halvern-analyzer, else in a private
  // folder of the user under the temporary folder, else beside the history.
  std::string lockPath() const;

  enum class LockResult { Locked, HeldByOther, Failed };
  // Takes the exclusive lock of one copy of the program for the life of this object. Held by another
  // copy: error says so, with that copy's process id when known (also in *holder, else 0).
  LockResult lock(std::string* error, pid_t* holder = nullptr);

  // Reads and classifies the file, touching nothing. While a save of another copy is under way, waits
  // for it, so that a reader never sees half of one.
  ReadResult examine() const;
  // examine() for callers that only tell "no file" from the rest.
  std::optional<DrawHistory> read(std::string* error, bool* missing) const;

  // The history to run on. No file: the backup when it is valid, else the built-in history. A file with
  // faulty content is renamed path + ".broken-YYYYMMDD-HHMMSS" and the backup is used when valid (left
  // untouched); when the backup is faulty too it is set aside as well, and the built-in history is used.
  // A history that is not a file or cannot be read now is refused and left exactly as it is. Nothing
  // is ever deleted, except the temporary files that earlier saves, no longer running, left behind.
  LoadResult load() const;

  // Temporary file in the target's folder, fsync, keep the old file as the backup, rename, fsync the
  // folder; the history and the backup keep their permissions and owner, and a new history is private to
  // the user. On failure nothing on disk changes and error says why. Once the new file is in place the
  // save has succeeded: a failure to rename the backup or to sync the folder after that is not reported.
  bool save(const DrawHistory& history, std::string* error) const;

  // Renames the file (the link itself, when it is one) to path + ".broken-YYYYMMDD-HHMMSS", never
  // replacing an earlier one; *to is the new name. False with the system's reason in *error.
  bool setAside(std::string* to, std::string* error) const;

  // The steps of a save, in order; Replace is the one that puts the new history in place.
  enum class SaveStep { WriteTemp, SyncTemp, CopyBackup, Replace, KeepBackup, SyncFolder };
  // Called before each step, for tests: it may throw, which fails that step, or end the process.
  void setSaveHook(std::function<void(SaveStep)> hook) { saveHook_ = std::move(hook); }

 private:
  void removeLeftovers() const;

  std::string path_;
  int lockFd_ = -1;
  std::string lockFile_;  // the lock file this object holds
  std::function<void(SaveStep)> saveHook_;
};

}  // namespace data
