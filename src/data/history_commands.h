#pragma once
// The command-line import and export of the history, `halvern --import FILE.csv` and `--export FILE.csv`,
// and `--restore-backup`.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "data/history_merge.h"
#include "data/result_file.h"

namespace data {

struct ImportOptions {
  bool merge = false;   // bring a stretch of draws into the stored history instead of replacing it
  bool dryRun = false;  // report what would change and change nothing
  DateOrder dateOrder = DateOrder::Unknown;
  // merge into the built-in history although set-aside copies of a faulty history hold the user's draws
  bool startOver = false;
  RowOrder rowOrder = RowOrder::Unknown;  // as stated, for a file without dates
  int firstIndex = -1;                    // the draw index of a dateless file's oldest draw, as named
};

// The most a result file may hold: a CSV of the longest history is about 1.3 MB, and this leaves room for
// generous blanks and line ends while an endless file (a device, a pipe) cannot eat all memory.
inline constexpr std::size_t kMostResultFileBytes = 64u << 20;

// A result file read and its change to a history planned, before anything is changed: what an import or a
// merge reports, and the history it would leave.
struct PlannedImport {
  ResultFile read;
  HistoryChange change;
};

// Reads and checks the result file's text (named name in messages) as options describe it. Nothing, with
// the reason in *error as "NAME:LINE: reason", when the file cannot be used.
std::optional<ResultFile> ReadImportFile(std::string_view text, const std::string& name, const ImportOptions& options,
                                         std::string* error);
// Plans the import or merge of read onto base; baseFromFile false: base is the built-in history, and an
// import tells its draws as read. Nothing, with the reason in *error, when the file does not fit base.
std::optional<PlannedImport> PlanImportOnto(ResultFile read, const std::string& name, const DrawHistory& base,
                                            bool baseFromFile, const ImportOptions& options, std::string* error);
// The report of a plan: "Read NAME as:", what the file was understood as, the stretch, the counts and each
// correction, one line each.
std::vector<std::string> DescribePlan(const PlannedImport& plan, const std::string& name);
// The line that tells a done import or merge of plan from name into the history called into.
std::string DoneLine(const PlannedImport& plan, const std::string& name, const std::string& into, bool merge);

// Takes the history file's lock, reads and checks the result file, loads the history by the rule of a
// start (the file, else its backup, else the built-in history; a dry run only reads), reports on out what
// the file was understood as and what changes, and saves the new history (the whole file, or the stored one with the
// file merged into it). Exit code 0, or 1 with the reason on err (a fault in the file as "FILE:LINE: reason"); on
// failure, and with dryRun always, the history file is left as it was.
int ImportCommand(const std::string& csvPath, const std::string& historyPath, std::ostream& out, std::ostream& err,
                  const ImportOptions& options = {});
// Writes the history (the file, else its backup, else the built-in history when there is neither) as CSV: "-" to out, a
// device or pipe directly, a file (through links) replaced only once the whole text is written. It only reads the
// history, beside a running copy too. Exit code 0, or 1 with the reason on err. A broken history file is reported and
// left where it is, and a target that is the history or its backup is refused; nothing is exported then.
int ExportCommand(const std::string& csvPath, const std::string& historyPath, std::ostream& out, std::ostream& err);
// Takes the history file's lock and makes its backup the history, keeping the current history as the
// backup (a faulty one is set aside instead). Exit code 0 with one line on out naming both draw counts,
// or 1 with the reason on err and nothing changed.
int RestoreBackupCommand(const std::string& historyPath, std::ostream& out, std::ostream& err);

}  // namespace data
