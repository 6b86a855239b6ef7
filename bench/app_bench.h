#pragma once
// Registration of the benchmarks, in the order they run and the table lists them.
#include "data/draw_history.h"

namespace bench {

// The full paint of the fourteen windows on the built-in history.
void RegisterPaintBenchmarks();
// Each screen's commands, and the refresh routines, from the input to the finished frame.
void RegisterResponseBenchmarks();
// Every analysis and chart computation on generated histories of each size.
void RegisterScaleBenchmarks(const int (&sizes)[3]);
// Reading and merging downloaded result files at the same sizes.
void RegisterImportBenchmarks(const int (&sizes)[3]);
// The full paint of the fourteen windows on a generated history of draws draws.
void RegisterLargePaintBenchmarks(int draws, const data::DrawHistory* history);

}  // namespace bench
