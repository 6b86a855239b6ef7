/*
 * Drives the program with random input lines and checks its rules between them, until a check
 * fails, the child dies or enough lines have been given. Each run happens in a forked child, which
 * checks the state, asks a line source for the next line, records it and hands it to the program.
 * Memory changed in the child is lost to the parent, so lines, coverage and failure reason come
 * back through files and the exit code. After a failure the parent replays ever smaller scripts
 * from the same setup and reports the smallest that still fails alike.
 */
#include "reliability/soak.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "data/history_csv.h"
#include "data/history_file.h"
#include "entry/enter_data.h"
#include "platform/ui/desktop.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/push_button.h"
#include "shell/commands.h"
#include "shell/ids.h"
#include "shell/main_window.h"
#include "support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace reliability {
namespace {

using platform::Rect;
using platform::Window;

std::string Captions(const std::vector<const Window*>& windows) {
  std::string out;
  for (const Window* w : windows) out += (out.empty() ? "" : "|") + w->GetCaption();
  return out;
}

// A null screen has no level, so the result of FindScreen can be passed without a test.
bool IsLevel(const shell::ScreenInfo* screen, shell::ScreenLevel level) { return screen && screen->level == level; }

// The second-level screen that opens from a date selector, or nullptr for any other screen.
const shell::ScreenInfo* SecondLevelOf(shell::ViewState selector) {
  for (const shell::ScreenInfo& s : shell::Screens())
    if (s.level == shell::ScreenLevel::Second && s.parent == selector) return &s;
  return nullptr;
}

// Every item of a menu and its pop-ups.
void MenuItems(const std::vector<platform::MenuItemDef>& items, std::vector<int>& ids) {
  for (const platform::MenuItemDef& item : items) {
    // An item with id 0 is not collected, but its pop-up is still walked, so commands nested below
    // it are found. The ids are appended; what the vector already holds stays.
    if (item.id != 0) ids.push_back(item.id);
    MenuItems(item.popup, ids);
  }
}

// A missing menu counts as not grayed, so a check that expects a grayed item fails when the menu
// is gone.
bool Grayed(const platform::Menu* menu, int id) {
  return menu && menu->GetState(id) == platform::MenuItemState::Grayed;
}

std::string RecordText(const data::DrawRecord& r) {
  std::string s;
  for (std::uint8_t n : r) s += (s.empty() ? "" : " ") + std::to_string(n);
  return s;
}

}  // namespace

void Coverage::Add(const Coverage& other) {
  for (std::size_t v = 0; v < inViewState.size(); ++v) inViewState[v] += other.inViewState[v];
  withDialog += other.withDialog;
  saves += other.saves;
}

// The child sends its coverage to the parent in this form, for example "saves 2 dialogs 5 states
// 10 0 3" and so on, one number for each view state. Parse skips the three label words by
// position, so the order of the fields must be the same in both.
std::string Coverage::Text() const {
  std::string text = "saves " + std::to_string(saves) + " dialogs " + std::to_string(withDialog) + " states";
  for (long n : inViewState) text += " " + std::to_string(n);
  return text;
}

Coverage Coverage::Parse(const std::string& text) {
  Coverage c;
  std::istringstream in(text);
  std::string word;
  in >> word >> c.saves >> word >> c.withDialog >> word;
  for (long& n : c.inViewState) in >> n;
  return c;
}

// Must run between every two input lines, because the history check judges a change by the view
// state seen at the previous call. The window check goes first: it proves that ViewState is in
// range before it is used as an index into the coverage. A state is counted only after both checks
// have passed.
std::optional<std::string> InvariantChecker::Check() {
  if (!program_.IsRunning()) return std::nullopt;
  if (auto why = CheckWindows()) return why;
  if (auto why = CheckHistory()) return why;
  ++coverage_.inViewState[std::size_t(program_.GetState().ViewState)];
  if (program_.App().GetDesktop().TopModal()) ++coverage_.withDialog;
  return std::nullopt;
}

