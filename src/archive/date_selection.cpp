#include "archive/date_selection.h"

#include <memory>

#include "data/draw_calendar.h"
#include "platform/ui/backend.h"
#include "shell/buttons.h"
#include "shell/ids.h"
#include "shell/palette.h"
#include "shell/primitives.h"
#include "shell/text.h"

namespace archive {

using platform::Key;
using platform::PS_SOLID;
using shell::DrawFrame;
using shell::DrawLine;
using shell::PutText;
namespace palette = shell::palette;

namespace {

constexpr int kEntryRows = 209;  // WorkingTable rows; 209 is the next draw
constexpr int kNewestEntryRow = 208;

// Creation order matters: it is the Tab order. Every selector starts with its open button, whose
// text names its second screen, "Exit" and the steps back; then "First Entered Draw" where it has one,
// the steps ahead and "Last Entered Draw".
constexpr shell::ButtonDef kOpenButton{shell::kCmdOpenSecondLevel, nullptr, 318, 310, 310, 60};
constexpr shell::ButtonDef kExitAndBackButtons[] = {
    {shell::kCmdExit, "Exit", 318, 370, 310, 60},
    {shell::kCmdOneDrawBack, "1 Draw Back", 10, 310, 150, 40},
    {shell::kCmdEightDrawsBack, "8 Draws Back", 10, 350, 150, 40},
};
constexpr shell::ButtonDef kFirstButton{shell::kCmdFirstEnteredDraw, "First Entered Draw", 10, 390, 150, 40};
constexpr shell::ButtonDef kAheadButtons[] = {
    {shell::kCmdOneDrawAhead, "1 Draw Ahead", 160, 310, 150, 40},
    {shell::kCmdEightDrawsAhead, "8 Draws Ahead", 160, 350, 150, 40},
};
struct SelectorButtons {
  bool first;             // a "First Entered Draw" button
  shell::ButtonDef last;  // "Last Entered Draw"
};
// The chart and trend selectors; the entry selector has no "First Entered Draw", and its "Last Entered
// Draw" spans both columns.
constexpr SelectorButtons kArchiveButtons{true, {shell::kCmdLastEnteredDraw, "Last Entered Draw", 160, 390, 150, 40}};
constexpr SelectorButtons kEntryButtons{false, {shell::kCmdLastEnteredDraw, "Last Entered Draw", 10, 390, 300, 40}};

void AddButtons(shell::AnalyzerWindow& window, const char* openText, const SelectorButtons& buttons) {
  shell::ButtonDef open = kOpenButton;
  open.text = openText;
  shell::AddButton(window, open);
  shell::AddButtons(window, kExitAndBackButtons);
  if (buttons.first) shell::AddButton(window, kFirstButton);
  shell::AddButtons(window, kAheadButtons);
  shell::AddButton(window, buttons.last);
}

const char* InstructionText(shell::ViewState viewState, int* x) {
  using enum shell::ViewState;
  switch (viewState) {
    case ChartDateSelect:
    case FrequencyChart:
      *x = 330;
      return "Select End-Date for the Chart using Calendar";
    case EntryDateSelect:
    case EnterData:
      *x = 350;
      return "Please use Calendar to Select the Date";
    case TrendDateSelect:
    case TrendGraph:
      *x = 324;
      return "Select Start-Date for the Graph using Calendar";
    default:
      return nullptr;
  }
}

constexpr platform::Point kLargeDate{320, 96};
// Everything the date display draws lies left of the right panel's border at x = 632.
constexpr int kRightPanelInside = 631;
constexpr platform::Point kMonthHeader{82, 24};
constexpr int kLargeDateWidth = 50;
constexpr int kMonthHeaderWidth = 30;

// The calendar: seven day columns 40 pixels wide from x = 20, and below the row of day names six week
// rows 36 pixels tall, ruled in blue. Line i of each kind stands at ColumnLine(i) or RowLine(i); row
// line -1 is the top edge, and the outer column lines reach from it to the bottom edge.
constexpr int ColumnLine(int i) { return 40 * i + 20; }
constexpr int RowLine(int i) { return 36 * i + 50; }
constexpr int kTopEdge = RowLine(-1), kBottomEdge = 301;
constexpr int kRuleLeft = 21, kRuleRight = 300, kInnerRuleBottom = 300, kRuleWidth = 2;
// A day's box and text in column c of week row r (r >= 1); the day names in row 0.
constexpr int kDayBoxLeft = 5, kDayBoxRight = 34, kDayBoxTop = 5, kDayBoxBottom = 30, kDayTextX = 8;
constexpr int kDayNameX = 7, kDayTextY = 10;
// The six numbers of the selected draw in boxes 48 pixels apart.
constexpr int NumberBoxLeft(int k) { return 48 * k + 288; }
constexpr int kNumberBoxRight = 35, kNumberBoxTop = 158, kNumberBoxBottom = 194;
constexpr int kNumberTextX = 6, kNumberTextY = 168;
// The frames: the screen, the calendar panel and the right panel.
constexpr platform::Rect kLeftPanel{5, 5, 313, 434}, kRightPanel{313, 5, 632, 434};
constexpr int kHeadingX = 330, kHeadingY = 60, kInstructionY = 276;

// Moves the selection of the focused selector and redraws its date display. Ignored while a second-level
// screen is open and on the screens that have no such command.
void Navigate(shell::AnalyzerWindow& receiver, int id) {
  shell::SharedState& s = receiver.GetState();
  const shell::ScreenInfo* open = shell::FindScreen(s.ViewState);
  if (open && open->level == shell::ScreenLevel::Second) return;
  if (s.ViewState == shell::ViewState::ChartDateSelect || s.ViewState == shell::ViewState::TrendDateSelect) {
    s.DrawCursor = std::int16_t(NavigateArchive(id, s.DrawCursor, s.history.DrawCount()));
  } else if (s.ViewState == shell::ViewState::EntryDateSelect) {
    if (id == shell::kCmdFirstEnteredDraw || MenuStep(id) != 0) return;  // no such button or menu on this screen
    EntrySelection next = NavigateEntry(id, {s.EntryPosition, s.DrawCursor}, s.EntryBase);
    s.EntryPosition = std::int16_t(next.position);
    s.DrawCursor = std::int16_t(next.cursor);
  } else {
    return;
  }
  receiver.SendRefresh(shell::kRefreshDateDisplay);
}

}  // namespace

int MenuStep(int command) {
  static constexpr int kSteps[] = {100, 200, 500, 1000};
  if (command >= shell::kCmdGoBackFirst && command < shell::kCmdGoBackFirst + 4)
    return kSteps[command - shell::kCmdGoBackFirst];
  if (command >= shell::kCmdGoForwardFirst && command < shell::kCmdGoForwardFirst + 4)
    return kSteps[command - shell::kCmdGoForwardFirst];
  return 0;
}

int NavigateArchive(int command, int cursor, int drawCount) {
  const int newest = drawCount - 1;
  switch (command) {
    case shell::kCmdOneDrawBack:
      return cursor > 0 ? cursor - 1 : cursor;
    case shell::kCmdOneDrawAhead:
      return cursor < newest ? cursor + 1 : cursor;
    case shell::kCmdEightDrawsBack:
      return cursor > 7 ? cursor - 8 : 0;
    case shell::kCmdEightDrawsAhead:
      return cursor < drawCount - 8 ? cursor + 8 : newest;
    case shell::kCmdFirstEnteredDraw:
      return 0;
    case shell::kCmdLastEnteredDraw:
      return newest;
  }
  const int step = MenuStep(command);
  if (step == 0) return cursor;
  if (command < shell::kCmdGoForwardFirst) return cursor > step - 1 ? cursor - step : 0;
  return cursor < drawCount - step ? cursor + step : newest;
}

EntrySelection NavigateEntry(int command, EntrySelection sel, int entryBase) {
  switch (command) {
    case shell::kCmdOneDrawBack:
      if (sel.position > 1) return {sel.position - 1, sel.cursor - 1};
      return sel;
    case shell::kCmdOneDrawAhead:
      if (sel.position < kEntryRows) return {sel.position + 1, sel.cursor + 1};
      return sel;
    case shell::kCmdEightDrawsBack:
      if (sel.position > 8) return {sel.position - 8, sel.cursor - 8};
      return {1, entryBase - 208};
    case shell::kCmdEightDrawsAhead:
      if (sel.position < 202) return {sel.position + 8, sel.cursor + 8};
      return {kEntryRows, entryBase};
    case shell::kCmdLastEnteredDraw:
      return {kNewestEntryRow, entryBase - 1};
  }
  return sel;
}

std::string CalendarCellText(int day) { return day == 0 ? "     " : " " + shell::NumberText(day, 2) + " "; }

std::string DrawNumberText(int number) { return " " + shell::NumberText(number, 2) + " "; }

void DateDisplay(shell::AnalyzerWindow& screen) {
  shell::SharedState& s = screen.GetState();
  platform::HDC dc = screen.GetDC();
  // The large date's trailing blanks run past the right panel; they must not wipe its border.
  platform::IntersectClipRect(dc, 0, 0, kRightPanelInside, shell::ViewRegion.bottom);
  platform::SetBkColor(dc, palette::kLightGrey);

  const data::DrawDay date = data::DrawDate(s.DrawCursor);
  s.SelectedDateText = data::DateText(s.DrawCursor);

  platform::SetTextColor(dc, palette::kYellow);
  PutText(dc, kLargeDate.x, kLargeDate.y, data::CentreText(s.SelectedDateText, kLargeDateWidth));

  s.SelectedDateCountText = data::SelectedDateCountText(s.SelectedDateText, s.DrawCursor);

  platform::SetTextColor(dc, palette::kBlack);
  const std::string header = std::string(data::MonthNames[date.month]) + "  " + std::to_string(date.year);
  PutText(dc, kMonthHeader.x, kMonthHeader.y, data::CentreText(header, kMonthHeaderWidth));

  for (int r = 1; r <= 6; ++r) {
    for (int c = 0; c <= 6; ++c) {
      const int day = data::GridDay(date.year, date.month, r, c);
      // A grey box over every other cell wipes out the red box of an earlier display.
      const platform::Color pen = day == date.day ? palette::kRed : palette::kLightGrey;
      DrawFrame(dc, ColumnLine(c) + kDayBoxLeft, RowLine(r) + kDayBoxTop, ColumnLine(c) + kDayBoxRight,
                RowLine(r) + kDayBoxBottom, 3, pen);
      PutText(dc, ColumnLine(c) + kDayTextX, RowLine(r) + kDayTextY, CalendarCellText(day));
    }
  }

  // The entry selector shows the WorkingTable row, which for row 209 is the next draw's zeros.
  const bool entry = s.ViewState == shell::ViewState::EntryDateSelect || s.ViewState == shell::ViewState::EnterData;
  platform::SetTextColor(dc, palette::kBlue);
  for (int k = 1; k <= 6; ++k) {
    const int number = entry ? s.history.WorkingTable(s.EntryPosition, k) : s.history.DrawArchive(s.DrawCursor, k);
    PutText(dc, NumberBoxLeft(k) + kNumberTextX, kNumberTextY, DrawNumberText(number));
  }
  screen.ReleaseDC(dc);
}

DateSelectWindow::DateSelectWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption,
                                   shell::ViewState kind)
    : AnalyzerWindow(shell, parent, std::move(caption), kind) {}

