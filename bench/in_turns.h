#pragma once
// Measuring an operation and its floor side by side: each iteration runs the operation, then every other
// step once, each timed with the thread's CPU clock. The benchmark's time (manual time) is the operation's;
// each other step's mean time goes into a counter named after it with "_ns" added, which the table reads
// as NAME#STEP. Load on a shared machine then slows the operation and its floor alike.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// One step of a measured loop; i counts the iterations.
using Step = std::function<void(std::int64_t i)>;

// untimed, when given, runs at the end of every iteration outside every clock: what brings the program back
// to where the next turn starts (a screen closed again).
void RunInTurns(benchmark::State& state, const Step& measured, const std::vector<std::pair<std::string, Step>>& others,
                const Step& untimed = {});

// What every benchmark of the table is registered with: its repetitions, minimum time and unit.
benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* b, double minTime);
// The same with a fixed number of turns in place of a minimum time.
benchmark::internal::Benchmark* ConfigureTurns(benchmark::internal::Benchmark* b, std::int64_t turns);

}  // namespace bench
