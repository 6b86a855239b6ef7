// The in-process figures of the program itself: the full paint of every window against a plain fill of
// the desktop, the response to each screen's commands and the refresh routines against the full paint of
// their screen. Every benchmark builds the whole program headless and measures from the input to the
// finished frame.
#include "app_bench.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_program.h"
#include "data/draw_history.h"
#include "entry/enter_data.h"
#include "figures.h"
#include "in_turns.h"
#include "platform/gfx/surface.h"
#include "shell/analyzer_window.h"

namespace bench {

namespace {

constexpr double kMinTime = 0.05;      // seconds of measured time a repetition runs at least
constexpr double kPaintTarget = 3;     // a full paint against memset of the desktop
constexpr double kResponseTarget = 1;  // a click or menu choice against its screen's full paint
constexpr double kFillTarget = 1.25;   // the program's fill against memset of the same bytes
constexpr double kChartGrowthTarget = 1.1;

// One step of a measured operation on the program; i counts the iterations, so that a command can
// alternate with its opposite and every iteration starts from a comparable state.
using Action = std::function<void(BenchProgram&, std::int64_t i)>;

constexpr int kDesktopWidth = 640, kDesktopHeight = 480;
constexpr std::size_t kDesktopBytes = std::size_t(kDesktopWidth) * kDesktopHeight * 4;

// The floor of the paint figures: memset of the 640 × 480 × 4 bytes of a desktop, in alternating bytes,
// the speed of memory itself.
struct Memset {
  std::vector<unsigned char> bytes = std::vector<unsigned char>(kDesktopBytes);
  void operator()(std::int64_t i) {
    std::memset(bytes.data(), i % 2 ? 0xc0 : 0x80, bytes.size());
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
  }
};

// The program's own fill of a whole desktop, in alternating colours.
struct Fill {
  platform::Surface surface{kDesktopWidth, kDesktopHeight};
  void operator()(std::int64_t i) {
    surface.fill(surface.bounds(), i % 2 ? platform::RGB(192, 192, 192) : platform::RGB(0, 128, 128));
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
};

// What an operation is measured against: memset of a desktop, or the full paint of its screen.
enum class Floor { Memset, ScreenPaint };

// Builds the program on history, opens the screen of viewState (0: stays on the MainWindow) and measures
// action in turns with the floor.
void MeasureOnProgram(benchmark::State& state, const data::DrawHistory& history, int viewState, const Action& action,
                      Floor floor) {
  BenchProgram program(history);
  if (viewState != 0) program.Open(viewState);
  Memset memoryFloor;
  const Step floorStep = [&](std::int64_t i) {
    if (floor == Floor::Memset)
      memoryFloor(i);
    else
      program.FullPaint(program.active());
  };
  RunInTurns(state, [&](std::int64_t i) { action(program, i); }, {{"floor", floorStep}});
}

void RegisterProgramBench(const std::string& name, const data::DrawHistory* history, int viewState, Action action,
                          Floor floor) {
  Configure(
      benchmark::RegisterBenchmark(
          name.c_str(), [=](benchmark::State& state) { MeasureOnProgram(state, *history, viewState, action, floor); }),
      kMinTime);
}

std::string WindowLabel(int viewState) {
  return std::string(WindowCaption(viewState)) + " (" + std::to_string(viewState) + ")";
}

void RegisterPaint(const std::string& section, int viewState, const data::DrawHistory* history, int draws) {
  const std::string name = "paint/" + std::to_string(draws) + "/" + std::to_string(viewState);
  RegisterProgramBench(
      name, history, viewState, [](BenchProgram& p, std::int64_t) { p.FullPaint(p.active()); }, Floor::Memset);
  AddFigure({section, WindowLabel(viewState), name, name + "#floor", 1, "memset", kPaintTarget, {}});
}

// A response of screen viewState: its target is `target` × the full paint of that screen.
void RegisterResponse(const std::string& section, int viewState, const std::string& what, double target,
                      Action action) {
  const std::string name = "respond/" + std::to_string(viewState) + "/" + what;
  RegisterProgramBench(name, &data::BuiltinHistory(), viewState, std::move(action), Floor::ScreenPaint);
  AddFigure(
      {section, std::string(WindowCaption(viewState)) + ": " + what, name, name + "#floor", 1, "paint", target, {}});
}

Action Button(int id) {
  return [id](BenchProgram& p, std::int64_t) { p.ClickButton(id); };
}
// Two buttons in turn: a step and the step back, so that the selection stays where it started.
Action Buttons(int first, int second) {
  return [=](BenchProgram& p, std::int64_t i) { p.ClickButton(i % 2 ? second : first); };
}
Action Menu(int id) {
  return [id](BenchProgram& p, std::int64_t) { p.ChooseMenu(id); };
}
Action Menus(int first, int second) {
  return [=](BenchProgram& p, std::int64_t i) { p.ChooseMenu(i % 2 ? second : first); };
}
Action Refresh(int id) {
  return [id](BenchProgram& p, std::int64_t) { p.Refresh(id); };
}

}  // namespace

void RegisterPaintBenchmarks() {
  const std::string section = "1. Full paint, built-in history (1,260 draws), against memset of 640 × 480 × 4 bytes";
  // The program's own fill first: what every erase and panel costs.
  Configure(benchmark::RegisterBenchmark("fill",
                                         [](benchmark::State& state) {
                                           Fill fill;
                                           Memset memoryFloor;
                                           RunInTurns(state, fill, {{"floor", memoryFloor}});
                                         }),
            kMinTime);
  AddFigure(
      {section, "Surface::fill of the whole 640 × 480 desktop", "fill", "fill#floor", 1, "memset", kFillTarget, {}});
  for (int v = 0; v <= 13; ++v) RegisterPaint(section, v, &data::BuiltinHistory(), 1260);
}

void RegisterResponseBenchmarks() {
  const std::string click = "2. Response, click or menu choice to finished frame, against the screen's full paint";
  // Screen 1 and 3: the five period buttons.
  const char* periods[] = {"2 Years", "1 Year", "6 Months", "3 Months", "6 Weeks"};
  for (int v : {1, 3})
    for (int k = 0; k < 5; ++k)
      RegisterResponse(click, v, std::string("button ") + periods[k], kResponseTarget, Button(717 + k));
  // A click on the Conjunction Analyzer's chart picks number 17.
  RegisterResponse(click, 3, "chart click", kResponseTarget,
                   [](BenchProgram& p, std::int64_t) { p.ClickClient(264, 200); });
  // Screen 2: number down / up and a "Number to Test" choice.
  RegisterResponse(click, 2, "Number DOWN", kResponseTarget, Button(1015));
  RegisterResponse(click, 2, "Number UP", kResponseTarget, Button(1016));
  RegisterResponse(click, 2, "menu Number to Test 17", kResponseTarget, Menu(617));
  // The three date-selection screens: the steps and their way back.
  for (int v : {5, 7, 8}) {
    // The chart and entry selectors start at the newest draw, the trend selector at the first.
    const bool atNewest = v != 8;
    RegisterResponse(click, v, "1 Draw Back / Ahead", kResponseTarget,
                     atNewest ? Buttons(1021, 1022) : Buttons(1022, 1021));
    RegisterResponse(click, v, "8 Draws Back / Ahead", kResponseTarget,
                     atNewest ? Buttons(1023, 1024) : Buttons(1024, 1023));
    if (v != 7) {
      RegisterResponse(click, v, "First Entered Draw", kResponseTarget, Button(1025));
      RegisterResponse(click, v, "menu Go Back / Forward 100 Draws", kResponseTarget,
                       atNewest ? Menus(301, 401) : Menus(401, 301));
    }
    RegisterResponse(click, v, "Last Entered Draw", kResponseTarget, Button(1026));
  }
  // Patterns: a click on the rows of 17 and 18 in turn.
  RegisterResponse(click, 6, "Patterns click", 2,
                   [](BenchProgram& p, std::int64_t i) { p.ClickClient(300, i % 2 ? 160 : 153); });
  // Skipping Habit Table: number down / up, a tested number and two period changes.
  RegisterResponse(click, 9, "Number DN", kResponseTarget, Button(1015));
  RegisterResponse(click, 9, "Number UP", kResponseTarget, Button(1016));
  RegisterResponse(click, 9, "menu Number to Test 17", kResponseTarget, Menu(617));
  RegisterResponse(click, 9, "menu Time Period Past 2 Years", kResponseTarget, Menu(101));
  RegisterResponse(click, 9, "menu Time Period Since 1983", kResponseTarget, Menu(106));
  // Random Numbers Generator: a new set.
  RegisterResponse(click, 10, "Generate New Random Numbers", kResponseTarget, Button(1019));
  // Trend Graph: number down / up and a tested number.
  RegisterResponse(click, 12, "Number DN", kResponseTarget, Button(1015));
  RegisterResponse(click, 12, "Number UP", kResponseTarget, Button(1016));
  RegisterResponse(click, 12, "menu Number to Test 17", kResponseTarget, Menu(617));
  // Enter New Data: a click on number 17 in the grid, which chooses and unchooses it in turn.
  RegisterResponse(click, 13, "entry click", kResponseTarget, [](BenchProgram& p, std::int64_t) {
    const platform::Rect cell = entry::GridCell(17);
    p.ClickClient((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  });

  const std::string refresh = "2. Refresh routines, sent as their handlers send them, against the screen's full paint";
  RegisterResponse(refresh, 9, "skip table (11117)", 1, Refresh(shell::kRefreshSkipTable));
  RegisterResponse(refresh, 6, "Patterns marks (11116)", 1, Refresh(shell::kRefreshPatterns));
  for (int v : {5, 7, 8}) RegisterResponse(refresh, v, "date display (11115)", 1, Refresh(shell::kRefreshDateDisplay));
  RegisterResponse(refresh, 13, "entry validity (11118)", 1, Refresh(shell::kRefreshEntry));
}

void RegisterLargePaintBenchmarks(int draws, const data::DrawHistory* history) {
  std::string count = std::to_string(draws);
  for (int at = int(count.size()) - 3; at > 0; at -= 3) count.insert(std::size_t(at), ",");
  const std::string section = "4. Scale: full paint at " + count + " draws, against memset of 640 × 480 × 4 bytes";
  for (int v = 0; v <= 13; ++v) RegisterPaint(section, v, history, draws);

  // The Frequency Chart's paint at the newest of the large history, in turns with its paint at the newest
  // of the built-in one: the counts up to the chosen draw must not be walked at every paint.
  const std::string growth = "4. Scale: the Frequency Chart's paint at " + count + " draws, against its paint at 1,260";
  const std::string name = "chart-growth/" + std::to_string(draws);
  Configure(benchmark::RegisterBenchmark(name.c_str(),
                                         [history](benchmark::State& state) {
                                           BenchProgram large(*history), builtin(data::BuiltinHistory());
                                           large.Open(11);
                                           builtin.Open(11);
                                           RunInTurns(
                                               state, [&](std::int64_t) { large.FullPaint(large.active()); },
                                               {{"floor", [&](std::int64_t) { builtin.FullPaint(builtin.active()); }}});
                                         }),
            kMinTime);
  AddFigure({growth, "Frequency Chart (11)", name, name + "#floor", 1, "paint at 1,260", kChartGrowthTarget, {}});
}

}  // namespace bench