bool DateSelectWindow::KeyDown(Key key, bool shift) {
  static constexpr std::pair<Key, int> kKeyButtons[] = {
      {Key::Left, shell::kCmdOneDrawBack},      {Key::Right, shell::kCmdOneDrawAhead},
      {Key::PageUp, shell::kCmdEightDrawsBack}, {Key::PageDown, shell::kCmdEightDrawsAhead},
      {Key::Home, shell::kCmdFirstEnteredDraw}, {Key::End, shell::kCmdLastEnteredDraw},
  };
  for (const auto& [k, button] : kKeyButtons) {
    if (k != key) continue;
    Command(button);
    return true;
  }
  return AnalyzerWindow::KeyDown(key, shift);
}

void DateSelectWindow::Paint(platform::HDC dc, const platform::Rect&) {
  platform::SetBkColor(dc, palette::kLightGrey);
  DrawFrame(dc, 1, 1, 636, 438, 3, palette::kRed);
  DrawFrame(dc, kLeftPanel.left, kLeftPanel.top, kLeftPanel.right, kLeftPanel.bottom, 3, palette::kMagenta);
  DrawFrame(dc, kRightPanel.left, kRightPanel.top, kRightPanel.right, kRightPanel.bottom, 3, palette::kMagenta);

  platform::SetTextColor(dc, palette::kDarkBlue);
  PutText(dc, kHeadingX, kHeadingY, "Halvern Numbers Drawn on:");
  int x = 0;
  if (const char* instruction = InstructionText(GetState().ViewState, &x)) PutText(dc, x, kInstructionY, instruction);

  for (int i = -1; i <= 7; ++i) {
    if (i >= 0) {
      const bool edge = i == 0 || i == 7;
      DrawLine(dc, ColumnLine(i), edge ? kTopEdge : RowLine(0), ColumnLine(i), edge ? kBottomEdge : kInnerRuleBottom,
               PS_SOLID, kRuleWidth, palette::kBlue);
    }
    if (i >= 1 && i <= 6)
      DrawFrame(dc, NumberBoxLeft(i), kNumberBoxTop, NumberBoxLeft(i) + kNumberBoxRight, kNumberBoxBottom, 3,
                palette::kMagenta);
    DrawLine(dc, kRuleLeft, RowLine(i), kRuleRight, RowLine(i), PS_SOLID, kRuleWidth, palette::kBlue);
  }

  platform::SetTextColor(dc, palette::kYellow);
  for (int d = 0; d <= 6; ++d) PutText(dc, ColumnLine(d) + kDayNameX, RowLine(0) + kDayTextY, data::DayNames[d], 3);

  DateDisplay(*this);
}

