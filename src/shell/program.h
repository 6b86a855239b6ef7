#pragma once
#include <functional>

#include "shell/analyzer_window.h"

namespace shell {

// The whole program: the command line, the history file and its lock, the MainWindow, and the loop on
// the SDL window or the headless script. registerScreens fills in the screen makers and their commands.
int RunProgram(int argc, char** argv, const std::function<void(Shell&)>& registerScreens, const char* version);

}  // namespace shell