std::optional<std::string> InvariantChecker::CheckWindows() {
  platform::Application& app = program_.App();
  const shell::SharedState& s = program_.GetState();
  const int vs = int(s.ViewState);
  if (vs < 0 || vs >= shell::kViewStates) {
    return "ViewState: " + std::to_string(vs) + " is outside 0.." + std::to_string(shell::kViewStates - 1);
  }
  const shell::ScreenInfo* open = shell::FindScreen(s.ViewState);

  // The window stack: the main window, the open screens, then any dialogs on top.
  std::vector<const Window*> screens;
  bool dialogSeen = false;
  for (const Window* w : app.GetDesktop().GetWindows()) {
    if (w->Modal()) {
      dialogSeen = true;
    } else if (dialogSeen) {
      return "window stack: the screen \"" + w->GetCaption() + "\" lies above a dialog";
    } else {
      screens.push_back(w);
    }
  }
  // The main window alone is expected when no screen is found for the state, two windows for a
  // first-level screen, and three for a second-level one, which lies above its parent.
  std::vector<std::string> expected{shell::kMainCaption};
  if (IsLevel(open, shell::ScreenLevel::Second)) expected.push_back(shell::ScreenCaption(open->parent));
  if (open) expected.push_back(open->caption);
  std::vector<std::string> actual;
  for (const Window* w : screens) actual.push_back(w->GetCaption());
  if (actual != expected) {
    return "window stack: ViewState " + std::to_string(vs) + " but the windows are \"" + Captions(screens) + "\"";
  }
  int firstLevel = 0;
  for (const Window* w : screens) {
    for (const shell::ScreenInfo& k : shell::Screens())
      firstLevel += k.level == shell::ScreenLevel::First && w->GetCaption() == k.caption ? 1 : 0;
  }
  if (firstLevel > 1) return "window stack: " + std::to_string(firstLevel) + " first-level screens are open";

  // The topmost window may be a dialog, so an open dialog must hold the focus, and a screen must
  // get it back once the dialog has closed.
  const Window* top = app.GetDesktop().GetWindows().back();
  if (app.FocusWindow() != top) {
    return "focus: on \"" + (app.FocusWindow() ? app.FocusWindow()->GetCaption() : std::string("nothing")) +
           "\", not on the topmost window \"" + top->GetCaption() + "\"";
  }

  // The menus grayed while screens are open above them: every item of the main window's.
  const platform::Menu* mainMenu = screens[0]->GetMenu();
  std::vector<int> mainItems;
  if (mainMenu) MenuItems(mainMenu->Def(), mainItems);
  // The comparison works both ways: it finds an item still enabled under an open screen and one
  // left grayed after the return to the main window, where vs is 0.
  for (int id : mainItems) {
    if (Grayed(mainMenu, id) != (vs != 0)) {
      return "menus: main window item " + std::to_string(id) + (vs != 0 ? " enabled" : " grayed") + " in ViewState " +
             std::to_string(vs);
    }
  }
  // A date selector, or the second-level screen above one: the selector's help item, and with the draw
  // steps its "Go Back" and "Go Forward" items, are grayed while the second-level screen is open.
  const bool secondOpen = IsLevel(open, shell::ScreenLevel::Second);
  // A second-level screen is taken as it is, and a first-level one is replaced by the second-level
  // screen that it opens. The result is null for the main window and for a first-level screen that
  // opens nothing, and then there is nothing to compare.
  const shell::ScreenInfo* second = secondOpen ? open : open ? SecondLevelOf(open->kind) : nullptr;
  if (second) {
    // The stack check above has passed, so screens[1] exists and is the date selector whether or
    // not its second-level screen is open.
    const platform::Menu* menu = screens[1]->GetMenu();
    std::vector<int> items{shell::FindScreen(second->parent)->helpItem};
    if (second->graysDrawSteps) {
      for (int id = shell::kCmdGoBackFirst; id <= shell::kCmdGoBackLast; ++id) items.push_back(id);
      for (int id = shell::kCmdGoForwardFirst; id <= shell::kCmdGoForwardLast; ++id) items.push_back(id);
    }
    for (int id : items) {
      if (Grayed(menu, id) != secondOpen) {
        return "menus: item " + std::to_string(id) + " of \"" + screens[1]->GetCaption() +
               (secondOpen ? "\" enabled" : "\" grayed") + " in ViewState " + std::to_string(vs);
      }
    }
  }

  // No pen, brush or DC outlives the message that made it, and no bitmap is made and kept.
  const platform::GdiCounts live = platform::LiveGdiObjects();
  if (live.pens || live.brushes || live.memoryDCs || live.windowDCs) {
    return "GDI: alive between events: " + std::to_string(live.pens) + " pens, " + std::to_string(live.brushes) +
           " brushes, " + std::to_string(live.memoryDCs) + " memory DCs, " + std::to_string(live.windowDCs) +
           " window DCs";
  }
  // The first check sets the number of bitmaps that counts as normal, so it has to happen before
  // any input is given. Later checks accept neither more nor fewer.
  if (!baseline_) baseline_ = live;
  if (live.bitmaps != baseline_->bitmaps) {
    return "GDI: " + std::to_string(live.bitmaps) + " bitmaps alive, " + std::to_string(baseline_->bitmaps) +
           " at the start";
  }

  // The shared globals stay in their ranges.
  if (s.TestedNumber < 1 || s.TestedNumber > 44) return "globals: TestedNumber " + std::to_string(s.TestedNumber);
  if (s.TimePeriod < 1 || s.TimePeriod > 6) return "globals: TimePeriod " + std::to_string(s.TimePeriod);
  // DrawCount() itself is allowed, one past the last stored index: it is the position of a new
  // draw that is not saved yet. With 1260 draws the cursor may be 0 to 1260.
  if (s.DrawCursor < 0 || s.DrawCursor > s.history.DrawCount()) {
    return "globals: DrawCursor " + std::to_string(s.DrawCursor) + " with " + std::to_string(s.history.DrawCount()) +
           " draws";
  }
  // The set is sorted in a copy, as its own order carries no rule. After sorting, the two ends
  // bound all six numbers and equal numbers are neighbours.
  std::array<std::uint8_t, 6> set = s.RandomSet;
  std::sort(set.begin(), set.end());
  if (set[0] < 1 || set[5] > 44 || std::adjacent_find(set.begin(), set.end()) != set.end()) {
    return "globals: RandomSet is not six different numbers 1..44";
  }
  return std::nullopt;
}

