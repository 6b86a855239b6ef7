/*
 * Times an operation and its comparison steps alternately on one thread, giving the operation's
 * time to the library and averaging the rest as counters. Benchmarks that call the loop must be
 * registered through one of the two configuring functions, which turn manual time on.
 */
#include "in_turns.h"

#include <time.h>

namespace bench {

namespace {

constexpr int kRepetitions = 3;

double ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

}  // namespace

void RunInTurns(benchmark::State& state, const Step& measured, const std::vector<std::pair<std::string, Step>>& others,
                const Step& untimed) {
  std::vector<double> totals(others.size(), 0.0);
  std::int64_t i = 0;
  for (auto _ : state) {
    double start = ThreadCpuNs();
    measured(i);
    double end = ThreadCpuNs();
    state.SetIterationTime((end - start) / 1e9);
    for (std::size_t k = 0; k < others.size(); ++k) {
      // Each step's end reading is the next one's start, so two other steps need four clock
      // readings an iteration, not six.
      start = end;
      others[k].second(i);
      end = ThreadCpuNs();
      totals[k] += end - start;
    }
    if (untimed) untimed(i);
    ++i;
  }
  // The library divides each total by the iteration count: 3,000 ns over 300 turns reports 10.
  for (std::size_t k = 0; k < others.size(); ++k)
    state.counters[others[k].first + "_ns"] = benchmark::Counter(totals[k], benchmark::Counter::kAvgIterations);
}

benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* b, double minTime) {
  return b->Repetitions(kRepetitions)->MinTime(minTime)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

benchmark::internal::Benchmark* ConfigureTurns(benchmark::internal::Benchmark* b, std::int64_t turns) {
  return b->Repetitions(kRepetitions)->Iterations(turns)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

}  // namespace bench