ChartDateSelectWindow::ChartDateSelectWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : DateSelectWindow(shell, parent, std::move(caption), shell::ViewState::ChartDateSelect) {
  GetState().DrawCursor = std::int16_t(GetState().history.DrawCount() - 1);
  AddButtons(*this, "View Chart", kArchiveButtons);
}

EntryDateSelectWindow::EntryDateSelectWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : DateSelectWindow(shell, parent, std::move(caption), shell::ViewState::EntryDateSelect) {
  shell::SharedState& s = GetState();
  s.EntryBase = s.history.DrawCount();
  s.EntryPosition = kNewestEntryRow;
  s.DrawCursor = std::int16_t(s.EntryBase - kEntryRows + s.EntryPosition);
  AddButtons(*this, "Enter/Change Data", kEntryButtons);
}

TrendDateSelectWindow::TrendDateSelectWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : DateSelectWindow(shell, parent, std::move(caption), shell::ViewState::TrendDateSelect) {
  GetState().DrawCursor = 0;
  AddButtons(*this, "View Graph", kArchiveButtons);
}

void AddDateSelectionCommands(shell::CommandTable& commands) {
  commands.Add(shell::kCmdOneDrawBack, shell::kCmdLastEnteredDraw, Navigate);
  commands.Add(shell::kCmdGoBackFirst, shell::kCmdGoBackFirst + 3, Navigate);
  commands.Add(shell::kCmdGoForwardFirst, shell::kCmdGoForwardFirst + 3, Navigate);
}

void DateSelectWindow::Refresh() { DateDisplay(*this); }

}  // namespace archive