// Compares the history with the copy kept from the previous call. The first call takes that copy
// and checks it against the file; later calls return early when nothing has changed, and otherwise
// require the change to be exactly one valid save.
std::optional<std::string> InvariantChecker::CheckHistory() {
  const shell::SharedState& s = program_.GetState();
  const data::DrawHistory& h = s.history;
  std::string why;
  // The image is checked in full whenever it differs from the one checked last (any bit of it).
  if (!last_ || !(h == *last_)) {
    if (!data::DrawHistory::FromImage(h.Image(), &why)) return "history: the image in memory is broken: " + why;
  }
  const int count = h.DrawCount();
  for (int q = 1; q <= data::kRingSlots; ++q) {
    // The rows 1 to 208 mirror the newest draws, oldest first. With 1260 draws, row 1 is draw 1260
    // - 209 + 1 = 1052 and row 208 is draw 1259.
    if (h.WorkingTable(q) != h.DrawArchive(count - 209 + q)) {
      return "history: WorkingTable row " + std::to_string(q) + " is not draw " + std::to_string(count - 209 + q);
    }
  }
  if (h.WorkingTable(data::kWorkingRows) != data::DrawRecord{}) return "history: the new-draw row is not empty";

  const int vs = int(s.ViewState);
  const int lastVs = lastViewState_;
  // Updated before any of the returns below, so the next call compares with this state even when
  // the history did not change.
  lastViewState_ = vs;
  if (!last_) {
    last_ = h;
    // The program starts from its file, when there is one.
    if (data::HistoryFile* file = program_.File(); file && std::filesystem::exists(file->Path())) {
      bool missing = false;
      std::optional<data::DrawHistory> onDisk = file->Read(&why, &missing);
      if (!onDisk || !(*onDisk == h)) return "history: the program did not start from its file";
      // A file was there before the first save, so that save must already leave a backup.
      savedBefore_ = true;
    }
    return std::nullopt;
  }
  if (h == *last_) return std::nullopt;

  // Only "Save New Data and Exit" changes the history: one draw, replaced among the 208 newest or
  // appended, everything else as it was.
  if (!(lastVs == int(shell::ViewState::EnterData) && vs == int(shell::ViewState::EntryDateSelect))) {
    // A save is seen as the step from the entry screen back to its date selector. The two states
    // come from consecutive calls, so one input line must not do more than this step.
    return "history: changed from ViewState " + std::to_string(lastVs) + " to " + std::to_string(vs) +
           " without a save";
  }
  const data::DrawHistory& old = *last_;
  int changed = -1;
  // An append puts the new draw at index count - 1, and every older draw must keep both its place
  // and its numbers.
  if (count == old.DrawCount() + 1) {
    changed = count - 1;
    for (int k = 0; k < old.DrawCount(); ++k) {
      if (h.DrawArchive(k) != old.DrawArchive(k)) return "history: an append changed draw " + std::to_string(k);
    }
  } else if (count == old.DrawCount()) {
    // With the count unchanged, the first difference is taken as the saved draw and a second one
    // is a failure.
    for (int k = 0; k < count; ++k) {
      if (h.DrawArchive(k) == old.DrawArchive(k)) continue;
      if (changed >= 0)
        return "history: one save changed draws " + std::to_string(changed) + " and " + std::to_string(k);
      changed = k;
    }
    // With 1260 draws the oldest that a save may replace is 1052. The test also catches changed
    // still at -1, when the histories differ although no archived draw does.
    if (changed < count - data::kRingSlots) return "history: a save changed draw " + std::to_string(changed);
  } else {
    return "history: one save took DrawCount from " + std::to_string(old.DrawCount()) + " to " + std::to_string(count);
  }
  if (!data::IsValidRecord(h.DrawArchive(changed), false)) {
    return "history: the saved draw " + std::to_string(changed) + " is " + RecordText(h.DrawArchive(changed));
  }
  ++coverage_.saves;

  // What was saved is on disk, and the history before it is the backup.
  if (data::HistoryFile* file = program_.File()) {
    bool missing = false;
    std::optional<data::DrawHistory> onDisk = file->Read(&why, &missing);
    if (!onDisk || !(*onDisk == h)) return "history: the file on disk is not the history in memory after a save";
    std::optional<data::DrawHistory> backup = data::HistoryFile(file->Path() + ".bak").Read(&why, &missing);
    // The first save of a run that began without a file has no earlier file to back up, so the
    // backup is required only from the second save on.
    if (savedBefore_ && (!backup || !(*backup == old))) return "history: the backup is not the history before the save";
    savedBefore_ = true;
  }
  // The name old refers to the value inside last_, so this assignment has to come after the last
  // use of old.
  last_ = h;
  return std::nullopt;
}

