/*
 * Draws and drives the screen on which up to six of the numbers 1..44 are chosen for one draw. A
 * click, or a key turned into a click at a cell's centre, leaves its position in the shared state
 * and sends a refresh. Validity turns that position into a number, applies it to EntryNumbers,
 * redraws, and records in EntryInvalid whether the entry may be saved. Paint ends in the same
 * Validity call, so it has to move the stored click off the grid first. Save depends on that flag
 * and writes to disk before it changes memory.
 */
#include "entry/enter_data.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <utility>

#include "shell/buttons.h"
#include "shell/commands.h"
#include "shell/ids.h"
#include "shell/palette.h"
#include "shell/primitives.h"
#include "shell/text.h"

namespace entry {

using platform::Key;
using platform::PS_DOT;
using platform::PS_SOLID;
using shell::DrawFrame;
using shell::DrawPanel;
using shell::PutText;
namespace palette = shell::palette;

namespace {

// Values of EntryPosition: 208 is the newest stored draw and 209 the draw still to come. Save
// appends on 209 and replaces on any other row.
constexpr int kNextDrawRow = 209;
constexpr int kNewestRow = 208;
constexpr int kPaintClickX = 1000;  // outside the grid: a paint never applies the last click again

constexpr const char* kInstructions[] = {
    "Use  Left Mouse Button  to  Select  or",
    "Deselect  Numbers.    Unwanted  Old",
    "Numbers Should be First Deselected.",
};
// Either message is written over the other with no erasing between, so the blanks here widen the
// shorter text to cover both ends of the longer one.
constexpr const char* kValidText = "    Data is VALID and CAN be Saved   ";
constexpr const char* kInvalidText = "Data is INVALID and CAN'T be Saved";

constexpr shell::ButtonDef kButtons[] = {
    {shell::kCmdSaveAndExit, "Save New Data and Exit", 353, 140, 279, 80},
    {shell::kCmdExitSecondLevel, "Exit without Saving", 353, 356, 279, 80},
};

// The heading, the instruction panel on the right and the validity line under the six slots.
constexpr platform::Point kHeading{41, 7}, kDate{80, 33};
constexpr platform::Rect kInstructionPanel{355, 244, 630, 332};
constexpr int kInstructionPanelPen = 5;
constexpr int kInstructionX = 373, kInstructionY = 260, kInstructionStep = 20;
constexpr platform::Point kValidAt{62, 114}, kInvalidAt{65, 114};

// The six slots: boxes 48 pixels apart, each number written inside its box.
constexpr int SlotLeft(int k) { return 48 * k - 4; }
constexpr int kSlotWidth = 38, kSlotTop = 67, kSlotBottom = 103;
constexpr int kSlotTextX = 7, kSlotTextY = 77;

// The grid of numbers 1..44, seven to a column: cells 41 pixels apart across and 39 down.
constexpr int CellLeft(int column) { return 41 * column + 41; }
constexpr int CellTop(int row) { return 39 * row + 141; }
constexpr int kCellWidth = 37, kCellHeight = 35;
constexpr int kCellTextX = 11, kCellTextY = 10;
constexpr int kChosenInsetX = 6, kChosenInsetY = 5, kChosenWidth = 26;
// The focus frame stands just outside its cell.
constexpr int kFocusOutside = 2, kFocusOutsideFar = 3;

// Column and Row undo 7 * column + row + 1: 17 gives column 2, row 2. They need n >= 1, since 0
// would give row -1.
int Column(int n) { return (n - 1) / 7; }
int Row(int n) { return (n - 1) % 7; }

}  // namespace

bool InGridBand(int x, int y) { return x > 42 && x < 324 && y > 142 && y < 411; }

// Each band starts a little before its cell and spans the gap to the next one, so a click between
// two cells still counts. A click at (141, 236) gives 103 / 41 = column 2 and 96 / 39 = row 2,
// hence 17. The last test drops the five positions below 44 in the last column.
int NumberAt(int clickX, int clickY) {
  // Truncation toward zero, as the cells' bands are measured.
  const int col = int((clickX - 38) / 41.0);
  const int row = int((clickY - 140) / 39.0);
  if (col < 0 || col > 6 || row < 0 || row > 6 || 7 * col + row >= 44) return 0;
  return 7 * col + row + 1;
}

std::string SlotText(int value) { return " " + shell::NumberText(value, 2) + " "; }

platform::Rect GridCell(int n) {
  const int c = Column(n), r = Row(n);
  return {CellLeft(c), CellTop(r), CellLeft(c) + kCellWidth, CellTop(r) + kCellHeight};
}

platform::Rect ChosenBox(int n) {
  const int c = Column(n), r = Row(n);
  const int left = CellLeft(c) + kChosenInsetX, top = CellTop(r) + kChosenInsetY;
  return {left, top, left + kChosenWidth, top + kChosenWidth};
}

EnterDataWindow::EnterDataWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::EnterData) {
  shell::SharedState& s = GetState();
  shell::AddButtons(*this, kButtons);
  // At (0, 0) the row comes out as -140 / 39, truncated to -3, so NumberAt gives 0 and no click
  // left from an earlier visit is applied.
  s.EntryClickX = 0;
  s.EntryClickY = 0;
  for (int k = 1; k <= 6; ++k) s.EntryNumbers[k] = s.history.WorkingTable(s.EntryPosition, k);
}

