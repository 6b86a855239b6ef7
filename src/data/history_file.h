#pragma once
// The history on disk: the image byte for byte, saved atomically with a backup, set aside when broken,
// and guarded by a lock so that one copy of the program uses it at a time.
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
  bool fromFile = false;  // false: the built-in history
  std::string message;    // not empty when a broken file was set aside: what was wrong and where it went
};

class HistoryFile {
 public:
  explicit HistoryFile(std::string path);
  ~HistoryFile();  // releases the lock
  HistoryFile(const HistoryFile&) = delete;
  HistoryFile& operator=(const HistoryFile&) = delete;

  const std::string& path() const { return path_; }
  enum class LockResult { Locked, HeldByOther, Failed };
  // Takes the exclusive lock on path + ".lock" (creating the folder when needed).
  LockResult lock(std::string* error);
  // No file: the built-in history. A broken file is renamed path + ".broken-YYYYMMDD-HHMMSS", and the
  // built-in history is used. Nothing is ever deleted.
  LoadResult load() const;
  // Reads and checks the file without touching anything. No file: nothing, with *missing set. A broken
  // file: nothing, and error says what is wrong with it.
  std::optional<DrawHistory> read(std::string* error, bool* missing) const;
  // Temporary file in the same folder, fsync, keep the old file as path + ".bak", rename, fsync the
  // folder. On failure nothing on disk changes and error says why. Once the new file is in place the
  // save has succeeded: a failure to rename the backup or to sync the folder after that is not reported.
  bool save(const DrawHistory& history, std::string* error) const;

  // The steps of a save, in order; Replace is the one that puts the new history in place.
  enum class SaveStep { WriteTemp, SyncTemp, CopyBackup, Replace, KeepBackup, SyncFolder };
  // Called before each step, for tests: it may throw, which fails that step, or end the process.
  void setSaveHook(std::function<void(SaveStep)> hook) { saveHook_ = std::move(hook); }

 private:
  std::string path_;
  int lockFd_ = -1;
  std::function<void(SaveStep)> saveHook_;
};

// Writes bytes to path through a temporary file in the same folder, synced and renamed into place, and
// syncs the folder. On failure path is untouched and error says why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace data
