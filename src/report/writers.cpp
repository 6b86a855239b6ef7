/*
 * Turns one Report into Markdown, CSV or HTML text. All three writers walk the same tables from
 * ReportTables, so a row added there reaches each format with no change here; the Markdown and
 * HTML writers also print the sentences on chance, while the CSV holds only figures and cells.
 * Table texts arrive unescaped, and each format has its own escaper, to be applied once, at the
 * point of writing. The writers share no state: each fills a local string stream and returns its
 * contents. The HTML page also needs its class names and ids to agree between markup, kStyle and
 * kScript.
 */
#include "report/writers.h"

#include <algorithm>
#include <sstream>

#include "analysis/pool.h"
#include "data/builtin_notice.h"
#include "report/tables.h"

namespace report {
namespace {

// A bare pipe would end the cell early and shift the rest of the row by a column, so "a|b" is
// written as "a\|b". Other characters pass through unchanged.
std::string MarkdownCell(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

// Quotes a field only when it holds a comma, a quote or a newline; others, the empty field
// included, go out as they are. Inside quotes each quote is doubled: a "b" becomes "a ""b""".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Covers both element text and quoted attribute values, hence the two kinds of quote. It works in
// a single pass, so the ampersands it writes are not escaped again; a second call on its result
// would do that and show the entity names on the page.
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

// A sentence for the page: escaped, with every figure in powers of ten ("5.13e-20") kept on one line,
// since a browser may break a line after the minus.
std::string HtmlSentence(const std::string& text) {
  // Escaping comes first, because the span tags added below are markup and must not be escaped
  // themselves.
  const std::string escaped = Html(text);
  std::string out;
  std::size_t i = 0;
  // Here i is the first character not yet written. Each pass copies up to some later point and
  // moves i there, so the loop ends and no text is lost or repeated.
  while (i < escaped.size()) {
    const std::size_t e = escaped.find("e-", i);
    // A figure needs a digit before the "e" and one after the minus; the tests against 0 and the
    // size come before the reads they guard. In "one-sided" the "e-" follows an "n", so it is
    // plain text.
    if (e == std::string::npos || e == 0 || !std::isdigit(static_cast<unsigned char>(escaped[e - 1])) ||
        e + 2 >= escaped.size() || !std::isdigit(static_cast<unsigned char>(escaped[e + 2]))) {
      // Copies through the "e" itself, so that the next search starts behind it and cannot find
      // the same "e-" again.
      const std::size_t next = e == std::string::npos ? escaped.size() : e + 1;
      out += escaped.substr(i, next - i);
      i = next;
      continue;
    }
    std::size_t from = e;
    // Widens the match to the whole figure, backwards over digits and points, then forwards over
    // digits. In "p = 5.13e-20" the "e" is at 8, from stops at 4 and to at 12. Stopping at i keeps
    // it out of text already written.
    while (from > i && (std::isdigit(static_cast<unsigned char>(escaped[from - 1])) || escaped[from - 1] == '.'))
      --from;
    std::size_t to = e + 2;
    while (to < escaped.size() && std::isdigit(static_cast<unsigned char>(escaped[to]))) ++to;
    // The nb class is what forbids the line break, through its rule in kStyle.
    out += escaped.substr(i, from - i) + "<span class=\"nb\">" + escaped.substr(from, to - from) + "</span>";
    i = to;
  }
  return out;
}

// A text that reads as a figure, right-aligned in the HTML tables.
bool LooksNumeric(const std::string& text) {
  // Looks only at the start: a digit, or a minus with a digit after it. So "13.64%" passes and
  // "--.---" does not, but "5 - 6" passes as well, which is why HtmlTable checks for list columns
  // first.
  return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) ||
                           (text[0] == '-' && text.size() > 1 && std::isdigit(static_cast<unsigned char>(text[1]))));
}

// The frequency of each number in a period as bars, in the Frequency Analyzer's colours: light grey
// ground, red frame, dark green axes, purple bars at the screen's x = 13n + 44, a dotted magenta line
// at the expected count. The scale starts at 0, so bar heights compare as counts do.
std::string FrequencyChart(const PeriodFrequency& f, int drawCount) {
  // Drawing units of the viewBox, with y growing downwards. Bars stand on y = 210 and the tallest
  // reaches up 180, to y = 30; the space below the foot holds the labels and the title.
  constexpr int kWidth = 640, kHeight = 262, kFoot = 210, kTallest = 180;
  // Starting at 1 keeps the divisor top above zero even for a period in which no number was drawn.
  int most = 1;
  for (int n = 1; n <= analysis::kPoolSize; ++n) most = std::max(most, f.count[std::size_t(n)]);
  // The expected count takes part in the maximum so that its dotted line stays inside the chart
  // when it lies above every bar.
  const double top = std::max<double>(most, f.expected);
  std::ostringstream s;
  s << "<div class=\"chart\"><svg class=\"chart\" viewBox=\"0 0 " << kWidth << " " << kHeight
    << "\" role=\"img\" aria-label=\"" << Html("Frequency of each number, " + PeriodName(f.period, drawCount))
    << "\">\n";
  // A stroke is centred on its edge, so a frame 3 wide is inset by 1.5 to fall wholly within the
  // viewBox.
  s << "<rect x=\"1.5\" y=\"1.5\" width=\"" << kWidth - 3 << "\" height=\"" << kHeight - 3
    << "\" fill=\"#c0c0c0\" stroke=\"#ff0000\" stroke-width=\"3\"/>\n";
  s << "<line x1=\"38\" y1=\"" << kFoot + 1 << "\" x2=\"630\" y2=\"" << kFoot + 1
    << "\" stroke=\"#007f00\" stroke-width=\"3\"/>\n";
  s << "<line x1=\"40\" y1=\"12\" x2=\"40\" y2=\"" << kFoot << "\" stroke=\"#007f00\" stroke-width=\"3\"/>\n";
  s << "<text x=\"34\" y=\"" << kFoot + 4 << "\" class=\"scale\">0</text>\n";
  s << "<text x=\"34\" y=\"" << kFoot - kTallest + 4 << "\" class=\"scale\">" << FixedText(top, 0) << "</text>\n";
  for (int n = 1; n <= analysis::kPoolSize; ++n) {
    const int c = f.count[std::size_t(n)];
    // Since top is a double, this is no integer division. With top = 40, a count of 20 gives a
    // height of 90 and a bar from y = 120 down to 210.
    const double h = c / top * kTallest;
    // Number 1 stands at x = 57 and number 44 at x = 616, short of the axis end at 630.
    const int x = 13 * n + 44;
    s << "<rect x=\"" << x - 1.5 << "\" y=\"" << FixedText(kFoot - h, 1) << "\" width=\"3\" height=\""
      << FixedText(h, 1) << "\" fill=\"#7f007f\"><title>" << n << ": " << c << "</title></rect>\n";
    // Two rows of labels, odd numbers above even ones, so that two-digit numbers do not touch.
    s << "<text x=\"" << x << "\" y=\"" << kFoot + (n % 2 ? 16 : 29) << "\" class=\"label\">" << n << "</text>\n";
  }
  // Uses the same scale as the bars, so a bar touches the line exactly when its count equals the
  // expected one.
  const std::string expectedY = FixedText(kFoot - f.expected / top * kTallest, 1);
  s << "<line x1=\"41\" y1=\"" << expectedY << "\" x2=\"630\" y2=\"" << expectedY
    << "\" stroke=\"#ff00ff\" stroke-dasharray=\"2 2\"><title>expected " << FixedText(f.expected, 2)
    << "</title></line>\n";
  s << "<text x=\"630\" y=\"" << kHeight - 8 << "\" class=\"title\">" << Html(PeriodName(f.period, drawCount))
    << "</text>\n";
  s << "</svg></div>\n";
  return s.str();
}

// "5 - 6" or "1 2 5 12 42 44" as a key that sorts by the whole list: each number in two digits.
std::string NumberListKey(const std::string& text) {
  // "5 - 6" gives "05 06 " and "1 2 12" gives "01 02 12 ". The script compares these keys as text,
  // where an unpadded "12" would come before "5".
  std::string key, digits;
  // Ends the number being gathered. In " - " three separators follow one another, and the empty
  // check keeps them from adding blank entries.
  auto flush = [&] {
    if (digits.empty()) return;
    key += (digits.size() < 2 ? "0" : "") + digits + " ";
    digits.clear();
  };
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else {
      flush();
    }
  }
  // The last number has no separator after it, so it is still pending here.
  flush();
  return key;
}