// Rolls 0 to 99 and tries the kinds of input in bands. A band that has nothing to offer does not
// return, and control falls to the next one, whose limit is higher: a roll of 20 in a window
// without buttons tries a button of some window, then a menu item. The choice depends on the
// program's state, so the same seed repeats the same lines only while the program behaves the
// same.
std::string EventGenerator::Next(InProcessProgram& program) {
  platform::Application& app = program.App();
  platform::Desktop& desktop = app.GetDesktop();
  const std::vector<Window*>& windows = desktop.GetWindows();
  Window* top = windows.back();
  // An open dialog takes the input before the focus window does; the topmost window is the last
  // resort when nothing has the focus.
  Window* input = desktop.TopModal() ? desktop.TopModal() : app.FocusWindow() ? app.FocusWindow() : top;
  // Gives a random point inside a desktop rectangle. An empty rectangle yields its top left
  // corner, because the range passed to Pick is kept at 1 or more.
  auto point = [this](const Rect& r) {
    return std::to_string(r.left + Pick(std::max(1, r.GetWidth()))) + " " +
           std::to_string(r.top + Pick(std::max(1, r.GetHeight())));
  };
  // A button's rectangle is relative to its owner's client area, while click lines use desktop
  // coordinates.
  auto buttonRect = [](const platform::PushButton& b) {
    const platform::Point o = b.Owner().ClientOrigin();
    return b.GetRect().Offset(o.x, o.y);
  };

  const int roll = Pick(100);
  if (roll < 42) {
    // A button of the window that takes input, or a number of the entry grid.
    const auto* screen = dynamic_cast<const shell::AnalyzerWindow*>(input);
    // Three of five picks on the entry screen go to the number grid. An entry needs six numbers
    // before it can be saved, which evenly spread button clicks would seldom reach.
    if (screen && screen->GetKind() == shell::ViewState::EnterData && Pick(5) < 3) {
      const platform::Point o = input->ClientOrigin();
      return "click " + point(entry::GridCell(1 + Pick(44)).Offset(o.x, o.y));
    }
    const auto& buttons = input->GetButtons();
    // The way to a save ("Enter New or Change Old Data", "Enter/Change Data", "Save New Data and Exit")
    // is taken more often than its share, so that every run saves now and then.
    const int toSave = !screen                                                  ? 0
                       : screen->GetKind() == shell::ViewState::Main            ? shell::kCmdEnterData
                       : screen->GetKind() == shell::ViewState::EntryDateSelect ? shell::kCmdOpenSecondLevel
                       : screen->GetKind() == shell::ViewState::EnterData       ? shell::kCmdSaveAndExit
                                                                                : 0;
    // One time in four the button on the way to a save is looked up by its id. If the window does
    // not have it, the even choice below applies.
    if (toSave && Pick(4) == 0) {
      for (const auto& b : buttons) {
        if (b->Id() == toSave) return "click " + point(buttonRect(*b));
      }
    }
    if (!buttons.empty()) {
      const platform::PushButton* b = buttons[std::size_t(Pick(int(buttons.size())))].get();
      // "Exit Program" ends the run; it is pressed less often so that runs go deep.
      if (input == app.MainWindow() && b->Id() == shell::kCmdExitProgram && Pick(10) != 0) {
        b = buttons[std::size_t(Pick(int(buttons.size()) - 1))].get();
      }
      return "click " + point(buttonRect(*b));
    }
  }
  if (roll < 47) {
    // Any open window may be chosen, so clicks also aim at buttons of screens that lie under
    // another screen or a dialog.
    const Window* w = windows[std::size_t(Pick(int(windows.size())))];
    if (!w->GetButtons().empty()) {
      return "click " + point(buttonRect(*w->GetButtons()[std::size_t(Pick(int(w->GetButtons().size())))]));
    }
  }
  if (roll < 59) {
    // A menu item of the window that takes input, grayed ones included.
    std::vector<int> ids;
    if (input->GetMenu()) MenuItems(input->GetMenu()->Def(), ids);
    // A window without menu items still gets menu lines, with ids that belong to other windows, to
    // see that such choices do no harm to the state.
    if (ids.empty()) {
      ids = {shell::kCmdAbout,       shell::kCmdHelpFrequencyAnalyzer, shell::kCmdNumberFirst,
             shell::kCmdPeriodFirst, shell::kCmdGoBackFirst,           shell::kCmdHelpChartDateSelect};
    }
    return "menu " + std::to_string(ids[std::size_t(Pick(int(ids.size())))]);
  }
  if (roll < 64) {
    // A menu bar item, or, with a pop-up open, somewhere in the pop-ups below the bar.
    const std::vector<Rect> bar = platform::MenuBarItemRects(*input);
    if (!bar.empty()) {
      const Rect item = bar[std::size_t(Pick(int(bar.size())))];
      if (app.GetMenus().PopupOpen() && Pick(2) == 0) {
        // The area starts at the bottom of the bar item and is 260 wide and 8 * 18 = 144 high. It
        // may reach past the pop-up, so some clicks land outside it.
        return "click " + point(Rect{item.left, item.bottom, item.left + 260, item.bottom + 8 * 18});
      }
      return "click " + point(item);
    }
  }
  if (roll < 67) {
    const platform::FrameLayout frame = platform::LayoutOf(*top);
    const Rect parts[] = {frame.sysBox, frame.minBox, frame.caption, frame.menuBar};
    const Rect part = parts[Pick(4)];
    // A part that this window lacks is empty; the roll then falls through to a click anywhere on
    // the desktop.
    if (!part.Empty()) return "click " + point(part);
  }
  if (roll < 80) return "click " + point(Rect{0, 0, platform::kDesktopWidth, platform::kDesktopHeight});
  // Presses and releases come singly here, so a press can be followed by keys or commands before
  // any release, and a release can come without a press.
  if (roll < 83) {
    return std::string(Pick(2) ? "down " : "up ") +
           point(Rect{0, 0, platform::kDesktopWidth, platform::kDesktopHeight});
  }
  if (roll < 97) {
    // Repeated entries raise a key's share: Return fills 2 of 20 places, so it is 10% of the
    // picks. The entry alt+F4 must stay last, because the code below recognises it by its index.
    static const char* const kKeys[] = {"Return", "Return", "Escape", "Escape", "Tab",         "Tab",   "shift+Tab",
                                        "space",  "space",  "Up",     "Down",   "Down",        "Left",  "Right",
                                        "F10",    "alt",    "a",      "F1",     "printscreen", "alt+F4"};
    constexpr int kKeyCount = sizeof kKeys / sizeof kKeys[0];
    const int k = Pick(kKeyCount);
    // Alt+F4 on the main window ends the run; it is pressed less often.
    if (k == kKeyCount - 1 && Pick(4) != 0) return "key Escape";
    return std::string("key ") + kKeys[k];
  }
  if (roll < 99) {
    // A command without a control, as the platform routes a menu choice, whatever the menus show.
    static const int kIds[] = {shell::kCmdAbout,
                               shell::kCmdPeriodFirst,
                               shell::kCmdPeriodLast,
                               shell::kCmdHelpFrequencyAnalyzer,
                               shell::kCmdHelpRandomGenerator,
                               shell::kCmdGoBackFirst,
                               shell::kCmdGoBackLast,
                               shell::kCmdGoForwardFirst,
                               shell::kCmdGoForwardLast,
                               shell::kCmdNumberFirst,
                               shell::kCmdNumberBase + 17,
                               shell::kCmdNumberLast,
                               shell::kCmdPeriodButtonFirst,
                               shell::kCmdPeriodButtonLast,
                               shell::kCmdFrequencyAnalyses,
                               shell::kCmdPatterns,
                               shell::kCmdRandomGenerator,
                               shell::kCmdExitProgram,
                               shell::kCmdExit,
                               shell::kCmdNumberDown,
                               shell::kCmdNumberUp,
                               shell::kCmdExitSecondLevel,
                               shell::kCmdNewRandomNumbers,
                               shell::kCmdOpenSecondLevel,
                               shell::kCmdOneDrawBack,
                               shell::kCmdOneDrawAhead,
                               shell::kCmdEightDrawsBack,
                               shell::kCmdEightDrawsAhead,
                               shell::kCmdFirstEnteredDraw,
                               shell::kCmdLastEnteredDraw,
                               shell::kCmdHelpChartDateSelect,
                               shell::kCmdHelpEntryDateSelect,
                               shell::kCmdHelpTrendGraph,
                               shell::kRefreshDateDisplay,
                               shell::kRefreshPatterns,
                               shell::kRefreshSkipTable,
                               shell::kRefreshEntry};
    return "command " + std::to_string(kIds[Pick(int(sizeof kIds / sizeof kIds[0]))]);
  }
  return Pick(2) ? "state"
                 : "menustate active " + std::to_string(Pick(2) ? shell::kCmdAbout : shell::kCmdHelpEntryDateSelect);
}

