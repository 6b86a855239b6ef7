#pragma once
// The process's entry point: the command line, the history file and its lock, the one-shot commands
// (--import, --merge, --export, --check, --report, --restore-backup), and the program on the real window
// or the headless script.
namespace program {

int RunProgram(int argc, char** argv, const char* version);

}  // namespace program
