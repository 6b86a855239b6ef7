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
  HistoryFile file(historyPath);
  if (!TakeLock(file, err)) return 1;

  std::string why;
  bool missing = false;
  std::optional<DrawHistory> history = file.read(&why, &missing);
  if (!history && !missing) {
    err << "The history file " << historyPath << " cannot be used: " << why << ". Nothing was exported.\n";
    return 1;
  }
  const DrawHistory& source = history ? *history : BuiltinHistory();
  if (!WriteFileAtomically(csvPath, WriteHistoryCsv(source), &why)) {
    err << why << "\n";
    return 1;
  }
  out << "Exported " << source.DrawCount() << " draws from "
      << (history ? historyPath : std::string("the built-in history")) << " to " << csvPath << "\n";
  return 0;
}

}  // namespace data