// The same start must give the same history each time: the child builds it for its file, replays
// build it again, and the failure report exports it once more from the parent. The generator is
// therefore seeded with the draw count alone. The argument must lie in 0..kStartingHistories - 1,
// and 0 means no history file.
std::optional<data::DrawHistory> StartingHistory(int start) {
  static const int kDraws[kStartingHistories] = {0, 1260, 208, 1456, 32766, 32767};
  const int count = kDraws[start];
  if (count == 0) return std::nullopt;
  // The built-in draws, cut short or followed by draws of a fixed pseudo-random sequence.
  std::vector<data::DrawRecord> draws;
  const data::DrawHistory& builtin = data::BuiltinHistory();
  std::mt19937_64 rng{std::uint64_t(count)};
  for (int k = 0; k < count; ++k) {
    // A start of 208 takes just the first 208 built-in draws; a longer one goes on with generated
    // draws where the built-in ones end.
    if (k < builtin.DrawCount()) {
      draws.push_back(builtin.DrawArchive(k));
      continue;
    }
    std::vector<std::uint8_t> numbers(44);
    for (int n = 0; n < 44; ++n) numbers[std::size_t(n)] = std::uint8_t(n + 1);
    std::shuffle(numbers.begin(), numbers.end(), rng);
    data::DrawRecord r;
    std::copy_n(numbers.begin(), 6, r.begin());
    std::sort(r.begin(), r.end());
    draws.push_back(r);
  }
  std::string why;
  std::optional<data::DrawHistory> h = data::DrawHistory::FromDraws(draws, &why);
  if (!h) throw std::logic_error(why);
  return h;
}

