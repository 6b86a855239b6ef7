#include "data/history_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/history_csv.h"
#include "data/history_file.h"

namespace data {

namespace {

bool TakeLock(HistoryFile& file, std::ostream& err) {
  std::string why;
  if (file.lock(&why) == HistoryFile::LockResult::Locked) return true;
  err << why << "\n";
  return false;
}

// A CSV of the longest history is about 1.3 MB; this leaves room for generous blanks and line ends and
// keeps an import of an endless file (a device, a pipe) from eating all memory.
constexpr std::size_t kMostCsvBytes = 64u << 20;

bool ReadTextFile(const std::string& path, std::string* text, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = std::strerror(errno);
    return false;
  }
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (text->size() + n > kMostCsvBytes) {
      std::fclose(f);
      *error = "larger than 64 MiB, far more than a history of at most 32767 draws";
      return false;
    }
    text->append(buf, n);
  }
  const bool failed = std::ferror(f);
  const int e = errno;
  std::fclose(f);
  if (failed) *error = std::strerror(e);
  return !failed;
}

}  // namespace

int ImportCommand(const std::string& csvPath, const std::string& historyPath, std::ostream& out, std::ostream& err) {
  HistoryFile file(historyPath);
  if (!TakeLock(file, err)) return 1;

  std::string text, why;
  if (!ReadTextFile(csvPath, &text, &why)) {
    err << csvPath << ": cannot be read: " << why << "\n";
    return 1;
  }
  std::optional<DrawHistory> history = ReadHistoryCsv(text, csvPath, &why);
  if (!history) {
    err << why << "\n";
    return 1;
  }
  if (!file.save(*history, &why)) {
    err << why << "\n";
    return 1;
  }
  out << "Imported " << history->DrawCount() << " draws from " << csvPath << " into " << historyPath << "\n";
  return 0;
}

int ExportCommand(const std::string& csvPath, const std::string& historyPath, std::ostream& out, std::ostream& err) {
  // Reading only: no lock of its own, so it works beside a running copy and on read-only storage; the
  // read waits out a save under way.
  HistoryFile file(historyPath);
  if (csvPath != "-") {
    const char* which = NamesSameFile(csvPath, file.target())       ? "the history file itself"
                        : NamesSameFile(csvPath, file.backupPath()) ? "the history's backup"
                                                                    : nullptr;
    if (which) {
      err << csvPath << " is " << which << "; export to another file. Nothing was exported.\n";
      return 1;
    }
  }
  ReadResult read = file.examine();
  if (!read.history && read.fault != ReadFault::Missing) {
    err << "The history file " << historyPath << " cannot be used: " << read.why << ". Nothing was exported.\n";
    return 1;
  }
  const DrawHistory& source = read.history ? *read.history : BuiltinHistory();
  const std::string text = WriteHistoryCsv(source);
  // "-" is standard output, which then carries only the CSV; so may a device (/dev/stdout). The report
  // goes with the messages then.
  const bool toDevice = csvPath == "-" || csvPath.rfind("/dev/", 0) == 0 || csvPath.rfind("/proc/", 0) == 0;
  std::ostream& report = toDevice ? err : out;
  if (csvPath == "-") {
    out << text << std::flush;
    if (!out) {
      err << "cannot write the CSV to standard output\n";
      return 1;
    }
  } else {
    std::string why;
    if (!WriteFileAtomically(csvPath, text, &why)) {
      err << why << "\n";
      return 1;
    }
  }
  report << "Exported " << source.DrawCount() << " draws from "
         << (read.history ? historyPath : std::string("the built-in history")) << " to "
         << (csvPath == "-" ? std::string("standard output") : csvPath) << "\n";
  return 0;
}

int RestoreBackupCommand(const std::string& historyPath, std::ostream& out, std::ostream& err) {
  HistoryFile file(historyPath);
  if (!TakeLock(file, err)) return 1;
  const std::string backupPath = file.backupPath();
  ReadResult backup = HistoryFile(backupPath).examine();
  if (!backup.history) {
    err << (backup.fault == ReadFault::Missing ? "There is no backup " + backupPath
                                               : "The backup " + backupPath + " cannot be used: " + backup.why)
        << ". Nothing was changed.\n";
    return 1;
  }
  ReadResult current = file.examine();
  if (current.fault == ReadFault::NotAFile || current.fault == ReadFault::Unreadable) {
    err << "The history file " << historyPath << " cannot be used: " << current.why << ". Nothing was changed.\n";
    return 1;
  }
  // A faulty history file is kept under a set-aside name; it must not become the backup.
  std::string aside, why;
  if ((current.fault == ReadFault::Faulty || current.fault == ReadFault::BrokenLink) && !file.setAside(&aside, &why)) {
    err << "The history file " << historyPath << " is faulty (" << current.why
        << ") and could not be set aside: " << why << ". Nothing was changed.\n";
    return 1;
  }
  // The save keeps the current history as the backup.
  if (!file.save(*backup.history, &why)) {
    err << why << "\n";
    return 1;
  }
  out << "Restored the backup of " << backup.history->DrawCount() << " draws as the history " << historyPath;
  if (current.history) {
    out << "; the history of " << current.history->DrawCount() << " draws it replaced is now the backup\n";
  } else if (!aside.empty()) {
    out << "; the faulty history file it replaced was renamed to " << aside << "\n";
  } else {
    out << "; there was no history file before\n";
  }
  return 0;
}

}  // namespace data
