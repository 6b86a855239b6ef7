// Program entry: the shell with the thirteen screens and the report wired in.
#include "program/screens.h"
#include "report/report_command.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  return shell::RunProgram(argc, argv, program::RegisterScreens, HALVERN_VERSION, report::ReportCommand);
}
