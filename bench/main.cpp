// halvern_bench: runs the in-process benchmarks and prints the one table of figures, with the rows the
// whole-process driver (halvern_bench_process) measured appended when --process=FILE names its output.
//
//   halvern_bench [--process=FILE] [--benchmark_filter=…]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "app_bench.h"
#include "bench_program.h"
#include "figures.h"
#include "present_bench.h"

namespace {

// Collects the time of every repetition instead of printing it; the table comes at the end.
class Collector : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Repetitions also bring aggregate runs such as mean and median; taken in, they would count
      // as further samples.
      if (run.run_type != Run::RT_Iteration) continue;
      // The function name lacks the suffixes the library adds for repetitions and manual time, so
      // it equals the registered name that a figure looks up.
      const std::string& name = run.run_name.function_name;
      if (run.error_occurred) {
        std::fprintf(stderr, "halvern_bench: %s failed: %s\n", name.c_str(), run.error_message.c_str());
        continue;
      }
      // Manual time: the measured operation alone, by the thread's CPU clock.
      const double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      // The list is empty only at a benchmark's first successful repetition, which gives one
      // progress line per benchmark.
      if (samples[name].empty()) std::fprintf(stderr, "  %-70s %s\n", name.c_str(), bench::FormatTime(ns).c_str());
      samples[name].push_back(ns);
      for (const auto& [counter, value] : run.counters) {
        const std::string suffix = "_ns";
        // A counter "full_ns" of "present/unchanged" is stored as "present/unchanged#full". Its
        // value is already a mean in nanoseconds, so it needs no unit conversion. The strict
        // comparison skips a counter named just "_ns", which would leave an empty step name.
        if (counter.size() > suffix.size() &&
            counter.compare(counter.size() - suffix.size(), suffix.size(), suffix) == 0)
          samples[name + "#" + counter.substr(0, counter.size() - suffix.size())].push_back(value.value);
      }
    }
  }
  bench::Samples samples;
};

std::string MachineText() {
  std::ifstream cpuinfo("/proc/cpuinfo", std::ios::binary);
  std::string model = "an unknown processor";
  for (std::string line; std::getline(cpuinfo, line);) {
    // The file repeats this entry for each logical processor, so the first is enough. Without one,
    // as when the file cannot be opened, the default text stays.
    if (line.rfind("model name", 0) == 0) {
      std::size_t colon = line.find(':');
      if (colon != std::string::npos) model = line.substr(colon + 2);
      break;
    }
  }
  return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " cores (shared)";
}

}  // namespace

int main(int argc, char** argv) {
  std::string processFile;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    // Taken out before the library sees the arguments, because it would report the option as
    // unrecognized and end the run with status 2. The loop starts at 0 since the library expects
    // the program name first.
    if (std::strncmp(argv[i], "--process=", 10) == 0) {
      processFile = argv[i] + 10;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

  std::fprintf(stderr, "halvern_bench: making the histories of 1,260, 8,192 and 32,767 draws\n");
  const int sizes[3] = {1260, 8192, 32767};
  for (int draws : sizes) bench::GeneratedHistory(draws);

  // Registering can already do real work, whatever the filter selects: the import benchmarks build
  // their texts here and the present benchmark starts its X server. Nothing is timed until the run
  // below.
  bench::RegisterPaintBenchmarks();
  bench::RegisterResponseBenchmarks();
  bench::RegisterScaleBenchmarks(sizes);
  bench::RegisterImportBenchmarks(sizes);
  bench::RegisterLargePaintBenchmarks(32767, &bench::GeneratedHistory(32767));
  bench::RegisterPresentBenchmarks();
  bench::RegisterTicketBenchmark();

  std::fprintf(stderr, "halvern_bench: running (each line: the first repetition's time)\n");
  Collector collector;
  // Passing the collector replaces the library's console report.
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  std::vector<bench::ProcessRow> processRows;
  if (!processFile.empty() && !bench::ReadProcessRows(processFile, processRows))
    std::fprintf(stderr, "halvern_bench: cannot read %s; the whole-process rows are left out\n", processFile.c_str());
  std::fflush(stderr);
  // The number of missed targets is dropped, so a completed run exits with 0 even when figures
  // miss theirs.
  bench::PrintTable(collector.samples, processRows, MachineText());
  return 0;
}
