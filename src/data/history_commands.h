#pragma once
// The command-line import and export of the history: `halvern --import FILE.csv` and `--export FILE.csv`.
#include <ostream>
#include <string>

namespace data {

// Takes the history file's lock, reads and checks the CSV and saves it as the history file. Exit code 0,
// or 1 with the reason on err (a fault in the CSV as "FILE:LINE: reason"); on failure the history file is
// left as it was.
int ImportCommand(const std::string& csvPath, const std::string& historyPath, std::ostream& out, std::ostream& err);
// Takes the history file's lock and writes the history (the file, or the built-in history when there is
// none) as CSV, replacing csvPath only once the whole text is written. Exit code 0, or 1 with the reason
// on err. A broken history file is reported and left where it is; nothing is exported.
int ExportCommand(const std::string& csvPath, const std::string& historyPath, std::ostream& out, std::ostream& err);

}  // namespace data
