#pragma once
// What the headless program's `state` and `menustate` commands print.
#include <optional>
#include <string>

#include "shell/analyzer_window.h"

namespace shell {

// "ViewState=… TestedNumber=… TimePeriod=… DrawCursor=… EntryPosition=… EntryBase=… DrawCount=…
// RandomSet=a,b,c,d,e,f Windows="caption|caption|…"", the open windows listed bottom to top.
std::string StateLine(const Shell& shell);

// "enabled", "grayed" or "absent" for item id in the menu of window "main", "active" (the window with
// the focus, or the one that owns the focused button) or "owner" (the window that owns the active one);
// nothing when window names none of them.
std::optional<std::string> MenuStateWord(const Shell& shell, const std::string& window, int id);

}  // namespace shell
