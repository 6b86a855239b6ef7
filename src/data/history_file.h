#pragma once
// The history on disk: the image byte for byte, saved atomically with a backup, set aside when broken,
// and guarded by a lock so that one copy of the program uses it at a time.
#include <string>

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
  // Temporary file in the same folder, fsync, keep the old file as path + ".bak", rename, fsync the
  // folder. On failure nothing on disk changes and error says why.
  bool save(const DrawHistory& history, std::string* error) const;

 private:
  std::string path_;
  int lockFd_ = -1;
};

}  // namespace data
