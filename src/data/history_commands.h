#pragma once
// The command-line import and export of the history: `halvern --import FILE.csv` and `--export FILE.csv`.
#include <ostream>
#include <string>

#include "data/result_file.h"

namespace data {

struct ImportOptions {
  bool merge = false;   // bring a stretch of draws into the stored history instead of replacing it
  bool dryRun = false;  // report what would change and change nothing
  DateOrder dateOrder = DateOrder::Unknown;
};

// Takes the history file's lock, reads and checks the result file, reports on out what it was understood
// as and what changes, and saves the new history (the whole file, or the stored one with the file merged
// into it). Exit code 0, or 1 with the reason on err (a fault in the file as "FILE:LINE: reason"); on
// failure, and with dryRun always, the history file is left as it was.
int ImportCommand(const std::string& csvPath, const std::string& historyPath, std::ostream& out, std::ostream& err,
                  const ImportOptions& options = {});
// Takes the history file's lock and writes the history (the file, or the built-in history when there is
// none) as CSV, replacing csvPath only once the whole text is written. Exit code 0, or 1 with the reason
// on err. A broken history file is reported and left where it is; nothing is exported.
int ExportCommand(const std::string& csvPath, const std::string& historyPath, std::ostream& out, std::ostream& err);

}  // namespace data
