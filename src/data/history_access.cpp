/*
 * Decides which draws a start works with, and names the files that belong to a history. A read
 * tries the history file, then its backup, then falls back to the built-in history, with a message
 * where the user should know. The set-aside notice and the list of kept files both grow from the
 * same stems, so a history reached through a link is covered under the link's name and its
 * target's.
 */
#include "data/history_access.h"

#include <algorithm>
#include <filesystem>

#include "base/quote.h"
#include "data/draw_calendar.h"
#include "data/history_store.h"

namespace data {

namespace {

// File names are outside input, so their control bytes are escaped before they go into a message.
std::string Shown(const std::string& name) { return base::EscapeBytes(name); }

std::string CountText(const DrawHistory& h) {
  return std::to_string(h.DrawCount()) + " draws, the newest of " + DateText(h.DrawCount() - 1);
}

// The names a history's own files grow from: where saves write (links followed) and, when the history is
// a link, the link itself, which is what a start sets aside when it dangles.
std::vector<std::string> StemsOf(const std::string& historyPath) {
  // The save target comes first; the second stem is compared with it.
  std::vector<std::string> stems = {HistoryFile(historyPath).Target()};
  std::error_code ec;
  std::filesystem::path link = std::filesystem::absolute(base::PathOf(historyPath), ec);
  if (!ec) {
    // Only the parent folder is resolved, and the last name is put back as it stands; resolving
    // the whole path would follow the link and lose its own name. An ordinary file gives the same
    // name as the target and adds no second stem. If the path cannot be resolved, the target
    // stands alone.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(link.parent_path(), ec);
    if (!ec) link = folder / link.filename();
    if (base::NameOf(link) != stems[0]) stems.push_back(base::NameOf(link));
  }
  return stems;
}

}  // namespace

// Looks in each stem's folder for names that begin with the set-aside prefixes of the history or
// its backup, and returns them in name order.
std::vector<std::string> SetAsideCopies(const std::string& historyPath) {
  std::vector<std::string> copies;
  for (const std::string& stem : StemsOf(historyPath)) {
    const std::string name = base::LeafOf(stem), folder = base::FolderOf(stem);
    for (const std::string& entry : store::ListFolder(folder)) {
      if (entry.rfind(name + ".broken-", 0) == 0 || entry.rfind(name + ".bak.broken-", 0) == 0)
        copies.push_back(base::NameOf(base::PathOf(folder) / base::PathOf(entry)));
    }
  }
  // Sorting comes first because unique drops only neighbouring duplicates.
  std::sort(copies.begin(), copies.end());
  copies.erase(std::unique(copies.begin(), copies.end()), copies.end());
  return copies;
}

// Only a missing or faulty history file lets the backup step in; another kind of fault is refused
// at once, before the backup is looked at. A refusal still carries the built-in draws, but with
// the fourth field set and the reason in the text.
LoadResult ReadHistory(const std::string& historyPath) {
  const HistoryFile file(historyPath);
  ReadResult read = file.Examine();
  if (read.history) return LoadResult{*std::move(read.history), true, false, false, {}};
  const std::string intro = "The history file " + Shown(historyPath);
  auto refuse = [&](const std::string& why) { return LoadResult{BuiltinHistory(), false, false, true, why}; };
  if (read.fault != ReadFault::Missing && read.fault != ReadFault::Faulty)
    return refuse(intro + " cannot be used: " + read.why);

  const std::string backupName = file.BackupPath();
  ReadResult backup = HistoryFile(backupName).Examine();
  if (backup.history) {
    const std::string start = read.fault == ReadFault::Missing
                                  ? "There is no history file " + Shown(historyPath) + ", but its backup "
                                  : intro + " could not be used: " + read.why + ". Its backup ";
    return LoadResult{*std::move(backup.history), true, true, false,
                      start + Shown(backupName) + " holds " + CountText(*backup.history) + ": it is used instead."};
  }
  // A faulty file without a usable backup is a refusal, not a fresh start, because the user's file
  // is still there. The backup is mentioned only if one exists.
  if (read.fault == ReadFault::Faulty) {
    return refuse(intro + " cannot be used: " + read.why +
                  (backup.fault == ReadFault::Missing ? "" : "; nor can its backup " + Shown(backupName)));
  }
  if (backup.fault != ReadFault::Missing)
    return refuse("There is no history file " + Shown(historyPath) + ", and its backup " + Shown(backupName) +
                  " cannot be used: " + backup.why);
  // Neither file exists, so the built-in history is the normal result; the text is empty unless
  // set-aside copies are found.
  return LoadResult{BuiltinHistory(), false, false, false, SetAsideNotice(historyPath)};
}

// The wording takes it as given that history and backup are both missing, so call it only once
// that is known. It names the copy that sorts last and counts the others: three copies give one
// name "and 2 more".
std::string SetAsideNotice(const std::string& historyPath) {
  const std::vector<std::string> copies = SetAsideCopies(historyPath);
  if (copies.empty()) return {};
  return "There is no history file " + Shown(historyPath) + " and no backup; the built-in history is used. " +
         "Earlier draws of yours are in " + Shown(copies.back()) +
         (copies.size() > 1 ? " and " + std::to_string(copies.size() - 1) + " more set-aside files" : "") + ".";
}

base::KeptFiles HistoryFiles(const std::string& historyPath) {
  base::KeptFiles kept;
  std::vector<std::string> histories = {historyPath};
  // The default history is covered even while another one is in use, but not twice when both names
  // lead to the same file.
  if (const std::string own = DefaultHistoryPath(); !base::NamesSameFile(own, historyPath)) histories.push_back(own);
  for (const std::string& history : histories) {
    kept.Add(history, "the history file itself");
    for (const std::string& stem : StemsOf(history)) {
      kept.Add(stem, "the history file itself");
      kept.Add(stem + ".bak", "the history's backup");
      // These two prefixes must stay the same as those SetAsideCopies looks for.
      kept.AddFamily(stem + ".broken-", "a set-aside copy of the history");
      kept.AddFamily(stem + ".bak.broken-", "a set-aside copy of the history's backup");
      kept.AddFamily(stem + ".tmp-", "a temporary file of a history save");
      kept.AddFamily(stem + ".bak.tmp-", "a temporary file of a history save");
    }
  }
  return kept;
}

}  // namespace data
