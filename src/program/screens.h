#pragma once
#include "shell/analyzer_window.h"

namespace program {

// Wires every screen into the shell: their makers and their own command rows. The program, the
// benchmarks and the in-process tests all build the same program with it.
void RegisterScreens(shell::Shell& shell);

}  // namespace program
