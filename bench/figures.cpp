/*
 * Keeps what each benchmark is compared with and prints the comparison as one Markdown table. The
 * Add functions fill static registries, which PrintTable reads, so registration has to come first;
 * notes and second floors find their figure by the name of its measured benchmark. PrintTable
 * looks up the times in the samples, turns every figure into a row of finished text, merges in the
 * rows it is handed and returns how many targets were missed. Such rows also travel between
 * processes as lines of eight tab-separated fields.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bench {

namespace {

// Sorts its own copy, so the samples keep their order. {3, 1, 2} gives 2 and {1, 2, 4, 8} gives 3;
// no samples give NaN, which ends up in the table as "n/a".
double Median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The time of a benchmark (or of a step measured in turns with it, NAME#STEP): the median over its
// repetitions.
double TimeOf(const Samples& samples, const std::string& name) {
  auto it = samples.find(name);
  return it == samples.end() ? NAN : Median(it->second);
}

// Empty fields are kept: a line that ends in a tab yields a last empty field, so a row without a
// note still has eight.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void PrintRow(const std::string& label, const std::string& measured, const std::string& floor, const std::string& ratio,
              const std::string& target, const std::string& met, const std::string& note) {
  std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", label.c_str(), measured.c_str(), floor.c_str(), ratio.c_str(),
              target.c_str(), met.c_str(), note.c_str());
}

}  // namespace

std::vector<Figure>& Figures() {
  static std::vector<Figure> figures;
  return figures;
}

void AddFigure(Figure figure) { Figures().push_back(std::move(figure)); }

namespace {

struct SecondFloor {
  std::string floor, text;
};
std::map<std::string, std::string>& FigureNotes() {
  static std::map<std::string, std::string> notes;
  return notes;
}

std::map<std::string, SecondFloor>& SecondFloors() {
  static std::map<std::string, SecondFloor> floors;
  return floors;
}

}  // namespace

void AddFigureNote(const std::string& measured, std::string text) { FigureNotes()[measured] = std::move(text); }

void AddSecondFloor(const std::string& measured, std::string floor, std::string text) {
  SecondFloors()[measured] = {std::move(floor), std::move(text)};
}

// Picks unit and decimals to show about three significant digits: 12,345 ns passes the 1e6 and 1e5
// tests and prints as 12.3 µs.
std::string FormatTime(double ns) {
  if (!std::isfinite(ns)) return "n/a";
  if (ns < 1e3) return Format(ns < 10 ? "%.2f ns" : ns < 100 ? "%.1f ns" : "%.0f ns", ns);
  if (ns < 1e6) return Format(ns < 1e4 ? "%.2f µs" : ns < 1e5 ? "%.1f µs" : "%.0f µs", ns / 1e3);
  if (ns < 1e9) return Format(ns < 1e7 ? "%.2f ms" : ns < 1e8 ? "%.1f ms" : "%.0f ms", ns / 1e6);
  return Format("%.2f s", ns / 1e9);
}

std::string FormatRatio(double ratio) {
  if (!std::isfinite(ratio)) return "n/a";
  return Format(ratio < 0.1 ? "%.3f×" : ratio < 10 ? "%.2f×" : "%.1f×", ratio);
}

bool ReadProcessRows(const std::string& path, std::vector<ProcessRow>& rows) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f = SplitTabs(line);
    // Lines with another number of fields are skipped silently, so a tab or line break inside a
    // field would lose its row.
    if (f.size() != 8) continue;
    rows.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
  }
  return true;
}

std::string ProcessRowLine(const ProcessRow& r) {
  return r.section + "\t" + r.label + "\t" + r.measured + "\t" + r.floor + "\t" + r.ratio + "\t" + r.target + "\t" +
         r.met + "\t" + r.note + "\n";
}

int PrintTable(const Samples& samples, const std::vector<ProcessRow>& processRows, const std::string& machine) {
  // Every row in printed form; the in-process figures and the driver's rows are merged by section number.
  std::vector<ProcessRow> rows;
  for (const Figure& f : Figures()) {
    const double measured = TimeOf(samples, f.measured);
    // With a floor of 2 ms and a scale of 10, a measured 24 ms is set against 20 ms, a ratio of
    // 1.2.
    const double floor = TimeOf(samples, f.floor) * f.floorScale;
    const double ratio = measured / floor;
    // A benchmark without samples makes the ratio NaN and so counts as a missed target.
    const bool met = std::isfinite(ratio) && ratio <= f.target;
    std::string note;
    if (!f.sizes.empty()) {
      // The times at each size, and the exponent k of t ∝ n^k between the smallest and largest.
      for (const auto& [draws, name] : f.sizes) {
        if (!note.empty()) note += " · ";
        note += std::to_string(draws) + ": " + FormatTime(TimeOf(samples, name));
      }
      const double t0 = TimeOf(samples, f.sizes.front().second), t1 = TimeOf(samples, f.sizes.back().second);
      // From 1,000 to 10,000 draws, a time going from 2 ms to 20 ms gives log 10 / log 10 = 1, and
      // to 200 ms gives 2. The first and last sizes must differ, or the divisor is zero.
      const double k = std::log(t1 / t0) / std::log(double(f.sizes.back().first) / f.sizes.front().first);
      note += Format(" · growth n^%.2f", k);
    }
    if (auto it = SecondFloors().find(f.measured); it != SecondFloors().end()) {
      // The second floor is for information: it goes into the note unscaled and has no say in
      // whether the target is met.
      const double second = TimeOf(samples, it->second.floor);
      if (!note.empty()) note += " · ";
      note += FormatRatio(measured / second) + " against " + it->second.text + " (" + FormatTime(second) + ")";
    }
    if (auto it = FigureNotes().find(f.measured); it != FigureNotes().end())
      note += (note.empty() ? "" : " · ") + it->second;
    rows.push_back({f.section, f.label, FormatTime(measured), FormatTime(floor) + " " + f.floorText, FormatRatio(ratio),
                    "≤ " + Format("%g", f.target) + "×", met ? "yes" : "no", note});
  }
  rows.insert(rows.end(), processRows.begin(), processRows.end());
  // atoi reads just the leading number, so "2. Response" sorts as 2. The stable sort keeps
  // registration order within a number, with the in-process rows ahead of the ones handed in.
  std::stable_sort(rows.begin(), rows.end(), [](const ProcessRow& a, const ProcessRow& b) {
    return std::atoi(a.section.c_str()) < std::atoi(b.section.c_str());
  });

  std::printf(
      "Halvern Analyzer benchmarks on %s. In-process times are the thread's CPU time per\n"
      "operation, the median of three repetitions; each operation is timed in turns with its floor.\n\n",
      machine.c_str());
  PrintRow("Figure", "Measured", "Floor", "Ratio", "Target", "Met", "Note");
  PrintRow("---", "---:", "---:", "---:", "---:", "---", "---");
  int missed = 0;
  std::string section;
  for (const ProcessRow& r : rows) {
    // Compares the full text, so two sections that share a number each get their own heading.
    if (r.section != section) {
      section = r.section;
      PrintRow("**" + section + "**", "", "", "", "", "", "");
    }
    // Rows handed in may carry a word other than yes or no here; it is printed in bold as it
    // stands and counted as missed.
    const bool met = r.met == "yes";
    if (!met) ++missed;
    PrintRow(r.label, r.measured, r.floor, r.ratio, r.target, met ? "yes" : "**" + r.met + "**", r.note);
  }
  std::printf("\n%d target%s missed.\n", missed, missed == 1 ? "" : "s");
  return missed;
}

}  // namespace bench
