#include "data/history_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/files.h"
#include "base/quote.h"
#include "data/history_access.h"
#include "data/history_csv.h"
#include "data/history_file.h"
#include "data/history_merge.h"

namespace data {

namespace {

bool TakeLock(HistoryFile& file, std::ostream& err) {
  std::string why;
  if (file.Lock(&why) == HistoryFile::LockResult::Locked) return true;
  err << why << "\n";
  return false;
}

// The history a change is planned on: for a dry run as a reader sees it, else by the loading rule of a
// start (which may set a faulty file aside). Empty, with the reason on err, when there is none to use, or
// when the built-in history would become the history while set-aside copies hold the user's draws and the
// user did not ask to start over.
std::optional<LoadResult> HistoryToChange(HistoryFile& file, const ImportOptions& options, std::ostream& err) {
  const char* nothing = options.merge ? " Nothing was merged." : " Nothing was imported.";
  LoadResult loaded = options.dryRun ? ReadHistory(file.Path()) : file.Load();
  if (loaded.refused) {
    err << loaded.message << "." << nothing << "\n";
    return std::nullopt;
  }
  if (!loaded.message.empty()) err << loaded.message << "\n";
  // An import replaces the whole history; a merge into the built-in one would make it the history.
  if (options.merge && !options.dryRun && !options.startOver && !loaded.fromFile) {
    if (const std::vector<std::string> copies = SetAsideCopies(file.Path()); !copies.empty()) {
      err << "The merge would make the built-in history your history, while " << base::EscapeBytes(copies.back())
          << (copies.size() > 1 ? " and other set-aside files hold" : " holds") << " your earlier draws." << nothing
          << " Restore them first (--import one of them, or rename it), or give --start-over to merge into the "
             "built-in history anyway.\n";
      return std::nullopt;
    }
  }
  return loaded;
}

}  // namespace

namespace {

// The program's own export is one shape among many; where the tolerant reader refuses a file that
// carries its header, the own reader's exact reason is told.
std::optional<ResultFile> ReadAnyResultFile(std::string_view text, const std::string& path, const ReadHints& hints,
                                            std::string* error) {
  std::optional<ResultFile> file = ReadResultFile(text, path, hints, error);
  std::string_view head = text.substr(0, text.find('\n'));
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  if (!head.empty() && head.back() == '\r') head.remove_suffix(1);
  // The own format's draw numbers are its own: where the tolerant reader had to leave them aside, the
  // own reader says what is wrong with them.
  if (head != "draw,date,n1,n2,n3,n4,n5,n6" || (file && !file->indexColumn.empty())) return file;
  std::string ownError;
  std::optional<DrawHistory> own = ReadHistoryCsv(text, path, &ownError);
  if (!own) {
    *error = ownError;
    return std::nullopt;
  }
  ResultFile whole;
  whole.delimiter = "comma";
  whole.header = true;
  whole.columns = "the program's own format";
  whole.dateOrder = "year-month-day";
  whole.placement = "by date";
  for (int k = 0; k < own->DrawCount(); ++k) whole.rows.push_back({long(k) + 2, k, own->DrawArchive(k), {}});
  return whole;
}

}  // namespace

std::optional<ResultFile> ReadImportFile(std::string_view text, const std::string& name, const ImportOptions& options,
                                         std::string* error) {
  ReadHints hints;
  hints.dateOrder = options.dateOrder;
  hints.rowOrder = options.rowOrder;
  hints.firstIndex = options.firstIndex;
  hints.merge = options.merge;
  return ReadAnyResultFile(text, base::EscapeBytes(name), hints, error);
}

std::optional<PlannedImport> PlanImportOnto(ResultFile read, const std::string& name, const DrawHistory& base,
                                            bool baseFromFile, const ImportOptions& options, std::string* error) {
  std::optional<HistoryChange> change =
      options.merge ? PlanMerge(base, read, name, error) : PlanImport(base, read, name, error);
  if (!change) return std::nullopt;
  // Without a history file the built-in draws only stand in; an import is then told as the draws read.
  change->fresh = !baseFromFile && !options.merge;
  return PlannedImport{std::move(read), std::move(*change)};
}

std::vector<std::string> DescribePlan(const PlannedImport& plan, const std::string& name) {
  std::vector<std::string> lines{"Read " + base::EscapeBytes(name) + " as:"};
  for (std::string& line : plan.read.Describe()) lines.push_back(std::move(line));
  for (std::string& line : DescribeChange(plan.change)) lines.push_back(std::move(line));
  return lines;
}

std::string DoneLine(const PlannedImport& plan, const std::string& name, const std::string& into, bool merge) {
  const HistoryChange& change = plan.change;
  if (merge) {
    return "Merged " + std::to_string(change.added) + " new and " + std::to_string(change.corrections.size()) +
           " corrected draws from " + base::EscapeBytes(name) + " into " + into + " (" +
           std::to_string(change.history->DrawCount()) + " draws)";
  }
  return "Imported " + std::to_string(change.history->DrawCount()) + " draws from " + base::EscapeBytes(name) +
         " into " + into;
}

int ImportCommand(const std::string& csvPath, const std::string& historyPath, std::ostream& out, std::ostream& err,
                  const ImportOptions& options) {
  HistoryFile file(historyPath);
  // A dry run changes nothing and so reads without the lock, as --check does.
  if (!options.dryRun && !TakeLock(file, err)) return 1;

  std::string text, why;
  switch (base::ReadFileUpTo(csvPath, kMostResultFileBytes, &text, &why)) {
    case base::ReadOutcome::Read:
      break;
    case base::ReadOutcome::TooLarge:
      err << base::EscapeBytes(csvPath) << ": " << why << ", far more than a history of at most " << kMaxDraws
          << " draws\n";
      return 1;
    case base::ReadOutcome::Failed:
      err << base::EscapeBytes(csvPath) << ": cannot be read: " << why << "\n";
      return 1;
  }
  // The file is checked before the history is loaded, so that a faulty file sets nothing aside.
  std::optional<ResultFile> read = ReadImportFile(text, csvPath, options, &why);
  if (!read) {
    err << why << "\n";
    return 1;
  }
  std::optional<LoadResult> loaded = HistoryToChange(file, options, err);
  if (!loaded) return 1;
  std::optional<PlannedImport> plan =
      PlanImportOnto(std::move(*read), csvPath, loaded->history, loaded->fromFile, options, &why);
  if (!plan) {
    err << why << "\n";
    return 1;
  }
  for (const std::string& line : DescribePlan(*plan, csvPath)) out << line << "\n";
  if (options.dryRun) {
    out << "Dry run: nothing was changed.\n";
    return 0;
  }
  if (!file.Save(*plan->change.history, &why)) {
    err << why << "\n";
    return 1;
  }
  out << DoneLine(*plan, csvPath, base::EscapeBytes(historyPath), options.merge) << "\n";
  return 0;
}

int ExportCommand(const std::string& csvPath, const std::string& historyPath, std::ostream& out, std::ostream& err) {
  // Reading only: no lock of its own, so it works beside a running copy and on read-only storage; the
  // read waits out a save under way.
  if (csvPath != "-") {
    if (const std::string kept = HistoryFiles(historyPath).KeptAs(csvPath); !kept.empty()) {
      err << base::EscapeBytes(csvPath) << " is " << kept << "; export to another file. Nothing was exported.\n";
      return 1;
    }
  }
  LoadResult read = ReadHistory(historyPath);
  if (read.refused) {
    err << read.message << ". Nothing was exported.\n";
    return 1;
  }
  if (!read.message.empty()) err << read.message << "\n";
  const DrawHistory& source = read.history;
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
    if (!base::WriteFileAtomically(csvPath, text, &why)) {
      err << why << "\n";
      return 1;
    }
  }
  report << "Exported " << source.DrawCount() << " draws from "
         << (read.fromBackup ? "the backup " + base::EscapeBytes(HistoryFile(historyPath).BackupPath())
             : read.fromFile ? base::EscapeBytes(historyPath)
                             : std::string("the built-in history"))
         << " to " << (csvPath == "-" ? std::string("standard output") : base::EscapeBytes(csvPath)) << "\n";
  return 0;
}

