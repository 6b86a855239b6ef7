// `halvern --report` on generated histories of growing length, in each format: the whole report (every
// table, every test of chance) built and written out as text. The per-draw counter shows the growth:
// linear work keeps it flat across the lengths.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_program.h"
#include "report/report.h"
#include "report/writers.h"

namespace bench {
namespace {

enum class Format { Html, Markdown, Csv };

void ReportOf(benchmark::State& state, Format format) {
  const int draws = int(state.range(0));
  const data::DrawHistory& history = GeneratedHistory(draws);
  const std::vector<int> periods(report::kAllPeriods.begin(), report::kAllPeriods.end());
  std::size_t bytes = 0;
  for (auto _ : state) {
    const report::Report r = report::BuildReport(history, periods);
    const std::string text = format == Format::Html       ? report::HtmlReport(r)
                             : format == Format::Markdown ? report::MarkdownReport(r)
                                                          : report::CsvReport(r);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = double(bytes);
  state.counters["per_draw"] =
      benchmark::Counter(double(draws), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ReportHtml(benchmark::State& state) { ReportOf(state, Format::Html); }
void ReportMarkdown(benchmark::State& state) { ReportOf(state, Format::Markdown); }
void ReportCsv(benchmark::State& state) { ReportOf(state, Format::Csv); }

BENCHMARK(ReportHtml)->Name("report/html")->Arg(1260)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportMarkdown)->Name("report/md")->Arg(1260)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportCsv)->Name("report/csv")->Arg(1260)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
