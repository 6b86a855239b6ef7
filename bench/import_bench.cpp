// Reading a downloaded result file and merging it into the stored history, on histories of growing size:
// the time at 32,767 draws against the time at 1,260 scaled up in proportion, beside the import figure of
// the program's own format. Linear growth gives a ratio of 1.
#include <benchmark/benchmark.h>

#include <map>
#include <sstream>
#include <string>

#include "app_bench.h"
#include "bench_program.h"
#include "data/history_merge.h"
#include "data/result_file.h"

namespace bench {

namespace {

// The program's own CSV turned into a downloaded shape: semicolons, a German header with a bonus column,
// D.M.YYYY dates and the newest draw first.
std::string DownloadedShape(const std::string& ownCsv) {
  std::istringstream in(ownCsv);
  std::string line;
  std::getline(in, line);  // the own header
  std::vector<std::string> rows;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string index, date, n;
    std::getline(fields, index, ',');
    std::getline(fields, date, ',');
    std::string row = date.substr(8, 2) + "." + date.substr(5, 2) + "." + date.substr(0, 4);
    while (std::getline(fields, n, ',')) row += ";" + n;
    rows.push_back(row + ";7");
  }
  std::string text = "Datum;Zahl 1;Zahl 2;Zahl 3;Zahl 4;Zahl 5;Zahl 6;Superzahl\n";
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) text += *it + "\n";
  return text;
}

template <class T>
void Keep(const T& value) {
  benchmark::DoNotOptimize(&value);
  benchmark::ClobberMemory();
}

}  // namespace

void RegisterImportBenchmarks(const int (&sizes)[3]) {
  static std::map<int, std::string> downloaded;
  for (int draws : sizes) downloaded[draws] = DownloadedShape(MakeHistoryCsv(draws));
  RegisterGrowth(sizes, "import of a downloaded file (ReadResultFile)", [](int draws) {
    std::string error;
    auto file = data::ReadResultFile(downloaded.at(draws), "results.csv", data::DateOrder::Unknown, &error);
    Keep(file);
  });
  // Every draw of the file compared with the stored one: all equal, the history rebuilt.
  RegisterGrowth(sizes, "merge of a downloaded file (ReadResultFile, PlanMerge)", [](int draws) {
    std::string error;
    auto file = data::ReadResultFile(downloaded.at(draws), "results.csv", data::DateOrder::Unknown, &error);
    auto change = data::PlanMerge(GeneratedHistory(draws), *file, "results.csv", &error);
    Keep(change);
  });
}

}  // namespace bench