int RestoreBackupCommand(const std::string& historyPath, std::ostream& out, std::ostream& err) {
  HistoryFile file(historyPath);
  if (!TakeLock(file, err)) return 1;
  const std::string backupPath = file.BackupPath();
  ReadResult backup = HistoryFile(backupPath).Examine();
  if (!backup.history) {
    err << (backup.fault == ReadFault::Missing
                ? "There is no backup " + base::EscapeBytes(backupPath)
                : "The backup " + base::EscapeBytes(backupPath) + " cannot be used: " + backup.why)
        << ". Nothing was changed.\n";
    return 1;
  }
  ReadResult current = file.Examine();
  if (current.fault == ReadFault::NotAFile || current.fault == ReadFault::Unreadable) {
    err << "The history file " << base::EscapeBytes(historyPath) << " cannot be used: " << current.why
        << ". Nothing was changed.\n";
    return 1;
  }
  // A faulty history file is kept under a set-aside name; it must not become the backup.
  std::string aside, why;
  if ((current.fault == ReadFault::Faulty || current.fault == ReadFault::BrokenLink) && !file.SetAside(&aside, &why)) {
    err << "The history file " << base::EscapeBytes(historyPath) << " is faulty (" << current.why
        << ") and could not be set aside: " << why << ". Nothing was changed.\n";
    return 1;
  }
  // The save keeps the current history as the backup.
  if (!file.Save(*backup.history, &why)) {
    err << why << "\n";
    return 1;
  }
  out << "Restored the backup of " << backup.history->DrawCount() << " draws as the history "
      << base::EscapeBytes(historyPath);
  if (current.history) {
    out << "; the history of " << current.history->DrawCount() << " draws it replaced is now the backup\n";
  } else if (!aside.empty()) {
    out << "; the faulty history file it replaced was renamed to " << base::EscapeBytes(aside) << "\n";
  } else {
    out << "; there was no history file before\n";
  }
  return 0;
}

}  // namespace data
