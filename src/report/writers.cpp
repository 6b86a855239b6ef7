#include "report/writers.h"

#include <algorithm>
#include <sstream>

#include "report/tables.h"

namespace report {
namespace {

std::string MarkdownCell(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string Html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A text that reads as a figure, right-aligned in the HTML tables.
bool LooksNumeric(const std::string& text) {
  return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) ||
                           (text[0] == '-' && text.size() > 1 && std::isdigit(static_cast<unsigned char>(text[1]))));
}

// The frequency of each number in a period as bars, in the Frequency Analyzer's colours: light grey
// ground, red frame, dark green axes, purple bars at the screen's x = 13n + 44, a dotted magenta line
// at the expected count. The scale starts at 0, so bar heights compare as counts do.
std::string FrequencyChart(const PeriodFrequency& f, int drawCount) {
  constexpr int kWidth = 640, kHeight = 250, kFoot = 210, kTallest = 180;
  int most = 1;
  for (int n = 1; n <= 44; ++n) most = std::max(most, f.count[std::size_t(n)]);
  const double top = std::max<double>(most, f.expected);
  std::ostringstream s;
  s << "<svg class=\"chart\" viewBox=\"0 0 " << kWidth << " " << kHeight << "\" role=\"img\" aria-label=\""
    << Html("Frequency of each number, " + PeriodName(f.period, drawCount)) << "\">\n";
  s << "<rect x=\"1.5\" y=\"1.5\" width=\"" << kWidth - 3 << "\" height=\"" << kHeight - 3
    << "\" fill=\"#c0c0c0\" stroke=\"#ff0000\" stroke-width=\"3\"/>\n";
  s << "<line x1=\"38\" y1=\"" << kFoot + 1 << "\" x2=\"630\" y2=\"" << kFoot + 1
    << "\" stroke=\"#007f00\" stroke-width=\"3\"/>\n";
  s << "<line x1=\"40\" y1=\"12\" x2=\"40\" y2=\"" << kFoot << "\" stroke=\"#007f00\" stroke-width=\"3\"/>\n";
  s << "<text x=\"34\" y=\"" << kFoot + 4 << "\" class=\"scale\">0</text>\n";
  s << "<text x=\"34\" y=\"" << kFoot - kTallest + 4 << "\" class=\"scale\">" << FixedText(top, 0) << "</text>\n";
  for (int n = 1; n <= 44; ++n) {
    const int c = f.count[std::size_t(n)];
    const double h = c / top * kTallest;
    const int x = 13 * n + 44;
    s << "<rect x=\"" << x - 1.5 << "\" y=\"" << FixedText(kFoot - h, 1) << "\" width=\"3\" height=\""
      << FixedText(h, 1) << "\" fill=\"#7f007f\"><title>" << n << ": " << c << "</title></rect>\n";
    s << "<text x=\"" << x << "\" y=\"" << kFoot + 20 << "\" class=\"label\">" << n << "</text>\n";
  }
  const std::string expectedY = FixedText(kFoot - f.expected / top * kTallest, 1);
  s << "<line x1=\"41\" y1=\"" << expectedY << "\" x2=\"630\" y2=\"" << expectedY
    << "\" stroke=\"#ff00ff\" stroke-dasharray=\"2 2\"><title>expected " << FixedText(f.expected, 2)
    << "</title></line>\n";
  s << "<text x=\"630\" y=\"" << kHeight - 8 << "\" class=\"title\">" << Html(PeriodName(f.period, drawCount))
    << "</text>\n";
  s << "</svg>\n";
  return s.str();
}

// A table in its own section, with a chart (or nothing) between its title and its rows.
void HtmlTable(std::ostringstream& s, const Table& t, const std::string& chart) {
  s << "<section id=\"" << t.id << "\">\n<h2>" << Html(t.title) << "</h2>\n" << chart;
  if (!t.note.empty()) s << "<p class=\"note\">" << Html(t.note) << "</p>\n";
  s << "<table class=\"sortable\" id=\"table-" << t.id << "\">\n<thead><tr>";
  for (const std::string& h : t.headers) s << "<th scope=\"col\">" << Html(h) << "</th>";
  s << "</tr></thead>\n<tbody>\n";
  for (const auto& row : t.rows) {
    s << "<tr>";
    for (const std::string& cell : row)
      s << (LooksNumeric(cell) ? "<td class=\"n\">" : "<td>") << Html(cell) << "</td>";
    s << "</tr>\n";
  }
  s << "</tbody>\n</table>\n</section>\n";
}

constexpr const char* kStyle = R"(
body { font: 14px/1.4 "DejaVu Sans", sans-serif; margin: 1.5em auto; max-width: 60em; color: #000; background: #fff; }
h1 { color: #7f0000; font-size: 1.5em; }
h2 { color: #00007f; font-size: 1.15em; margin-top: 1.6em; }
p.note { color: #333; margin: 0.2em 0 0.5em; }
ul.chance li { margin: 0.3em 0; }
table { border-collapse: collapse; margin: 0.3em 0 1em; }
th, td { border: 1px solid #7f7f7f; padding: 0.15em 0.5em; }
th { background: #c0c0c0; color: #00007f; text-align: left; cursor: pointer; user-select: none; }
th[aria-sort="ascending"]::after { content: " \25B2"; }
th[aria-sort="descending"]::after { content: " \25BC"; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
#table-tickets td:first-child { white-space: nowrap; }
tbody tr:nth-child(even) { background: #f0f0f0; }
svg.chart { width: 100%; max-width: 640px; display: block; margin: 0.5em 0; }
svg.chart text { font: 9px "DejaVu Sans", sans-serif; }
svg.chart text.label { fill: #7f0000; text-anchor: middle; }
svg.chart text.scale { fill: #00007f; text-anchor: end; }
svg.chart text.title { fill: #7f0000; text-anchor: end; font-size: 11px; }
@media print {
  body { margin: 0; max-width: none; font-size: 10pt; }
  th { cursor: auto; }
  th::after { content: none !important; }
  section, svg.chart, tr { break-inside: avoid; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

// Sorting by a column: click (or Enter) on its heading; again for the other direction. Cells compare as
// numbers where they read as numbers, else as text. Without script the tables stay in their own order.
constexpr const char* kScript = R"(
for (const th of document.querySelectorAll('table.sortable th')) {
  th.tabIndex = 0;
  th.title = 'Sort by this column';
  const sort = () => {
    const table = th.closest('table'), body = table.tBodies[0], col = th.cellIndex;
    const up = th.getAttribute('aria-sort') !== 'ascending';
    for (const h of table.querySelectorAll('th')) h.removeAttribute('aria-sort');
    th.setAttribute('aria-sort', up ? 'ascending' : 'descending');
    const key = r => { const t = r.cells[col].textContent, v = parseFloat(t); return isNaN(v) ? t : v; };
    const rows = [...body.rows].sort((a, b) => {
      const x = key(a), y = key(b);
      const c = typeof x === 'number' && typeof y === 'number' ? x - y : String(x).localeCompare(String(y));
      return up ? c : -c;
    });
    for (const r of rows) body.appendChild(r);
  };
  th.addEventListener('click', sort);
  th.addEventListener('keydown', e => { if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); sort(); } });
}
)";

}  // namespace

std::string MarkdownReport(const Report& report) {
  std::ostringstream s;
  s << "# " << ReportTitle(report) << "\n\n## Does anything differ from chance?\n\n";
  for (const PeriodFrequency& f : report.frequency) s << "- " << ChanceSentence(f, report.drawCount) << "\n";
  for (const Table& t : ReportTables(report)) {
    s << "\n## " << MarkdownCell(t.title) << "\n\n";
    if (!t.note.empty()) s << t.note << "\n\n";
    s << "|";
    for (const std::string& h : t.headers) s << " " << MarkdownCell(h) << " |";
    s << "\n|";
    for (std::size_t i = 0; i < t.headers.size(); ++i) s << (i == 0 ? " --- |" : " ---: |");
    s << "\n";
    for (const auto& row : t.rows) {
      s << "|";
      for (const std::string& cell : row) s << " " << MarkdownCell(cell) << " |";
      s << "\n";
    }
  }
  return s.str();
}

std::string CsvReport(const Report& report) {
  std::ostringstream s;
  bool first = true;
  for (const Table& t : ReportTables(report)) {
    if (!first) s << "\n";
    first = false;
    s << CsvField(t.title) << "\n";
    for (std::size_t i = 0; i < t.headers.size(); ++i) s << (i ? "," : "") << CsvField(t.headers[i]);
    s << "\n";
    for (const auto& row : t.rows) {
      for (std::size_t i = 0; i < row.size(); ++i) s << (i ? "," : "") << CsvField(row[i]);
      s << "\n";
    }
  }
  return s.str();
}

std::string HtmlReport(const Report& report) {
  const std::vector<Table> tables = ReportTables(report);
  std::ostringstream s;
  s << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" << Html(ReportTitle(report))
    << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n<h1>" << Html(ReportTitle(report)) << "</h1>\n";
  s << "<p>Every figure below is computed by the same code as the screens. Click a column heading to sort a "
       "table by it.</p>\n";
  s << "<section id=\"verdict\">\n<h2>Does anything differ from chance?</h2>\n<ul class=\"chance\">\n";
  for (const PeriodFrequency& f : report.frequency)
    s << "<li>" << Html(ChanceSentence(f, report.drawCount)) << "</li>\n";
  s << "</ul>\n</section>\n";
  for (const Table& t : tables) {
    // Each period's chart stands above its frequency table.
    std::string chart;
    for (const PeriodFrequency& f : report.frequency)
      if (t.id == "frequency-" + PeriodTag(f.period)) chart = FrequencyChart(f, report.drawCount);
    HtmlTable(s, t, chart);
  }
  s << "<script>" << kScript << "</script>\n</body>\n</html>\n";
  return s.str();
}

}  // namespace report
