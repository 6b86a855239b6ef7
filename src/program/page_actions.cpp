/*
 * Plans, saves and, where needed, undoes changes of the draw history, and renders the history and
 * the desktop for export. Preview and Apply share Plan, so both refuse for the same reasons. Apply
 * then takes a snapshot, saves and parks the result in pending_, and Finish moves it into the
 * shared state or puts the snapshot back. Persist does snapshot, save and sync in one call. While
 * pending_ is set, neither route starts another save.
 */
#include "program/page_actions.h"

#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

#include "base/files.h"
#include "data/builtin_notice.h"
#include "data/history_csv.h"
#include "platform/ui/desktop.h"
#include "platform/ui/desktop_picture.h"
#include "platform/ui/menu_tracker.h"
#include "report/report.h"
#include "report/report_command.h"
#include "shell/main_window.h"

namespace program {

namespace {

// What the history's files hold now: the bytes, nothing where there is no file.
std::optional<std::string> Contents(const std::string& path, std::string* why, bool* ok) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  std::string bytes;
  // ok is only cleared here, not set, so Take can share one flag between two calls and a failure
  // of either shows.
  if (base::ReadFileUpTo(path, data::kMostResultFileBytes, &bytes, why) != base::ReadOutcome::Read) *ok = false;
  return bytes;
}

// A file that did not exist before the save is removed again, so undoing a first save leaves none
// behind.
void Restore(const std::string& path, const std::optional<std::string>& bytes) {
  std::string why;
  std::error_code ec;
  if (bytes) {
    base::WriteFileAtomically(path, *bytes, &why);
  } else {
    std::filesystem::remove(path, ec);
  }
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

data::ImportOptions OptionsOf(bool merge) {
  data::ImportOptions options;
  options.merge = merge;
  return options;
}

}  // namespace

PageActions::PageActions(Program& program, data::HistoryFile& file, bool standIn, Sync sync)
    : program_(program), file_(file), standIn_(standIn), sync_(std::move(sync)) {
  // This replaces the persist given to Start. The lambda holds this object's address, so the
  // object must not move and must outlive the program's last save.
  program_.GetState().persist = [this](const data::DrawHistory& history, std::string* why) {
    return Persist(history, why);
  };
}

std::string PageActions::Notice() const {
  if (!standIn_) return "";
  return std::string(data::kBuiltinNoticeFact) +
         " Bring in the real ones with Import (a whole history) or Merge (any stretch of draws) above the picture; "
         "a result file as lotteries offer them for download is read as it is.";
}

// An empty answer means a change may go ahead; Plan passes any other text on as its reason.
std::string PageActions::Busy() const {
  if (pending_) return "Another change of the history is being stored. Try again in a moment.";
  platform::Application& app = program_.App();
  const shell::SharedState& s = program_.GetState();
  if (s.ViewState != shell::ViewState::Main || app.GetDesktop().Blocked(*app.MainWindow()) || app.GetMenus().IsActive())
    return "Close the open screen, dialog or menu first: the history changes only at the main window.";
  return "";
}

std::optional<data::PlannedImport> PageActions::Plan(std::string_view text, const std::string& name, bool merge,
                                                     std::string* why) const {
  if (*why = Busy(); !why->empty()) return std::nullopt;
  if (text.size() > data::kMostResultFileBytes) {
    *why = name + ": larger than " + base::SizeText(data::kMostResultFileBytes) +
           ", far more than a history of at most " + std::to_string(data::kMaxDraws) + " draws";
    return std::nullopt;
  }
  const data::ImportOptions options = OptionsOf(merge);
  std::optional<data::ResultFile> read = data::ReadImportFile(text, name, options, why);
  if (!read) return std::nullopt;
  // Planned on the state's history at the moment of the call; !standIn_ tells the planner whether
  // those draws are the user's own.
  return data::PlanImportOnto(std::move(*read), name, program_.GetState().history, !standIn_, options, why);
}

PageAnswer PageActions::Preview(std::string_view text, const std::string& name, bool merge) const {
  std::string why;
  const std::optional<data::PlannedImport> plan = Plan(text, name, merge, &why);
  if (!plan) return {false, why + "\nNothing was changed.\n"};
  // One of the four is enough: with 0 added, 0 dropped and no corrections, a fresh plan still ends
  // in the question.
  const bool changes =
      plan->change.added > 0 || !plan->change.corrections.empty() || plan->change.dropped > 0 || plan->change.fresh;
  return {true, Joined(data::DescribePlan(*plan, name)) +
                    (changes ? (merge ? "Merge these draws into the history?\n" : "Make this the history?\n")
                             : "The history holds these draws already: nothing would change.\n")};
}

PageAnswer PageActions::Apply(std::string_view text, const std::string& name, bool merge) {
  std::string why;
  std::optional<data::PlannedImport> plan = Plan(text, name, merge, &why);
  if (!plan) return {false, why + "\nNothing was changed.\n"};
  // Taken before Save rewrites the files, or there would be nothing older to put back.
  std::optional<Snapshot> before = Take(&why);
  if (!before) return {false, why + "\nNothing was changed.\n"};
  // A save that fails has changed nothing.
  if (!file_.Save(*plan->change.history, &why)) return {false, why + "\nNothing was changed.\n"};
  // Worded first, because the next line moves the history out of the plan.
  const std::string done = data::DoneLine(*plan, name, "the history", merge) + "\n";
  pending_ = Pending{std::move(*before), std::move(*plan->change.history), done};
  return {true, done};
}

PageAnswer PageActions::Finish(bool synced, const std::string& why) {
  if (!pending_) return {false, "No change of the history waits to be stored.\n"};
  // Moving out of an optional leaves it engaged, hence the reset. It comes before either outcome,
  // so a failed sync also frees the way for the next change.
  Pending change = std::move(*pending_);
  pending_.reset();
  if (!synced) {
    PutBack(change.before);
    return {false, "The browser's storage did not keep the history (" + why + "). Nothing was changed.\n"};
  }
  program_.GetState().history = std::move(change.history);
  // With this, Notice turns empty and the report is told that the history is the user's own.
  standIn_ = false;
  program_.GetMainWindow().InvalidateRect(nullptr, true);
  return {true, change.done};
}

bool PageActions::Persist(const data::DrawHistory& history, std::string* why) {
  // A save let in here would be lost if Finish then put the files back, since the snapshot Apply
  // took is older than that save.
  if (pending_) {
    *why = "an import of the page is being stored; try again in a moment";
    return false;
  }
  std::optional<Snapshot> before = Take(why);
  if (!before) return false;
  if (!file_.Save(history, why)) return false;
  std::string reason;
  // Without a sync function, the written files alone count as success.
  if (sync_ && !sync_(&reason)) {
    PutBack(*before);
    *why = "the browser's storage did not keep it (" + reason + ")";
    return false;
  }
  standIn_ = false;
  return true;
}

std::optional<PageActions::Snapshot> PageActions::Take(std::string* why) const {
  bool ok = true;
  // Both files share ok: if either cannot be read, no snapshot comes back and the caller does not
  // save, as it could not undo the save.
  Snapshot snapshot{Contents(file_.Target(), why, &ok), Contents(file_.BackupPath(), why, &ok)};
  if (!ok) return std::nullopt;
  return snapshot;
}

void PageActions::PutBack(const Snapshot& snapshot) const {
  Restore(file_.Target(), snapshot.history);
  Restore(file_.BackupPath(), snapshot.backup);
  // The file put back is the one this program holds now: its next save checks against it, not against
  // the one the refused save wrote.
  file_.Examine();
}

std::string PageActions::Csv() const { return data::WriteHistoryCsv(program_.GetState().history); }

std::string PageActions::ReportHtml() const {
  return report::ReportText(program_.GetState().history, report::Format::Html, standIn_,
                            {report::kAllPeriods.begin(), report::kAllPeriods.end()});
}

std::string PageActions::ScreenPng() const { return platform::PngOf(program_.App().Screen()); }

std::string PageActions::ScreenPngName() const {
  platform::Application& app = program_.App();
  const platform::Window* active = app.FocusWindow();
  // Without a focused window the picture is named after the main window, and without that after
  // the application.
  if (!active) active = app.MainWindow();
  return platform::DesktopPictureName(active ? active->GetCaption() : app.GetName(), std::time(nullptr));
}

}  // namespace program
