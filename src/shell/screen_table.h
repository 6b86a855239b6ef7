#pragma once
// Which screen is active, and the one table that says for every screen how it opens, what it shows in
// its caption and menu bar, what it grays beneath it while it is open, and how it redraws a change.
#include <cstdint>
#include <span>

#include "shell/ids.h"

namespace shell {

// The active screen. The MainWindow's constructor sets Main; the base class of every screen sets the
// screen's own value when it is made, and the two exit commands set it back. The `state` script command
// prints the number.
enum class ViewState : std::int16_t {
  Main = 0,
  FrequencyAnalyzer = 1,
  RegressionAnalyzer = 2,
  ConjunctionAnalyzer = 3,
  OverdueChart = 4,
  ChartDateSelect = 5,
  Patterns = 6,
  EntryDateSelect = 7,
  TrendDateSelect = 8,
  SkippingHabit = 9,
  RandomGenerator = 10,
  FrequencyChart = 11,
  TrendGraph = 12,
  EnterData = 13,
};

// The RefreshCommands (kRefreshDateDisplay ..) are in shell/ids.h.

// How many values ViewState takes: the MainWindow and every screen.
inline constexpr int kViewStates = 14;

// First-level screens open from the MainWindow; second-level screens open from a date selector, which
// stays open beneath them.
enum class ScreenLevel { First, Second };

struct ScreenInfo {
  ViewState kind;
  ScreenLevel level;
  const char* caption;
  const char* menu;  // the menu resource, as the screen asks for it
  int helpItem;      // the one item of its menu's "Help" pop-up
  ViewState parent;  // the window that opens and owns it
  int openCommand;   // the button on the parent that opens it
  // While a second-level screen is open, its parent's "Help" item is grayed, and with drawSteps also the
  // parent's "Go Back" and "Go Forward" items. A first-level screen grays the MainWindow's About and Help.
  bool graysDrawSteps;
  int refreshCommand;  // the RefreshCommand that redraws its changing part, or 0 (it repaints instead)
};

// Every screen, in ViewState order.
std::span<const ScreenInfo> Screens();
// The row of a screen; nullptr for Main and for any value that names no screen.
const ScreenInfo* FindScreen(ViewState kind);
// The row of the screen that openCommand opens from parent, or nullptr.
const ScreenInfo* ScreenOpenedBy(ViewState parent, int openCommand);

}  // namespace shell
