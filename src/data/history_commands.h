#pragma once
// The command-line import and export of the history, `halvern --import FILE.csv` and `--export FILE.csv`,
// and `--restore-backup`.
#include <ostream>
#include <string>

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
