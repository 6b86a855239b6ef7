#pragma once
// The "Enter New Data" screen: the six numbers of the next draw, or a correction of one of the 208
// newest, chosen by clicks on a grid of the 44 numbers.
#include <array>
#include <cstdint>
#include <string>

#include "analysis/number_sets.h"
#include "data/draw_history.h"
#include "platform/ui/backend.h"
#include "shell/analyzer_window.h"
#include "shell/ids.h"

namespace entry {

// True when a left click at client (x, y) lies in the grid's band and is handed to the validity routine.
bool InGridBand(int x, int y);
// The number whose grid cell accepts a click at (clickX, clickY), or 0 when none does.
int NumberAt(int clickX, int clickY);

// A slot's text: the value in width 2 between two blanks ("  0 ", " 17 ").
std::string SlotText(int value);

// The grid cell of number n (1..44), and the red box drawn inside it for a chosen number.
platform::Rect GridCell(int n);
platform::Rect ChosenBox(int n);

class EnterDataWindow : public shell::AnalyzerWindow {
 public:
  EnterDataWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);
  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;
  void LButtonDown(int x, int y) override;
  // The keyboard path: digits, then Space, Return or a comma, toggle that number as a click does;
  // arrows move a focus frame over the grid and Space toggles the number under it; Backspace clears
  // what was typed. Other keys (Tab to the buttons, Escape, F1) go on as on every screen.
  bool KeyDown(platform::Key key, bool shift) override;

  // RefreshCommand kRefreshEntry: applies the last click, then redraws the slots, the red boxes and the message.
  void Validity();
  // Command kCmdSaveAndExit: stores a complete entry as the selected draw, on disk first, and returns to the
  // selection screen; an incomplete entry is ignored. A save that fails leaves everything as it was.
  void Save();

 private:
  // Applies number n (1..44) exactly as a left click on its cell.
  void Toggle(int n);
  // Draws the focus frame round number n's cell, dotted, or wipes it out in the background colour.
  void DrawFocusFrame(platform::HDC dc, int n, bool shown);
  void MoveFocus(int n);

  std::string typed_;    // digits typed and not yet applied
  int focusNumber_ = 0;  // the number under the focus frame; 0 until an arrow key is used
  bool focusShown_ = false;
};

// The screen's own row: its save button, which on this screen replaces the launch command of the same id.
void AddEnterDataCommands(shell::CommandTable& commands);

}  // namespace entry
