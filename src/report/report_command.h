#pragma once
// `halvern --report FILE [--period P] [--to DATE] [--tickets FILE]`: the report of the stored history, in
// the format of the file's extension (.html, .md, .csv), or Markdown on standard output for "-".
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "data/draw_history.h"

namespace report {

// What `--report FILE [--period P] [--to DATE] [--tickets FILE]` asks for, as given, and the history file
// it reads.
struct ReportRequest {
  std::string file;
  std::optional<std::string> period, to;
  std::string historyPath;
  std::optional<std::string> tickets;  // a file of tickets whose matches the report adds
};

enum class Format { Html, Markdown, Csv };
// The format a report file's name asks for; nothing for a name without a known extension.
std::optional<Format> FormatOfFile(const std::string& file);

// The text of the report of history in format, over periods (a non-empty subset of kAllPeriods) and with
// the matches of tickets; standIn: the history is the built-in one, and the report's first line says so.
std::string ReportText(const data::DrawHistory& history, Format format, bool standIn, const std::vector<int>& periods,
                       const std::vector<data::DrawRecord>& tickets = {});

// Reads the history file (the built-in history when there is none) without locking or changing it, and
// writes the report. Exit code 0; 2 for a file name, period or date that cannot be used; 1 when the history
// file is broken, the tickets file cannot be read or holds a fault (as --check FILE), or the report cannot
// be written.
int ReportCommand(const ReportRequest& request, std::ostream& out, std::ostream& err);

}  // namespace report
