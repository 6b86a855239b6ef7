#pragma once
// The shell's rows of the one command table: opening and leaving screens, the tested number and the
// time period, new random numbers, and the help and About dialogs.
#include <span>

#include "shell/analyzer_window.h"

namespace shell {

// The screen captions, by the ViewState value each screen sets (1..13); "" for any other value.
const char* ScreenCaption(int viewState);

// The ViewState of the screen that launch button id (1000..1009) opens.
int LaunchedViewState(int launchId);

// The commands that open a dialog, with the template each asks for.
struct DialogCommand {
  int id;
  const char* templateName;
};
std::span<const DialogCommand> DialogCommands();

// Adds the shell's rows (every row that is not a screen's own) to shell.commands.
void RegisterShellCommands(Shell& shell);

}  // namespace shell
