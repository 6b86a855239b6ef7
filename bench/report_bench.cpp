// `halvern --report` on generated histories of growing length, in each format: the whole report (every
// table, every test of chance) built and written out as text. The per-draw counter shows the growth:
// linear work keeps it flat across the lengths.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app_bench.h"
#include "bench_program.h"
#include "data/ticket_check.h"
#include "figures.h"
#include "in_turns.h"
#include "report/report.h"
#include "report/writers.h"

namespace bench {
namespace {

// ReportOf tests for Html and Markdown by name and writes CSV for whatever is left, so a format
// added here would be timed as CSV until it gets its own branch there.
enum class Format { Html, Markdown, Csv };

// The history and the list of periods are ready before the loop starts, so the time covers
// building the report, writing the text and freeing both at the end of each pass.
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
    // Kept outside the loop because the text dies with each pass; the counter below shows the size
    // from the last one.
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = double(bytes);
  // The rate flag multiplies the draws by the iterations and divides by the time, and kInvert
  // turns that into seconds per draw. A report on 8,192 draws that takes 8.192 ms shows as 1 µs.
  state.counters["per_draw"] =
      benchmark::Counter(double(draws), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ReportHtml(benchmark::State& state) { ReportOf(state, Format::Html); }
void ReportMarkdown(benchmark::State& state) { ReportOf(state, Format::Markdown); }
void ReportCsv(benchmark::State& state) { ReportOf(state, Format::Csv); }

// Each Arg becomes state.range(0) and a suffix of the name, as in report/html/1260. The largest,
// 32,767, is also the highest draw count the history readers accept.
BENCHMARK(ReportHtml)->Name("report/html")->Arg(1260)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportMarkdown)->Name("report/md")->Arg(1260)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportCsv)->Name("report/csv")->Arg(1260)->Arg(8192)->Arg(32767)->Unit(benchmark::kMillisecond);

// The floor of the ticket check: a plain C loop that does only the counting, over masks made beforehand.
void PlainMaskCount(const std::uint64_t* draws, std::size_t drawCount, const std::uint64_t* tickets,
                    std::size_t ticketCount, int (*counts)[7]) {
  for (std::size_t t = 0; t < ticketCount; ++t) {
    int c[7] = {0, 0, 0, 0, 0, 0, 0};
    // The shared bits of the two masks are the numbers both hold, so the population count picks
    // the cell. c has cells 0 to 6, so a draw and a ticket must never share more than six bits.
    for (std::size_t k = 0; k < drawCount; ++k) ++c[std::popcount(draws[k] & tickets[t])];
    std::memcpy(counts[t], c, sizeof c);
  }
}

}  // namespace

// Only registers the benchmark and its figure. The lambda's body, with all its preparation, runs
// later, when the benchmark itself is run.
void RegisterTicketBenchmark() {
  constexpr int kDraws = 32767, kTickets = 10000;
  const std::string name = "tickets/check";
  Configure(benchmark::RegisterBenchmark(
                name.c_str(),
                [](benchmark::State& state) {
                  const data::DrawHistory& history = GeneratedHistory(kDraws);
                  std::vector<data::DrawRecord> tickets;
                  // 7919 shares no factor with 32,767, so the 10,000 steps land on 10,000
                  // different draws spread over the history: ticket 1 is draw 7919 and ticket 5 is
                  // draw 39,595 - 32,767 = 6828. The largest product, about 79 million, fits an
                  // int.
                  for (int t = 0; t < kTickets; ++t) tickets.push_back(history.DrawArchive((t * 7919) % kDraws));
                  // Masks for draws and tickets are made once, ahead of the timed turns, so the
                  // floor pays for none of that work.
                  const std::vector<std::uint64_t> draws = data::DrawMasks(history);
                  std::vector<std::uint64_t> masks;
                  for (const data::DrawRecord& t : tickets) masks.push_back(data::NumberMask(t));
                  std::vector<int[7]> counts(tickets.size());
                  RunInTurns(state,
                             [&](std::int64_t) {
                               // The result vector is made anew in every turn, so its allocation
                               // is part of the measured time.
                               const std::vector<data::TicketMatches> m = data::CheckTickets(history, tickets);
                               benchmark::DoNotOptimize(m.data());
                             },
                             {{"floor", [&](std::int64_t) {
                                 PlainMaskCount(draws.data(), draws.size(), masks.data(), masks.size(), counts.data());
                                 benchmark::DoNotOptimize(counts.data());
                                 // Makes the compiler treat the counts as read by someone, so the
                                 // stores of the plain loop cannot be dropped.
                                 benchmark::ClobberMemory();
                               }}});
                }),
            0.5);
  // The #floor suffix goes with the "floor" label handed to RunInTurns, so the two must change
  // together. The factor is 1 because both sides handle the same draws and tickets, and 2 is the
  // target for the ratio.
  AddFigure({"7. Ticket check, 10,000 tickets against 32,767 draws, against a plain C loop that only counts",
             "--check FILE / --tickets FILE (CheckTickets: masks and a population count)",
             name,
             name + "#floor",
             1,
             "plain loop",
             2,
             {}});
}

}  // namespace bench
