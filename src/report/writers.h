#pragma once
// The report in its three formats: one self-contained HTML page, Markdown, and CSV (one section a table).
#include <string>

#include "report/report.h"

namespace report {

std::string MarkdownReport(const Report& report);
std::string CsvReport(const Report& report);
// No network and no other file: the style, the sorting script and the SVG charts are all in the page.
std::string HtmlReport(const Report& report);

}  // namespace report
