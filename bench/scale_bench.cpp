// Every analysis and chart computation on histories of growing size, made by the import reader from
// generated CSV. Each figure compares the time at the largest size with the time at the smallest scaled
// up in proportion to the number of draws: linear growth gives a ratio of 1, and work that only reads the
// 208 newest draws far less.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>

#include "analyses/conjunction_analyzer.h"
#include "analyses/frequency_analyzer.h"
#include "analysis/archive_counts.h"
#include "analysis/overdue.h"
#include "analysis/regression.h"
#include "analysis/skips.h"
#include "app_bench.h"
#include "archive/frequency_chart.h"
#include "archive/trend_graph.h"
#include "bench_program.h"
#include "data/draw_calendar.h"
#include "data/draw_history.h"
#include "data/history_csv.h"
#include "figures.h"
#include "in_turns.h"

namespace bench {

namespace {

constexpr double kMinTime = 0.05;
// Linear growth, with room for the cache: the largest history is 26 times the smallest.
constexpr double kLinearTarget = 1.25;
constexpr int kTested = 17;

using Computation = std::function<void(const data::DrawHistory&)>;

// The computation on the largest history, in turns with the smallest and the middle one.
void RegisterComputation(const int (&sizes)[3], const std::string& what, Computation compute) {
  for (int draws : sizes) GeneratedHistory(draws);  // made now, not while it is timed
  RegisterGrowth(sizes, what, [compute = std::move(compute)](int draws) { compute(GeneratedHistory(draws)); });
}

template <class T>
void Keep(const T& value) {
  benchmark::DoNotOptimize(&value);
  benchmark::ClobberMemory();
}

}  // namespace

void RegisterGrowth(const int (&sizes)[3], const std::string& what, std::function<void(int draws)> run) {
  const std::string name = "scale/" + what;
  Configure(benchmark::RegisterBenchmark(name.c_str(),
                                         [=](benchmark::State& state) {
                                           RunInTurns(state, [&](std::int64_t) { run(sizes[2]); },
                                                      {{"floor", [&](std::int64_t) { run(sizes[0]); }},
                                                       {"middle", [&](std::int64_t) { run(sizes[1]); }}});
                                         }),
            kMinTime);
  AddFigure({"4. Scale: time at 32,767 draws against the time at 1,260 scaled linearly (× 26.0)",
             what,
             name,
             name + "#floor",
             double(sizes[2]) / double(sizes[0]),
             "linear",
             kLinearTarget,
             {{sizes[0], name + "#floor"}, {sizes[1], name + "#middle"}, {sizes[2], name}}});
}

void RegisterScaleBenchmarks(const int (&sizes)[3]) {
  // The import itself, from the CSV text to the history with its WorkingTable.
  static std::map<int, std::string> csv;
  for (int draws : sizes) csv[draws] = MakeHistoryCsv(draws);
  RegisterComputation(sizes, "import (ReadHistoryCsv)", [](const data::DrawHistory& h) {
    std::string error;
    auto history = data::ReadHistoryCsv(csv.at(h.DrawCount()), "generated.csv", &error);
    Keep(history);
  });
  RegisterComputation(sizes, "Frequency Analyzer picture, 2 years",
                      [](const data::DrawHistory& h) { Keep(analyses::FrequencyPictureOf(h, 1)); });
  RegisterComputation(sizes, "Regression Analyzer rows, 5 periods", [](const data::DrawHistory& h) {
    const analysis::Hits hits = analysis::HitsOf(h, kTested);
    for (int p = 1; p <= 5; ++p) Keep(analysis::RegressionRowOf(hits, p));
  });
  RegisterComputation(sizes, "Conjunction Analyzer picture, 2 years",
                      [](const data::DrawHistory& h) { Keep(analyses::ConjunctionPictureOf(h, 1, kTested)); });
  RegisterComputation(sizes, "'OVERDUE' chart picture",
                      [](const data::DrawHistory& h) { Keep(analysis::OverduePictureOf(h)); });
  RegisterComputation(sizes, "skip table, past 2 years",
                      [](const data::DrawHistory& h) { Keep(analysis::CountSkips(h, kTested, 1)); });
  RegisterComputation(sizes, "skip table, since 1983 (whole archive)",
                      [](const data::DrawHistory& h) { Keep(analysis::CountSkips(h, kTested, 6)); });
  RegisterComputation(sizes, "Frequency Chart to the newest draw", [](const data::DrawHistory& h) {
    const auto counts = analysis::ArchiveCounts(h, h.DrawCount() - 1);
    const analysis::ArchiveScale scale = analysis::ArchiveScaleOf(counts);
    Keep(archive::ArchiveTicks(scale));
    for (int n = 1; n <= 44; ++n) Keep(archive::ArchiveBarOf(counts, scale, n));
  });
  RegisterComputation(sizes, "Trend Graph line from the middle draw",
                      [](const data::DrawHistory& h) { Keep(archive::TrendPoints(h, h.DrawCount() / 2, kTested)); });
  RegisterComputation(sizes, "date of the newest draw (DateText)",
                      [](const data::DrawHistory& h) { Keep(data::DateText(h.DrawCount() - 1)); });
  RegisterComputation(sizes, "month grid of the newest draw", [](const data::DrawHistory& h) {
    const data::DrawDay d = data::DrawDate(h.DrawCount() - 1);
    for (int r = 1; r <= 6; ++r)
      for (int c = 0; c <= 6; ++c) Keep(data::GridDay(d.year, d.month, r, c));
  });
  RegisterComputation(sizes, "WorkingTable rebuild (ReplaceDraw)", [](const data::DrawHistory& h) {
    // A copy of its own, changed in place as a saved entry changes it: the newest draw stored again.
    static std::map<int, data::DrawHistory> copies;
    data::DrawHistory& copy = copies.try_emplace(h.DrawCount(), h).first->second;
    copy.ReplaceDraw(copy.DrawCount() - 1, h.DrawArchive(h.DrawCount() - 1));
    Keep(copy);
  });
}

}  // namespace bench
