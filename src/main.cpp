// Program entry: the shell with the thirteen screens wired in.
#include "program/screens.h"
#include "shell/program.h"

int main(int argc, char** argv) { return shell::RunProgram(argc, argv, program::RegisterScreens, HALVERN_VERSION); }
