#pragma once
// The history on disk: the image byte for byte, saved atomically with a backup, set aside when its
// content is faulty, recovered from the backup, and guarded by a lock so that one copy of the program
// uses it at a time, whatever name or environment each copy starts with.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/draw_history.h"
#include "data/history_store.h"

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

  const std::string& Path() const { return path_; }
  // The file a save writes: path with every symbolic link followed, as an absolute path. The backup,
  // the set-aside files and the temporary files of a save live beside it. Once the lock is taken it is
  // fixed: a link re-pointed while the program runs does not send this copy's saves to another history.
  std::string Target() const;
  std::string BackupPath() const { return Target() + ".bak"; }

  // A short name (hex digits) of the history's real identity: the same for every name that reaches the
  // same file, through symbolic links, a bind mount or (while it has several) hard links. The runtime
  // lock file and the raise socket, by which one copy finds another, are named after it.
  std::string InstanceKey() const;
  // The runtime lock file: InstanceKey() + ".lock" in $XDG_RUNTIME_DIR/halvern-analyzer, else in
  // $TMPDIR (or /tmp)/halvern-analyzer-UID, each only when it is a folder of the user's own that no one
  // else may enter; else the companion lock file.
  std::string LockPath() const;
  // The companion lock file beside the target, target() + ".lock": the same file for every name of a
  // history in one folder, whatever the environment. It is there only while a copy runs on a history
  // that has no file yet.
  std::string CompanionLockPath() const { return Target() + ".lock"; }

  enum class LockResult { Locked, HeldByOther, Failed };
  // Takes the exclusive lock of one copy of the program for the life of this object: a lock on the
  // history file itself, which each save hands on to the file that replaces it before it takes the
  // history's name; while there is no file, the companion lock file beside it (taken by the first save
  // when the folder is not there yet); and the runtime lock file. Any of them held by another copy keeps
  // this one off. Held by another copy: error says
  // so, with that copy's process id when known (also in *holder, else 0). A runtime folder that cannot
  // be trusted is passed over for the next place, said once on stderr. With the lock taken, what earlier
  // saves that were cut off left behind is recovered or removed.
  LockResult Lock(std::string* error, ProcessNumber* holder = nullptr);

  // Reads and classifies the file, touching nothing. While a save of another copy is under way, waits
  // for it, so that a reader never sees half of one. The file read is the one a save may replace.
  ReadResult Examine() const;
  // examine() for callers that only tell "no file" from the rest.
  std::optional<DrawHistory> Read(std::string* error, bool* missing) const;

  // The history to run on. No file: the backup when it is valid, else the built-in history. A file with
  // faulty content is renamed path + ".broken-YYYYMMDD-HHMMSS" and the backup is used when valid (left
  // untouched); when the backup is faulty too it is set aside as well, and the built-in history is used.
  // A symbolic link to a file that is not there is kept, and the same rule applies in the folder it
  // points into; when that folder is not there either (a drive not mounted) the history is refused.
  // A history that is not a file or cannot be read now is refused and left exactly as it is. Nothing
  // is ever deleted, except the temporary files that earlier saves, no longer running, left behind.
  LoadResult Load() const;

  // Temporary file in the target's folder, fsync, copy the old file to a temporary backup, rename the
  // new file into place, rename the copy to the backup, fsync the folder; the history and the backup
  // keep their permissions and owner, and a new history is private to the user. On failure nothing on
  // disk changes and error says why. Once the new file is in place the save has succeeded: a failure to
  // rename the backup or to sync the folder after that is not reported. A save cut off between the two
  // renames leaves the previous history in the temporary backup, which the next lock promotes to the
  // backup. With the lock held, a save refuses when the file it read or wrote last was replaced by
  // another one since (by another program, or a link re-pointed under it).
  bool Save(const DrawHistory& history, std::string* error) const;

  // Renames the file (the link itself, when it is one) to path + ".broken-YYYYMMDD-HHMMSS", never
  // replacing an earlier one; *to is the new name. False with the system's reason in *error.
  bool SetAside(std::string* to, std::string* error) const;

  // The steps of a save, in order; Replace is the one that puts the new history in place. Then the
  // steps that only some saves take: Overwrite, when a history with several hard links is rewritten in
  // place (after Replace has put its backup in place), and SetAside, before a faulty file is renamed.
  enum class SaveStep { WriteTemp, SyncTemp, CopyBackup, Replace, KeepBackup, SyncFolder, Overwrite, SetAside };
  // Called before each step, for tests: it may throw, which fails that step, or end the process.
  void SetSaveHook(std::function<void(SaveStep)> hook) { saveHook_ = std::move(hook); }
  // The same for every HistoryFile of the process, for tests that run a whole command.
  static void SetProcessSaveHook(std::function<void(SaveStep)> hook);

 private:
  // A save in its parts, each of which returns why it failed, or empty: the checks before anything is
  // written, the new file in a temporary, the previous file kept as the backup-to-be, the new file put in
  // the history's place, and the steps that only complete a save that has succeeded.
  struct Saving;
  std::string CheckSave(Saving& s) const;
  std::string WriteNewFile(Saving& s, const std::vector<std::uint8_t>& image) const;
  std::string KeepPrevious(Saving& s) const;
  std::string Replace(Saving& s, const std::vector<std::uint8_t>& image) const;
  void CompleteSave(Saving& s) const;
  void RemoveLeftovers() const;
  void Step(SaveStep s) const;
  // Takes the companion lock beside the target; Locked also when the folder cannot hold one (not there
  // yet, or read-only, where no save can write either).
  LockResult LockCompanion(std::string* error, ProcessNumber* holder) const;
  // Takes the lock on the history file itself, when there is one.
  LockResult LockTargetFile(std::string* error);
  // Takes the runtime lock in the first place that can be trusted; Locked also when none can.
  LockResult LockRuntime(std::string* error, ProcessNumber* holder);
  LoadResult LoadThroughDanglingLink() const;
  // Lets go of every lock this object holds and removes the lock files it made.
  void Release();

  std::string path_;
  bool locked_ = false;
  std::string pinned_;         // target() once the lock is taken
  store::Handle runtimeLock_;  // the runtime lock file, when there is one
  std::string lockFile_;       // its name
  mutable store::Handle companion_;
  mutable store::Handle fileLock_;            // the history file as it was locked or last saved
  mutable std::optional<FileIdentity> seen_;  // the file last read, written or locked
  std::function<void(SaveStep)> saveHook_;
};

}  // namespace data