// A table in its own section, with a chart (or nothing) between its title and its rows. The title is
// repeated in the table's head, so that a printed page that continues the table names it again.
void HtmlTable(std::ostringstream& s, const Table& t, const std::string& chart) {
  // The chart is inserted as it stands because it is already markup; titles, notes, headings and
  // cells are escaped here, so the table must bring them as raw text.
  s << "<section id=\"" << t.id << "\">\n<h2>" << Html(t.title) << "</h2>\n" << chart;
  if (!t.note.empty()) s << "<p class=\"note\">" << HtmlSentence(t.note) << "</p>\n";
  // The title row spans all the headings. kStyle hides it on screen and shows it in print, and the
  // script's selector skips it, so it never becomes a sort button.
  s << "<div class=\"scroll\">\n<table class=\"sortable\" id=\"table-" << t.id << "\">\n<thead>"
    << "<tr class=\"repeat\"><td colspan=\"" << t.headers.size() << "\">" << Html(t.title) << "</td></tr>\n<tr>";
  for (const std::string& h : t.headers) s << "<th scope=\"col\">" << Html(h) << "</th>";
  s << "</tr></thead>\n<tbody>\n";
  for (const auto& row : t.rows) {
    s << "<tr>";
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::string& cell = row[i];
      // List columns are marked by index and not recognised from the text, because a list also
      // starts with a digit and would pass for a figure.
      const bool list =
          std::find(t.numberListColumns.begin(), t.numberListColumns.end(), i) != t.numberListColumns.end();
      if (list) {
        // The script prefers data-key to the visible text when it sorts, so the cell can keep its
        // readable form.
        s << "<td class=\"k\" data-key=\"" << NumberListKey(cell) << "\">";
      } else {
        s << (LooksNumeric(cell) ? "<td class=\"n\">" : "<td>");
      }
      s << Html(cell) << "</td>";
    }
    s << "</tr>\n";
  }
  s << "</tbody>\n</table>\n</div>\n</section>\n";
}

