/*
 * Turns one report request into text and delivers it to a stream or a file. ReportCommand settles
 * the format and the period before it opens anything, then reads the tickets, loads the history,
 * cuts it at the requested date and passes the result to ReportText, which builds the Report and
 * picks the writer. A step that fails writes its reason to err and returns at once, so no report
 * text goes out until every input has been accepted.
 */
#include "report/report_command.h"

#include "base/files.h"
#include "base/quote.h"
#include "data/draw_calendar.h"
#include "data/history_access.h"
#include "data/history_file.h"
#include "report/writers.h"

namespace report {

std::optional<Format> FormatOfFile(const std::string& file) {
  auto endsWith = [&](std::string_view tail) {
    // The strict > asks for at least one character before the extension: ".md" alone has size 3,
    // which is not more than 3, and gets no format. The comparison is case-sensitive, so "a.MD"
    // gets none either.
    return file.size() > tail.size() && file.compare(file.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (file == "-" || endsWith(".md")) return Format::Markdown;
  if (endsWith(".html") || endsWith(".htm")) return Format::Html;
  if (endsWith(".csv")) return Format::Csv;
  return std::nullopt;
}

std::string ReportText(const data::DrawHistory& history, Format format, bool standIn, const std::vector<int>& periods,
                       const std::vector<data::DrawRecord>& tickets) {
  Report report = BuildReport(history, periods, tickets);
  report.standIn = standIn;
  return format == Format::Html       ? HtmlReport(report)
         : format == Format::Markdown ? MarkdownReport(report)
                                      : CsvReport(report);
}

int ReportCommand(const ReportRequest& request, std::ostream& out, std::ostream& err) {
  const std::optional<Format> format = FormatOfFile(request.file);
  if (!format) {
    err << "halvern: --report " << base::QuoteInput(request.file)
        << ": name a .html, .md or .csv file, or - for Markdown on standard output\n";
    return 2;
  }
  std::vector<int> periods(kAllPeriods.begin(), kAllPeriods.end());
  if (request.period) {
    const std::optional<int> period = PeriodFromText(*request.period);
    if (!period) {
      err << "halvern: --period takes 208, 104, 52, 26, 12 or all, not " << base::QuoteInput(*request.period) << "\n";
      return 2;
    }
    periods = {*period};
  }

  std::string why;
  // The tickets come first: a fault in them is the user's to mend, whatever the history holds.
  std::vector<data::DrawRecord> tickets;
  if (request.tickets) {
    std::optional<std::vector<data::DrawRecord>> list = data::ReadTicketFile(*request.tickets, &why);
    if (!list) {
      err << why << "\n";
      return 1;
    }
    tickets = std::move(*list);
  }
  data::LoadResult loaded = data::ReadHistory(request.historyPath);
  if (loaded.refused) {
    err << "halvern: " << loaded.message << "\n";
    return 1;
  }
  if (!loaded.message.empty()) err << loaded.message << "\n";
  const bool standIn = !loaded.fromFile;
  std::optional<data::DrawHistory> history = std::move(loaded.history);
  if (request.to) {
    const std::optional<int> last = DrawIndexOfDate(*request.to);
    if (!last) {
      err << "halvern: --to " << base::QuoteInput(*request.to)
          << " is not the date of a draw (YYYY-MM-DD: a Friday, or from April 1986 a Tuesday or a Friday)\n";
      return 2;
    }
    // Draw indexes start at 0, so with 100 draws index 99 passes and index 100 is refused.
    if (*last >= history->DrawCount()) {
      err << "halvern: --to " << base::EscapeBytes(*request.to) << ": the history ends at draw "
          << history->DrawCount() - 1 << ", " << data::DateText(history->DrawCount() - 1) << "\n";
      return 2;
    }
    // Keeping draws 0 to last leaves last + 1 of them, and it is that count which must reach
    // kMinDraws.
    if (*last + 1 < data::kMinDraws) {
      err << "halvern: --to " << base::EscapeBytes(*request.to) << ": a report needs at least " << data::kMinDraws
          << " draws, and that date is draw " << *last << "\n";
      return 2;
    }
    history = HistoryUpTo(*history, *last, &why);
    if (!history) {
      err << "halvern: --to " << base::EscapeBytes(*request.to) << ": " << why << "\n";
      return 1;
    }
  }

  const std::string text = ReportText(*history, *format, standIn, periods, tickets);
  if (request.file == "-") {
    out << text;
    // Buffered text may fail only when it is pushed out, so the flush has to come before the
    // stream's state is tested. Without it a full disk could go unnoticed and the command would
    // return 0.
    out.flush();
    if (!out) {
      err << "halvern: the report could not be written to standard output\n";
      return 1;
    }
    return 0;
  }
  if (!base::WriteOutputFile(request.file, text, data::HistoryFiles(request.historyPath), &why)) {
    err << "halvern: " << why << "\n";
    return 1;
  }
  out << "Wrote the report of " << history->DrawCount() << " draws to " << base::EscapeBytes(request.file) << "\n";
  return 0;
}

}  // namespace report