void EnterDataWindow::Paint(platform::HDC dc, const platform::Rect&) {
  shell::SharedState& s = GetState();
  platform::SetBkColor(dc, palette::kLightGrey);
  DrawFrame(dc, 1, 1, 636, 438, 3, palette::kRed);
  platform::SetTextColor(dc, palette::kDarkBlue);
  DrawPanel(dc, kInstructionPanel.left, kInstructionPanel.top, kInstructionPanel.right, kInstructionPanel.bottom,
            kInstructionPanelPen, palette::kRed);
  // (1000 - 38) / 41 truncates to column 23, for which NumberAt returns 0. The Validity call below
  // then only draws; with the old position kept, each repaint would toggle the last number again.
  s.EntryClickX = kPaintClickX;
  for (int i = 0; i < 3; ++i) PutText(dc, kInstructionX, kInstructionY + kInstructionStep * i, kInstructions[i]);
  PutText(dc, kHeading.x, kHeading.y, "Enter New Data for:");
  platform::SetTextColor(dc, palette::kYellow);
  PutText(dc, kDate.x, kDate.y, s.SelectedDateText);

  for (int k = 1; k <= 6; ++k)
    DrawPanel(dc, SlotLeft(k), kSlotTop, SlotLeft(k) + kSlotWidth, kSlotBottom, 3, palette::kRed);

  platform::SetTextColor(dc, palette::kDarkBlue);
  for (int r = 0; r <= 6; ++r) {
    for (int c = 0; c <= 6; ++c) {
      const int n = 7 * c + r + 1;
      if (n > 44) continue;
      const platform::Rect cell = GridCell(n);
      DrawFrame(dc, cell.left, cell.top, cell.right, cell.bottom, 3, palette::kDarkBlue);
      PutText(dc, cell.left + kCellTextX, cell.top + kCellTextY, shell::NumberText(n, 2), 2);
    }
  }
  // Validity draws the red boxes inside the cells through a device context of its own, so the
  // cells must be painted by now.
  Validity();
  if (focusShown_) DrawFocusFrame(dc, focusNumber_, true);
}

void EnterDataWindow::LButtonDown(int x, int y) {
  shell::SharedState& s = GetState();
  s.EntryClickX = std::int16_t(x);
  s.EntryClickY = std::int16_t(y);
  // The position is stored for a click anywhere, but only one inside the band is applied.
  if (InGridBand(x, y)) SendRefresh(shell::kRefreshEntry);
}

