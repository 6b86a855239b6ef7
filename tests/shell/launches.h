#pragma once
// What the main window opens, read from the screen table and the MainWindow's button table: the commands
// of the first-level screens, by launch button or by menu item.
#include <algorithm>
#include <vector>

#include "shell/main_window.h"
#include "shell/screen_table.h"

namespace launches {

inline bool HasLaunchButton(int openCommand) {
  const auto buttons = shell::MainWindowButtons();
  return std::any_of(buttons.begin(), buttons.end(), [&](const shell::ButtonDef& b) { return b.id == openCommand; });
}

// The opening commands of the first-level screens that have no launch button (the main window's menu
// opens them), in table order.
inline std::vector<int> MenuLaunchCommands() {
  std::vector<int> ids;
  for (const shell::ScreenInfo& s : shell::Screens())
    if (s.level == shell::ScreenLevel::First && !HasLaunchButton(s.openCommand)) ids.push_back(s.openCommand);
  return ids;
}

// The opening command of every first-level screen: the launch buttons' in button-table order, then the
// menu's. The main window's Help menu tells of the screens in this order.
inline std::vector<int> LaunchCommands() {
  std::vector<int> ids;
  for (const shell::ButtonDef& b : shell::MainWindowButtons())
    if (shell::ScreenOpenedBy(shell::ViewState::Main, b.id)) ids.push_back(b.id);
  for (int id : MenuLaunchCommands()) ids.push_back(id);
  return ids;
}

// The main window's Help items, one per first-level screen, in LaunchCommands order.
inline std::vector<int> MainHelpItems() {
  std::vector<int> ids;
  for (int id : LaunchCommands()) ids.push_back(shell::LaunchHelpItem(id));
  return ids;
}

}  // namespace launches
