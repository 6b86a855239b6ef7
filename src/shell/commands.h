#pragma once
// The shell's rows of the one command table: opening and leaving screens, the tested number and the
// time period, new random numbers, and the help and About dialogs.
#include "shell/analyzer_window.h"
#include "shell/ids.h"
#include "shell/program_resources.h"

namespace shell {

// The caption of a screen, from the screen table; "" for the MainWindow and any value that names no screen.
const char* ScreenCaption(ViewState viewState);

// The screen that launch button id opens from the MainWindow; Main for any other id.
ViewState LaunchedViewState(int launchId);

// Command kCmdExitSecondLevel: back from a second-level screen to the date selector beneath it, with the selector's
// menu items enabled again; the receiver is closed. Ignored on every other kind of window.
void LeaveSecondLevel(AnalyzerWindow& receiver, int id = 0);

// Adds the shell's rows (every row that is not a screen's own) to shell.commands.
void RegisterShellCommands(Shell& shell);

}  // namespace shell
