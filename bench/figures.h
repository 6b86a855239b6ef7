#pragma once
// The figures of the benchmark table. Each figure compares a measured benchmark with a floor measured in
// the same run (or with a fixed budget) and states the ratio it must stay within; the table prints the
// measured value, the floor, the ratio and whether the target is met.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Figure {
  std::string section;    // e.g. "1. Full paint"
  std::string label;      // what was measured, as the table shows it
  std::string measured;   // the benchmark's name
  std::string floor;      // the floor benchmark's name
  double floorScale = 1;  // the floor is floorScale × the floor benchmark's time
  std::string floorText;  // how the floor column names it ("surface fill", "paint", …)
  double target = 1;      // the ratio measured / floor must stay within this
  // For the scale rows: the benchmarks at the three history sizes, shown in the note with the growth.
  std::vector<std::pair<int, std::string>> sizes;
};

// The figures in the order the table lists them.
std::vector<Figure>& Figures();
void AddFigure(Figure figure);
// A second floor, with no target, for the figure of benchmark `measured`, measured in the same turns: the
// note shows the ratio to it and its time. floor is its name as a step (NAME#STEP), text how the note names it.
void AddSecondFloor(const std::string& measured, std::string floor, std::string text);
// A text for the note of the figure of benchmark `measured`, after what the table writes there itself.
void AddFigureNote(const std::string& measured, std::string text);

// A row that the whole-process driver measured: its columns as they are printed.
struct ProcessRow {
  std::string section, label, measured, floor, ratio, target, met, note;
};
// Reads the driver's rows (tab-separated, one a line); false when the file cannot be read.
bool ReadProcessRows(const std::string& path, std::vector<ProcessRow>& rows);
// Writes them in the same form.
std::string ProcessRowLine(const ProcessRow& row);

// Times per iteration (CPU, nanoseconds) by benchmark name, every repetition; the steps measured in turns
// with a benchmark NAME under NAME#STEP.
using Samples = std::map<std::string, std::vector<double>>;

// The one table: the in-process figures from samples, then the driver's rows. Returns how many targets
// were missed.
int PrintTable(const Samples& samples, const std::vector<ProcessRow>& processRows, const std::string& machine);

// "12.3 µs", "1.23 ms", …
std::string FormatTime(double ns);
std::string FormatRatio(double ratio);

}  // namespace bench
