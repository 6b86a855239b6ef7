#pragma once
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "shell/analyzer_window.h"

namespace shell {

// What `--report FILE [--period P] [--to DATE]` asks for, handed to the report writer as given.
struct ReportRequest {
  std::string file;
  std::optional<std::string> period, to;
  std::string historyPath;
  std::optional<std::string> tickets;  // a file of tickets whose matches the report adds
};
// Writes a report and gives the exit code; the report sits above the screens, so the entry supplies it.
using ReportWriter = std::function<int(const ReportRequest&, std::ostream& out, std::ostream& err)>;

// The whole program: the command line, the history file and its lock, the MainWindow, and the loop on
// the SDL window or the headless script. registerScreens fills in the screen makers and their commands.
int RunProgram(int argc, char** argv, const std::function<void(Shell&)>& registerScreens, const char* version,
               const ReportWriter& writeReport = {});

}  // namespace shell
