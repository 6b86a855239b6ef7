#pragma once
// The date-selection screens: a month calendar with the selected draw's day boxed, its date in
// words and its six numbers. The Frequency Chart and Trend Graph selectors range over every stored draw;
// the entry selector over the 208 newest draws and the next one.
#include <cstdint>
#include <string>

#include "shell/analyzer_window.h"
#include "shell/ids.h"

namespace archive {

// The navigation commands of the date-selection screens are kCmdOneDrawBack .. kCmdLastEnteredDraw and
// the "Go Back" / "Go Forward" items, in shell/ids.h.

// The step of a "Go Back" / "Go Forward" item: 100, 200, 500 or 1000; 0 for any other id.
int MenuStep(int command);

// DrawCursor after a navigation command on the Frequency Chart or Trend Graph selector, whose range is
// 0..drawCount - 1. A command that is not theirs leaves the cursor as it is.
int NavigateArchive(int command, int cursor, int drawCount);

struct EntrySelection {
  int position = 0;  // EntryPosition, the WorkingTable row 1..209
  int cursor = 0;    // DrawCursor = entryBase - 209 + position
  bool operator==(const EntrySelection&) const = default;
};
// The selection after a navigation command on the entry selector (rows 1..209 of the WorkingTable as it
// was when the screen opened, entryBase draws). Commands it has no button for leave it as it is.
EntrySelection NavigateEntry(int command, EntrySelection selection, int entryBase);

// A day cell of the month grid: " 18 ", "  4 ", or five blanks for an empty cell (day 0).
std::string CalendarCellText(int day);
// A number slot: the number in width 2 between two blanks ("  0 ", " 42 ").
std::string DrawNumberText(int number);

// The date, month calendar and numbers of the draw under DrawCursor, drawn on screen with a DC of its
// own. Leaves SelectedDateText and SelectedDateCountText for the screens opened from the selector.
void DateDisplay(shell::AnalyzerWindow& screen);

// The paint the selectors share: frame, panels, calendar lines, number boxes, weekday headings,
// then the date display.
class DateSelectWindow : public shell::AnalyzerWindow {
 public:
  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;
  // Left and Right step one draw, PageUp and PageDown eight, End goes to the newest: as the buttons do.
  bool KeyDown(platform::Key key, bool shift) override;
  // RefreshCommand kRefreshDateDisplay: the date display.
  void Refresh();

 protected:
  DateSelectWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption, shell::ViewState kind);
};

// "Frequency Chart - Select Date": starts at the newest draw.
class ChartDateSelectWindow : public DateSelectWindow {
 public:
  ChartDateSelectWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);
};

// "Enter New or Change Old Data - Select Date": starts at row 208, the newest draw.
class EntryDateSelectWindow : public DateSelectWindow {
 public:
  EntryDateSelectWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);
};

// "Archives - Trend Graph Select Date": starts at the first draw.
class TrendDateSelectWindow : public DateSelectWindow {
 public:
  TrendDateSelectWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);
};

// The navigation rows the selectors share: the draw-step buttons and the "Go Back" and "Go Forward"
// menu items.
void AddDateSelectionCommands(shell::CommandTable& commands);

}  // namespace archive
