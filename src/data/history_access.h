#pragma once
// How the commands beside the history's own load and save meet it: the loading rule for the ones that only
// read, the files of a history that no output may replace, and the copies of the user's draws that were set
// aside.
#include <string>
#include <vector>

#include "base/files.h"
#include "data/history_file.h"

namespace data {

// The history as a command that only reads it sees it, by the rule HistoryFile::load() follows (the file,
// else its backup, else the built-in history), changing nothing on disk: a faulty file is neither set aside
// nor replaced. refused: there is no history to run on (the file is not a history and no valid backup
// stands in for it, or it cannot be read now), and message says why; else message, when not empty, is the
// notice for stderr (the backup is used, or the built-in history while set-aside copies hold earlier draws).
LoadResult ReadHistory(const std::string& historyPath);

// The files set aside as faulty (NAME.broken-…, NAME.bak.broken-…, beside the link itself too when the
// history is one): the only copies of the user's draws once neither the history nor its backup is valid.
std::vector<std::string> SetAsideCopies(const std::string& historyPath);

// What a start on the built-in history says while set-aside copies hold the user's draws (empty when
// none do), so that a save over the built-in history is never made unawares.
std::string SetAsideNotice(const std::string& historyPath);

// The history at historyPath and the user's default history (when that is another), each with its
// backup, its set-aside copies and the temporary files of its saves, for every writer to refuse.
base::KeptFiles HistoryFiles(const std::string& historyPath);

}  // namespace data
