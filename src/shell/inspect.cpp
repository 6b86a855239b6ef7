/*
 * Reads the live shell and turns it into text without changing it: one line of shared state and
 * window captions, or one word for a menu item. Nothing is cached, so each answer holds for the
 * moment of the call.
 */
#include "shell/inspect.h"

#include <sstream>

#include "platform/ui/desktop.h"

namespace shell {
namespace {

// Puts a backslash before every quote and backslash, so that a caption holding a quote cannot end
// the field early: a"b comes out as "a\"b".
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace

std::string StateLine(const Shell& shell) {
  const SharedState& s = shell.state;
  std::ostringstream line;
  line << "ViewState=" << int(s.ViewState) << " TestedNumber=" << s.TestedNumber << " TimePeriod=" << s.TimePeriod
       << " DrawCursor=" << s.DrawCursor << " EntryPosition=" << s.EntryPosition << " EntryBase=" << s.EntryBase
       << " DrawCount=" << s.history.DrawCount() << " RandomSet=";
  // The cast makes a character-sized element print as a number.
  for (std::size_t i = 0; i < s.RandomSet.size(); ++i) line << (i ? "," : "") << int(s.RandomSet[i]);
  std::string windows;
  auto add = [&windows](const std::string& caption) { windows += (windows.empty() ? "" : "|") + caption; };
  for (const platform::Window* w : shell.app.GetDesktop().GetWindows()) add(w->GetCaption());
  line << " Windows=" << Quoted(windows);
  return line.str();
}

std::optional<std::string> MenuStateWord(const Shell& shell, const std::string& window, int id) {
  const platform::Window* target = nullptr;
  if (window == "main") {
    target = shell.state.MainWindow;
  } else if (window == "active" || window == "owner") {
    target = shell.app.FocusWindow();
    // A focus window without a parent leaves target null, which reads as "absent" below, not as
    // nullopt; that is kept for an unknown window word.
    if (target && window == "owner") target = target->Parent();
  } else {
    return std::nullopt;
  }
  const platform::Menu* menu = target && !target->IsDestroyed() ? target->GetMenu() : nullptr;
  if (!menu) return "absent";
  switch (menu->GetState(id)) {
    case platform::MenuItemState::Enabled:
      return "enabled";
    case platform::MenuItemState::Grayed:
      return "grayed";
    case platform::MenuItemState::Absent:
      return "absent";
  }
  return "absent";
}

}  // namespace shell
