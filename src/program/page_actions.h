#pragma once
// What the web page around the canvas does with the running program: import or merge a result file after
// showing what it would change, export the history as CSV, the HTML report, the desktop as PNG, and the
// notice while the built-in history is in use. Every save, the page's and the program's own, is made
// durable in two halves (write the files, then the storage's own sync), and a failed sync puts the files
// back as they were, so that the files, the storage and the program's memory never tell different histories.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/history_commands.h"
#include "data/history_file.h"
#include "program/program.h"

namespace program {

// The answer to the page: ok, and the text to show (the report of a plan, what was done, or why not).
struct PageAnswer {
  bool ok = false;
  std::string text;
};

class PageActions {
 public:
  // Makes the history's saved files durable; false with the reason when the storage refused. Called after
  // each save of the files.
  using Sync = std::function<bool(std::string* why)>;

  // program is started; file is the history it runs on (it outlives this object), standIn whether that
  // history is the built-in one. Takes over the program's saves, so that each is synced with sync.
  PageActions(Program& program, data::HistoryFile& file, bool standIn, Sync sync);

  // The notice while the built-in history stands in for the user's own; empty once it does not.
  std::string Notice() const;

  // Reads text (a result file named name) and plans it onto the program's history as an import (the whole
  // history) or a merge: the report of what it would change, ending in a question, and nothing changed.
  PageAnswer Preview(std::string_view text, const std::string& name, bool merge) const;
  // The first half of the change Preview planned: plans it again on the history as it is now, and writes
  // the files. A true answer waits for Finish; nothing changes in memory until then.
  PageAnswer Apply(std::string_view text, const std::string& name, bool merge);
  // The second half, after the storage's sync: synced, the history of Apply becomes the program's; not
  // synced, the files are put back as they were and the answer says why (why: the storage's reason).
  PageAnswer Finish(bool synced, const std::string& why);
  // Whether a change written by Apply waits for Finish.
  bool IsPending() const { return pending_.has_value(); }

  // The history as the program holds it, as CSV (the format of --export), and the file name to offer.
  std::string Csv() const;
  static std::string CsvName() { return "halvern-history.csv"; }
  // The HTML report of the program's history, as --report FILE.html writes it.
  std::string ReportHtml() const;
  // The desktop as the canvas shows it, as a PNG file, and the name Print Screen gives it.
  std::string ScreenPng() const;
  std::string ScreenPngName() const;

 private:
  // What the history's files held before a save: each file's bytes, or nothing where there was none.
  struct Snapshot {
    std::optional<std::string> history, backup;
  };
  // Why a change cannot be made now, or empty: the page changes the history only at the main window, with
  // no dialog or menu open, and not while another change waits for its sync.
  std::string Busy() const;
  // Reads text and plans it onto the history as it is now; nothing, with the reason in *why, when the file
  // cannot be used or the history cannot change now.
  std::optional<data::PlannedImport> Plan(std::string_view text, const std::string& name, bool merge,
                                          std::string* why) const;
  std::optional<Snapshot> Take(std::string* why) const;
  void PutBack(const Snapshot& snapshot) const;
  // A save of the program's own (a draw entered): the files written, synced, and put back on a failure.
  bool Persist(const data::DrawHistory& history, std::string* why);

  struct Pending {
    Snapshot before;
    data::DrawHistory history;
    std::string done;
  };

  Program& program_;
  data::HistoryFile& file_;
  bool standIn_;
  Sync sync_;
  std::optional<Pending> pending_;
};

}  // namespace program
