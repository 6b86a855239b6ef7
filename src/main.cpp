// Program entry: the command line, the screens and the report, all in program/.
#include "program/run_program.h"

int main(int argc, char** argv) { return program::RunProgram(argc, argv, HALVERN_VERSION); }
