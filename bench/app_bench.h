#pragma once
// Registration of the benchmarks, in the order they run and the table lists them.
#include <functional>
#include <string>

#include "data/draw_history.h"

namespace bench {

// The full paint of every window (the MainWindow and each screen) on the built-in history.
void RegisterPaintBenchmarks();
// Each screen's commands, and the refresh routines, from the input to the finished frame.
void RegisterResponseBenchmarks();
// Every analysis and chart computation on generated histories of each size.
void RegisterScaleBenchmarks(const int (&sizes)[3]);
// A figure of the "Scale" section: run(draws) on the largest of the sizes, in turns with the smallest (the
// floor, scaled up in proportion) and the middle one.
void RegisterGrowth(const int (&sizes)[3], const std::string& what, std::function<void(int draws)> run);
// Reading and merging downloaded result files at the same sizes.
void RegisterImportBenchmarks(const int (&sizes)[3]);
// The full paint of every window on a generated history of draws draws.
void RegisterLargePaintBenchmarks(int draws, const data::DrawHistory* history);

// Every ticket of a long list against the largest history, beside a plain loop that only counts.
void RegisterTicketBenchmark();

}  // namespace bench