// Goes into the page unescaped. The classes are those that HtmlTable, FrequencyChart and
// HtmlSentence write, and aria-sort is set by kScript, so a rename has to be made on both sides.
// In print, thead as a header group makes the browser repeat it on each page. The raw string ends
// at the first closing parenthesis followed by a quote, so the text must not contain that pair.
constexpr const char* kStyle = R"(
body { font: 14px/1.4 "DejaVu Sans", sans-serif; margin: 1.5em auto; padding: 0 0.8em; max-width: 60em; color: #000; background: #fff; overflow-wrap: break-word; }
h1 { color: #7f0000; font-size: 1.5em; }
h2 { color: #00007f; font-size: 1.15em; margin-top: 1.6em; }
p.notice { background: #ffffc0; border: 2px solid #7f0000; padding: 0.5em 0.8em; font-weight: bold; }
p.note { color: #333; margin: 0.2em 0 0.5em; }
ul.chance li { margin: 0.3em 0; }
div.scroll { overflow-x: auto; max-width: 100%; }
table { border-collapse: collapse; margin: 0.3em 0 1em; }
th, td { border: 1px solid #7f7f7f; padding: 0.15em 0.5em; }
th { background: #c0c0c0; color: #00007f; text-align: left; cursor: pointer; user-select: none; }
th[aria-sort="ascending"]::after { content: " \25B2"; }
th[aria-sort="descending"]::after { content: " \25BC"; }
tr.repeat td { display: none; }
td.n, td.k, span.nb { white-space: nowrap; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
#table-tickets td:first-child { white-space: nowrap; }
tbody tr:nth-child(even) { background: #f0f0f0; }
div.chart { overflow-x: auto; }
svg.chart { width: 100%; min-width: 560px; max-width: 640px; display: block; margin: 0.5em 0; }
svg.chart text { font: 11px "DejaVu Sans", sans-serif; }
svg.chart text.label { fill: #7f0000; text-anchor: middle; }
svg.chart text.scale { fill: #00007f; text-anchor: end; }
svg.chart text.title { fill: #7f0000; text-anchor: end; font-size: 12px; }
@media print {
  body { margin: 0; padding: 0; max-width: none; font-size: 10pt; }
  div.scroll, div.chart { overflow: visible; }
  th { cursor: auto; }
  th::after { content: none !important; }
  thead { display: table-header-group; }
  tr.repeat td { display: table-cell; border: none; padding: 0.3em 0; font-weight: bold; color: #00007f; }
  h2 { break-after: avoid; }
  svg.chart, tr { break-inside: avoid; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

// Sorting by a column: click (or Enter) on its heading; again for the other direction. Cells compare as
// numbers where they read as numbers, else as text. Without script the tables stay in their own order.
constexpr const char* kScript = R"(
for (const th of document.querySelectorAll('table.sortable thead tr:not(.repeat) th')) {
  th.tabIndex = 0;
  th.title = 'Sort by this column';
  const sort = () => {
    const table = th.closest('table'), body = table.tBodies[0], col = th.cellIndex;
    const up = th.getAttribute('aria-sort') !== 'ascending';
    for (const h of table.querySelectorAll('thead th')) h.removeAttribute('aria-sort');
    th.setAttribute('aria-sort', up ? 'ascending' : 'descending');
    const key = r => {
      const c = r.cells[col];
      if (c.dataset.key !== undefined) return c.dataset.key;
      const t = c.textContent, v = Number(t.replace('%', ''));
      return t.trim() === '' || isNaN(v) ? t : v;
    };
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
  if (report.standIn) s << "> **" << data::kBuiltinNoticeLine << "**\n\n";
  s << "# " << ReportTitle(report) << "\n\n" << HowToRead() << "\n\n" << LevelSentence(report) << "\n\n";
  // The sentence is empty for a history of one game; the test then avoids a blank paragraph.
  if (!EraSentence(report).empty()) s << EraSentence(report) << "\n\n";
  s << "## Does anything differ from chance?\n\n";
  for (const PeriodFrequency& f : report.frequency) s << "- " << ChanceSentence(f, report.drawCount) << "\n";
  s << "\n## Has any signal beaten chance?\n\n";
  // backtestDiffers is read by the same index as backtest, so it must hold an entry for every
  // signal.
  for (std::size_t i = 0; i < report.backtest.size(); ++i)
    s << "- " << SignalSentence(report.backtest[i], report.backtestDiffers[i]) << "\n";
  for (const Table& t : ReportTables(report)) {
    s << "\n## " << MarkdownCell(t.title) << "\n\n";
    // The note stands outside the table, where a pipe has no meaning, so it is written without
    // MarkdownCell.
    if (!t.note.empty()) s << t.note << "\n\n";
    s << "|";
    for (const std::string& h : t.headers) s << " " << MarkdownCell(h) << " |";
    s << "\n|";
    // The rule line that makes this a table, with one mark a heading. The first column keeps the
    // default alignment and the others go right: three headings give "| --- | ---: | ---: |".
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

namespace {

// A cell as a plain figure for the tidy table: "13.64%" as 13.64 (the measure then says "(%)"), a list of
// numbers "5 - 6" as "5 6", the screens' "--.---" (no figure) as empty.
std::string PlainValue(const std::string& cell, bool* percent) {
  *percent = cell.size() > 1 && cell.back() == '%' && LooksNumeric(cell);
  // The flag was set just before, on every call, so a caller never reads a stale value from an
  // earlier cell.
  if (*percent) return cell.substr(0, cell.size() - 1);
  // True when nothing but minuses and points is left, and for an empty cell too. A negative figure
  // has digits and is not caught.
  if (cell.find_first_not_of("-.") == std::string::npos) return "";
  if (cell.find(" - ") != std::string::npos) {
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
      // On a match, one space replaces the three characters: i moves on by 2 here and by 1 in the
      // loop head. For "5 - 6" the match is at 1, and reading resumes at 4 with the "6".
      if (cell.compare(i, 3, " - ") == 0) {
        out += ' ';
        i += 2;
      } else {
        out += cell[i];
      }
    }
    return out;
  }
  return cell;
}

}  // namespace

std::string CsvReport(const Report& report) {
  std::ostringstream s;
  s << "table,period,item,measure,value\n";
  // Writes one line and quotes all five fields as needed, so callers pass raw text.
  auto row = [&](const std::string& table, const std::string& period, const std::string& item,
                 const std::string& measure, const std::string& value) {
    s << CsvField(table) << "," << CsvField(period) << "," << CsvField(item) << "," << CsvField(measure) << ","
      << CsvField(value) << "\n";
  };
  // Facts about the whole history use the same five columns, with period and item left empty, so
  // the file keeps one shape throughout.
  row("history", "", "", "draws", std::to_string(report.drawCount));
  row("history", "", "", "generated examples", report.standIn ? "1" : "0");
  row("history", "", "", "first draw of the 6-of-44 game", std::to_string(report.eraStart));
  row("history", "", "", "tests corrected together", std::to_string(report.familySize));
  for (const Table& t : ReportTables(report)) {
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      const std::vector<std::string>& cells = t.rows[r];
      // A row's own period tag wins; rows beyond the end of rowPeriods, or all rows when it is
      // empty, take the table's tag.
      const std::string period = r < t.rowPeriods.size() ? t.rowPeriods[r] : t.period;
      bool ignored = false;
      // Needs itemColumn to be a valid index in every row. The percent flag has no use here, but
      // PlainValue writes through the pointer, so it cannot be null.
      const std::string item = PlainValue(cells[t.itemColumn], &ignored);
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i == t.itemColumn) continue;
        bool percent = false;
        const std::string value = PlainValue(cells[i], &percent);
        // Each remaining cell becomes a line of its own, so a row of five cells gives four. The
        // heading is found by the cell's index, so a row may not have more cells than headings.
        // The "(%)" is decided cell by cell, not by column.
        row(t.kind, period, item, t.headers[i] + (percent ? " (%)" : ""), value);
      }
    }
  }
  return s.str();
}

std::string HtmlReport(const Report& report) {
  const std::vector<Table> tables = ReportTables(report);
  std::ostringstream s;
  s << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" << Html(ReportTitle(report))
    << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n";
  // The notice comes before the heading, so that a reader meets it ahead of any figure.
  if (report.standIn) s << "<p class=\"notice\">" << Html(std::string(data::kBuiltinNoticeLine)) << "</p>\n";
  s << "<h1>" << Html(ReportTitle(report)) << "</h1>\n";
  s << "<p id=\"how-to-read\">" << Html(HowToRead()) << "</p>\n";
  s << "<p id=\"level\">" << Html(LevelSentence(report)) << "</p>\n";
  if (!EraSentence(report).empty()) s << "<p id=\"eras\">" << Html(EraSentence(report)) << "</p>\n";
  s << "<p>Every figure below is computed by the same code as the screens. Click a column heading to sort a "
       "table by it.</p>\n";
  s << "<section id=\"verdict\">\n<h2>Does anything differ from chance?</h2>\n<ul class=\"chance\">\n";
  for (const PeriodFrequency& f : report.frequency)
    s << "<li>" << HtmlSentence(ChanceSentence(f, report.drawCount)) << "</li>\n";
  s << "</ul>\n<h2>Has any signal beaten chance?</h2>\n<ul class=\"chance\">\n";
  for (std::size_t i = 0; i < report.backtest.size(); ++i)
    s << "<li>" << HtmlSentence(SignalSentence(report.backtest[i], report.backtestDiffers[i])) << "</li>\n";
  s << "</ul>\n</section>\n";
  for (const Table& t : tables) {
    // Each period's chart stands above its frequency table.
    std::string chart;
    // Table and period are joined only by the id "frequency-" plus the period's tag, such as
    // "frequency-208". If either side changed its form, the charts would vanish without an error;
    // other tables find no match and pass an empty chart.
    for (const PeriodFrequency& f : report.frequency)
      if (t.id == "frequency-" + PeriodTag(f.period)) chart = FrequencyChart(f, report.drawCount);
    HtmlTable(s, t, chart);
  }
  // The script must follow the tables, as it runs at once and looks up their headings when it
  // starts.
  s << "<script>" << kScript << "</script>\n</body>\n</html>\n";
  return s.str();
}

}  // namespace report