void EnterDataWindow::Toggle(int n) {
  const platform::Rect cell = GridCell(n);
  // The centre leads NumberAt back to the same n: cell 17 spans 123..160 by 219..254, its centre
  // is (141, 236), and that maps to 17.
  LButtonDown((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
}

void EnterDataWindow::DrawFocusFrame(platform::HDC dc, int n, bool shown) {
  const platform::Rect cell = GridCell(n);
  platform::HPEN pen = platform::CreatePen(shown ? PS_DOT : PS_SOLID, 1, shown ? palette::kBlack : palette::kLightGrey);
  platform::HGDIOBJ oldPen = platform::SelectObject(dc, pen);
  platform::HGDIOBJ oldBrush = platform::SelectObject(dc, platform::GetStockObject(platform::HOLLOW_BRUSH));
  // Cells stand 4 pixels apart both ways, so a frame 2 out on one side and 3 on the other stays
  // clear of the neighbours, and wiping it leaves them intact.
  platform::Rectangle(dc, cell.left - kFocusOutside, cell.top - kFocusOutside, cell.right + kFocusOutsideFar,
                      cell.bottom + kFocusOutsideFar);
  // The pen must be out of the device context before it is deleted; the brush is a stock object
  // and is not deleted.
  platform::SelectObject(dc, oldBrush);
  platform::SelectObject(dc, oldPen);
  platform::DeleteObject(pen);
}

void EnterDataWindow::MoveFocus(int n) {
  platform::HDC dc = GetDC();
  // The old frame is wiped while focusNumber_ still names its cell.
  if (focusShown_) DrawFocusFrame(dc, focusNumber_, false);
  focusNumber_ = n;
  focusShown_ = true;
  DrawFocusFrame(dc, focusNumber_, true);
  ReleaseDC(dc);
  // The grid now has the keyboard: Space toggles its number rather than pressing a button.
  App().SetFocus(this);
}

bool EnterDataWindow::KeyDown(Key key, bool shift) {
  const int k = int(key);
  if (k >= int(Key::Digit0) && k <= int(Key::Digit9)) {
    if (typed_.size() == 2) typed_.clear();  // a third digit starts a new number
    typed_ += char('0' + (k - int(Key::Digit0)));
    return true;
  }
  switch (key) {
    case Key::Backspace:
      typed_.clear();
      return true;
    case Key::Space:
    case Key::Return:
    case Key::Comma:
      if (!typed_.empty()) {
        // typed_ holds one or two digits here, so the conversion cannot fail. A number outside
        // 1..44, such as 45, is dropped, yet the key still counts as handled.
        const int n = std::stoi(typed_);
        typed_.clear();
        if (n >= 1 && n <= 44) Toggle(n);
        return true;
      }
      if (key == Key::Comma) return true;
      // With a button focused, Space falls through to the base class. Return with nothing typed
      // does so too, whether or not the frame is shown.
      if (key == Key::Space && focusShown_ && !App().FocusButton()) {
        Toggle(focusNumber_);
        return true;
      }
      break;
    case Key::Up:
    case Key::Down:
    case Key::Left:
    case Key::Right: {
      // Only the very first arrow key lands here. After Tab the frame is hidden but focusNumber_
      // is kept, so the next arrow moves on from the remembered number.
      if (!focusShown_ && focusNumber_ == 0) {
        MoveFocus(1);
        return true;
      }
      int col = Column(focusNumber_ ? focusNumber_ : 1), row = Row(focusNumber_ ? focusNumber_ : 1);
      if (key == Key::Up) row = std::max(0, row - 1);
      if (key == Key::Down) row = std::min(6, row + 1);
      if (key == Key::Left) col = std::max(0, col - 1);
      if (key == Key::Right) col = std::min(6, col + 1);
      // Right from 38 (column 5, row 2) computes 45 and so lands on 44, one row higher.
      MoveFocus(std::min(44, 7 * col + row + 1));  // the last column holds only 43 and 44
      return true;
    }
    case Key::Tab:
      // The buttons take the keyboard; the frame goes until an arrow key brings it back.
      if (focusShown_) {
        platform::HDC dc = GetDC();
        DrawFocusFrame(dc, focusNumber_, false);
        ReleaseDC(dc);
        focusShown_ = false;
      }
      break;
    default:
      break;
  }
  return AnalyzerWindow::KeyDown(key, shift);
}

// The stored click is not cleared here, so every call applies it again. A caller that wants only a
// redraw must first move the click off the grid, as Paint does.
void EnterDataWindow::Validity() {
  shell::SharedState& s = GetState();
  platform::HDC dc = GetDC();
  platform::SetBkColor(dc, palette::kLightGrey);

  if (const int n = NumberAt(s.EntryClickX, s.EntryClickY)) {
    const analysis::SlotChange change = analysis::ApplyNumber(s.EntryNumbers, n);
    if (change.deselected != 0) {
      const platform::Rect box = ChosenBox(n);
      // The box of a number just dropped is painted over in the background colour, because the
      // loop below draws boxes only for numbers still held.
      DrawFrame(dc, box.left, box.top, box.right, box.bottom, 4, palette::kLightGrey);
    }
    s.EntryNumbers = change.slots;
  }

  platform::SetTextColor(dc, palette::kBlue);
  for (int k = 1; k <= 6; ++k) PutText(dc, SlotLeft(k) + kSlotTextX, kSlotTextY, SlotText(s.EntryNumbers[k]), 4);
  for (int k = 1; k <= 6; ++k) {
    // An empty slot holds 0, for which ChosenBox would give a box in row -1, above the grid.
    if (s.EntryNumbers[k] == 0) continue;
    const platform::Rect box = ChosenBox(s.EntryNumbers[k]);
    DrawFrame(dc, box.left, box.top, box.right, box.bottom, 4, palette::kRed);
  }

  s.EntryInvalid = analysis::EntryInvalidOf(s.EntryNumbers);
  if (s.EntryInvalid == 0) {
    platform::SetTextColor(dc, palette::kBlue);
    PutText(dc, kValidAt.x, kValidAt.y, kValidText);
  } else {
    platform::SetTextColor(dc, palette::kRed);
    PutText(dc, kInvalidAt.x, kInvalidAt.y, kInvalidText);
  }
  ReleaseDC(dc);
}

void EnterDataWindow::Save() {
  shell::SharedState& s = GetState();
  if (s.ViewState != shell::ViewState::EnterData || s.EntryInvalid != 0) return;
  data::DrawRecord record{};
  for (int k = 1; k <= 6; ++k) record[k - 1] = s.EntryNumbers[k];
  if (!data::IsValidRecord(record, false)) return;  // only a complete entry is ever stored

  // The change is made on a copy and written to disk first; memory follows only when that worked.
  data::DrawHistory updated = s.history;
  std::string error;
  const bool append = s.EntryPosition == kNextDrawRow;
  bool stored = true;
  if (append) {
    stored = updated.AppendDraw(record, &error);
  } else {
    // A correction may touch only the newest 208 draws: with 1000 draws, DrawCursor must lie in
    // 792..999.
    assert(s.DrawCursor >= s.history.DrawCount() - 208 && s.DrawCursor < s.history.DrawCount());
    updated.ReplaceDraw(s.DrawCursor, record);
  }
  // A failed append skips the disk write. With no persist function set, the change is kept in
  // memory only.
  if (stored && s.persist) stored = s.persist(updated, &error);
  if (!stored) {
    App().MessageBox(this, "The draw could not be saved: " + error, "Save failed");
    return;
  }
  s.history = std::move(updated);

  if (append) {
    // The selector beneath now stands on a history one draw longer: the saved draw is row 208, and
    // row 209 is the draw after it. DrawCursor keeps naming the saved draw.
    s.EntryBase = s.history.DrawCount();
    s.EntryPosition = kNewestRow;
    // With 1000 draws before the append, EntryBase is now 1001 and 1001 - 209 + 208 = 1000, the
    // zero-based index of the saved draw.
    assert(s.DrawCursor == s.EntryBase - kNextDrawRow + s.EntryPosition);
  }
  // As "Exit without Saving": back to the selection screen with its menu restored.
  shell::LeaveSecondLevel(*this);
}

void AddEnterDataCommands(shell::CommandTable& commands) {
  commands.Add(
      shell::kCmdSaveAndExit, shell::kCmdSaveAndExit,
      [](shell::AnalyzerWindow& receiver, int) {
        if (auto* screen = dynamic_cast<EnterDataWindow*>(&receiver)) screen->Save();
      },
      shell::ViewState::EnterData);
}

}  // namespace entry