std::string StartingHistoryName(int start) {
  if (start == 0) return "no history file";
  return "a history file of " + std::to_string(StartingHistory(start)->DrawCount()) + " draws";
}

bool RunOutcome::SameFailureAs(const RunOutcome& other) const {
  if (kind != other.kind) return false;
  // A check failure is the same when the same check fails ("window stack", "GDI", ...); a crash when
  // the child died the same way.
  auto head = [](const std::string& r) { return r.substr(0, r.find(':')); };
  // "GDI: 3 bitmaps alive" and "GDI: 5 bitmaps alive" both have the head "GDI" and count as one
  // failure, so the numbers may change while a script shrinks. A reason without a colon is
  // compared whole.
  return head(reason) == head(other.reason);
}

namespace {

using LineSource = std::function<std::optional<std::string>(InProcessProgram&)>;

// Writes straight to the descriptor, with no buffer in the process, so text already written
// survives a crash right after it. The loop continues after a partial write and gives up silently
// on an error.
void WriteText(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n <= 0) return;
    p += n;
    left -= std::size_t(n);
  }
}

// The child's exit codes.
constexpr int kPassed = 0, kCheckFailed = 3;

[[noreturn]] void ChildRun(const RunSetup& setup, const LineSource& source, const ExtraCheck& extra,
                           const std::string& dir) {
  // Print Screen saves its pictures beside the run's data, not in the user's pictures folder.
  setenv("XDG_PICTURES_DIR", (dir + "/pictures").c_str(), 1);
  const int devNull = open("/dev/null", O_WRONLY);
  // The program's own replies on standard output are dropped, so they do not mix with the test's
  // output. Standard error is kept for a crash report.
  dup2(devNull, 1);
  const int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(err, 2);
  const int linesFd = open((dir + "/lines.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
  const int reasonFd = open((dir + "/reason.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::optional<std::string> failure;
  Coverage coverage;
  try {
    {
      const std::string path = dir + "/data/history.dat";
      if (std::optional<data::DrawHistory> start = StartingHistory(setup.start)) {
        std::string why;
        if (!data::HistoryFile(path).Save(*start, &why)) throw std::runtime_error(why);
      }
      InProcessProgram program(setup.programSeed, path);
      InvariantChecker checker(program);
      program.Run([&]() -> std::optional<std::string> {
        // The check comes before the next line is chosen, so a failure belongs to the last line
        // recorded. Returning nothing ends the run.
        if ((failure = checker.Check())) return std::nullopt;
        if (extra && program.IsRunning() && (failure = extra(program))) return std::nullopt;
        std::optional<std::string> line = source(program);
        // Recorded before the program receives it, so after a crash the last line in the file is
        // the one that caused it.
        if (line) WriteText(linesFd, *line + "\n");
        return line;
      });
      coverage = checker.GetCoverage();
    }
    // With the program gone, nothing it made is alive: not even the main window's picture.
    const platform::GdiCounts live = platform::LiveGdiObjects();
    // An earlier failure is kept, since objects left alive may only be its consequence.
    if (!failure && !(live == platform::GdiCounts{})) {
      failure = "GDI: objects alive after the program ended: " + std::to_string(live.pens + live.brushes) +
                " pens and brushes, " + std::to_string(live.bitmaps) + " bitmaps, " +
                std::to_string(live.memoryDCs + live.windowDCs) + " DCs";
    }
  } catch (const std::exception& e) {
    failure = std::string("exception: ") + e.what();
  }
#if defined(__SANITIZE_ADDRESS__)
  if (!failure && __lsan_do_recoverable_leak_check() != 0) failure = "leak: memory leaked (see stderr)";
#endif
  WriteText(reasonFd, failure ? *failure : coverage.Text());
  std::fflush(stderr);
  // Leaves without the exit handlers and stream buffers inherited from the test process, which
  // would otherwise run or be written twice. That is why stderr is flushed by hand above.
  _exit(failure ? kCheckFailed : kPassed);
}

RunOutcome RunInChild(const RunSetup& setup, const LineSource& source, const ExtraCheck& extra) {
  const std::string dir = testing_support::MakeTempDir();
  // Text still in the buffers at the fork would be copied into the child, so both streams are
  // emptied first.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) ChildRun(setup, source, extra, dir);
  int status = 0;
  waitpid(pid, &status, 0);

  RunOutcome out;
  out.lines = testing_support::ReadLines(dir + "/lines.txt");
  const std::string reason = testing_support::ReadFile(dir + "/reason.txt");
  // A child killed by a signal has no exit code and gets -1, which matches neither constant and so
  // is handled as a crash, like any unexpected exit code.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == kPassed) {
    out.coverage = Coverage::Parse(reason);
  } else if (code == kCheckFailed) {
    out.kind = RunOutcome::Kind::CheckFailed;
    out.reason = reason;
  } else {
    out.kind = RunOutcome::Kind::Crashed;
    std::string err = testing_support::ReadFile(dir + "/stderr.txt");
    // The end of the error output is kept, up to 3000 characters, and the dots mark the cut.
    if (err.size() > 3000) err = "..." + err.substr(err.size() - 3000);
    out.reason = (WIFSIGNALED(status) ? "crash: signal " + std::to_string(WTERMSIG(status))
                                      : "crash: exit code " + std::to_string(code)) +
                 "\n" + err;
  }
  return out;
}

}  // namespace

// The generator and the counter advance only in the child's copy of memory, so the parent learns
// what was given from the recorded lines. With maxEvents 2, the counter values 0 and 1 give lines
// and 2 ends the run.
RunOutcome RunGenerated(const RunSetup& setup, std::uint64_t inputSeed, int maxEvents, const ExtraCheck& extra) {
  EventGenerator generator(inputSeed);
  int given = 0;
  return RunInChild(
      setup,
      [&](InProcessProgram& program) -> std::optional<std::string> {
        if (given++ >= maxEvents) return std::nullopt;
        return generator.Next(program);
      },
      extra);
}

// Gives the lines as they are, even where a shortened script has left the program in another state
// than the one they were made for.
RunOutcome RunScript(const RunSetup& setup, const std::vector<std::string>& script, const ExtraCheck& extra) {
  std::size_t next = 0;
  return RunInChild(
      setup,
      [&](InProcessProgram&) -> std::optional<std::string> {
        if (next >= script.size()) return std::nullopt;
        return script[next++];
      },
      extra);
}

// Delta debugging: cuts the list into n chunks and keeps any single chunk, or the list without one
// chunk, for which fails still returns true. The list held is always the input or a later
// candidate that failed. If the time suffices and fails gives steady answers, no single line can
// be left out of the result. The input itself is taken to fail and is not tried.
std::vector<std::string> Minimise(std::vector<std::string> lines,
                                  const std::function<bool(const std::vector<std::string>&)>& fails,
                                  std::chrono::steady_clock::time_point deadline) {
  std::size_t n = 2;
  while (lines.size() >= 2 && std::chrono::steady_clock::now() < deadline) {
    // Rounded up, so the chunks cover the whole list: 7 lines with n = 2 give chunks of 4 and 3.
    // There can be fewer than n chunks, as 5 lines with n = 4 give 2, 2 and 1.
    const std::size_t chunk = (lines.size() + n - 1) / n;
    bool reduced = false;
    // First the chunks themselves, then their complements.
    for (int pass = 0; pass < 2 && !reduced; ++pass) {
      for (std::size_t start = 0; start < lines.size() && !reduced; start += chunk) {
        // Tested before each candidate, because one call of fails can take a whole program run.
        if (std::chrono::steady_clock::now() >= deadline) return lines;
        const std::size_t end = std::min(lines.size(), start + chunk);
        std::vector<std::string> candidate;
        if (pass == 0) {
          candidate.assign(lines.begin() + long(start), lines.begin() + long(end));
        } else {
          candidate.assign(lines.begin(), lines.begin() + long(start));
          candidate.insert(candidate.end(), lines.begin() + long(end), lines.end());
        }
        if (candidate.size() < lines.size() && fails(candidate)) {
          lines = std::move(candidate);
          // A chunk that fails alone is split afresh in two. After a removal, n - 1 keeps the
          // chunk size about the same: 8 lines with n = 4 become 6 lines with n = 3, still 2 a
          // chunk.
          n = pass == 0 ? 2 : std::max<std::size_t>(n - 1, 2);
          reduced = true;
        }
      }
    }
    if (!reduced) {
      // At this point each chunk was a single line and leaving out any of them lost the failure,
      // so finer cuts do not exist.
      if (n >= lines.size()) break;
      n = std::min(lines.size(), 2 * n);
    }
  }
  return lines;
}

// Runs until the number of events is reached or a run fails; the first failure is minimised,
// reported and returned. All seeds come from the one given, so the same arguments repeat the same
// series of setups as long as the runs take the same number of lines.
SoakResult Soak(std::uint64_t seed, long events, int perRun, std::chrono::seconds minimiseFor,
                const ExtraCheck& extra) {
  SoakResult result;
  std::seed_seq seq{seed};
  std::mt19937_64 seeds(seq);
  while (result.events < events) {
    // The program's seed is drawn before the input seed, and this order is part of what a soak
    // seed means. The starting histories take turns by run number.
    const RunSetup setup{seeds() % 1000000000, result.runs % kStartingHistories};
    const std::uint64_t inputSeed = seeds();
    // The last run gets only what is left: 1000 events at 300 a run give 300, 300, 300 and 100
    // when no run ends early.
    const int budget = int(std::min<long>(perRun, events - result.events));
    RunOutcome outcome = RunGenerated(setup, inputSeed, budget, extra);
    ++result.runs;
    // Counts the lines really given, since a run stops before its budget when the input closes the
    // program.
    result.events += long(outcome.lines.size());
    result.coverage.Add(outcome.coverage);
    if (outcome.kind == RunOutcome::Kind::Passed) {
      // Such a run adds nothing to the event count, so the loop could go on without end.
      if (outcome.lines.empty()) throw std::runtime_error("a soak run took no input");
      continue;
    }

    const auto deadline = std::chrono::steady_clock::now() + minimiseFor;
    int replays = 0;
    const std::vector<std::string> minimal = Minimise(
        outcome.lines,
        [&](const std::vector<std::string>& candidate) {
          ++replays;
          // Each candidate starts in a new child from the same seed and history. It must fail in
          // the same way, or the search could drift to a different failure and lose the one found.
          const RunOutcome again = RunScript(setup, candidate, extra);
          return again.kind != RunOutcome::Kind::Passed && again.SameFailureAs(outcome);
        },
        deadline);
    // Minimise returns only the lines, so one more run tells whether they still fail and with what
    // message. The report marks a failure that does not come back.
    const RunOutcome last = RunScript(setup, minimal, extra);
    // The script and the starting history are kept in the working folder, to be run again by hand.
    const std::string stem = "soak-failure-" + std::to_string(seed);
    std::ofstream(stem + ".txt", std::ios::binary) << [&] {
      std::string text;
      for (const std::string& line : minimal) text += line + "\n";
      return text;
    }();
    std::optional<data::DrawHistory> start = StartingHistory(setup.start);
    // Without a starting history there is no CSV file, and the report leaves out the import
    // command as well.
    if (start) std::ofstream(stem + ".csv", std::ios::binary) << data::WriteHistoryCsv(*start);
    std::ostringstream report;
    report << "soak failure with seed " << seed << " (run " << result.runs << ", after " << result.events
           << " events in all, starting from " << StartingHistoryName(setup.start) << "): " << outcome.reason << "\n"
           << "The run's " << outcome.lines.size() << " lines come down to " << minimal.size() << " after " << replays
           << " replays" << (last.SameFailureAs(outcome) ? "" : " (NOT reproduced by the replay!)")
           << "; the script is " << stem << ".txt in the test's working folder. To see it:\n"
           << "  d=$(mktemp -d)\n";
    if (start) report << "  halvern --data $d/history.dat --import " << stem << ".csv\n";
    report << "  halvern --headless --seed " << setup.programSeed << " --data $d/history.dat <<'EOF'\n";
    for (const std::string& line : minimal) report << "  " << line << "\n";
    report << "  EOF\n";
    // The failure can be the same while its details differ, such as a count or a draw index, so
    // the new message is shown too.
    if (last.reason != outcome.reason) report << "The minimal script fails with: " << last.reason << "\n";
    result.failure = report.str();
    return result;
  }
  return result;
}

}  // namespace reliability
