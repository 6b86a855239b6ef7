// The in-process figures of the program itself: the full paint of every window against a plain fill of
// the desktop, the response to each screen's commands and the refresh routines against the full paint of
// their screen. Every benchmark builds the whole program headless and measures from the input to the
// finished frame.
#include "app_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/archive_counts.h"
#include "archive/frequency_chart.h"
#include "bench_program.h"
#include "data/draw_history.h"
#include "entry/enter_data.h"
#include "figures.h"
#include "in_turns.h"
#include "platform/gfx/store_log.h"
#include "platform/gfx/surface.h"
#include "platform/ui/desktop.h"
#include "shell/analyzer_window.h"
#include "shell/screen_table.h"

namespace bench {

namespace {

constexpr double kMinTime = 0.05;      // seconds of measured time a repetition runs at least
constexpr double kPaintTarget = 1.5;   // a full paint against a replay of its own pixel stores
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
    surface.Fill(surface.GetBounds(), i % 2 ? platform::RGB(192, 192, 192) : platform::RGB(0, 128, 128));
    benchmark::DoNotOptimize(surface.Data());
    benchmark::ClobberMemory();
  }
};

// The floor of a full paint: the pixel stores of that very paint, logged from its drawing calls once and
// replayed alone, in the same order, into a desktop of their own. What a paint costs beyond this is the
// work of its drawing calls: clipping, objects, traces, glyph look-ups.
struct OwnStores {
  explicit OwnStores(BenchProgram& program) {
    const platform::StoreLog log(program.App().GetDesktop().GetSurface());
    program.FullPaint(program.IsActive());
    runs = log.Runs();
  }
  void operator()(std::int64_t) {
    platform::ReplayStores(pixels.data(), runs);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  std::vector<platform::StoreRun> runs;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(std::size_t(kDesktopWidth) * kDesktopHeight);
};

// What an operation is measured against: memset of a desktop, or the full paint of its screen.
enum class Floor { Memset, ScreenPaint };

// A full paint, in turns with both of its floors: the replay of its own stores and memset of a desktop.
void MeasurePaint(benchmark::State& state, const data::DrawHistory& history, int viewState) {
  BenchProgram program(history);
  if (viewState != 0) program.Open(viewState);
  OwnStores stores(program);
  Memset memoryFloor;
  RunInTurns(state, [&](std::int64_t) { program.FullPaint(program.IsActive()); },
             {{"stores", [&](std::int64_t i) { stores(i); }}, {"memset", [&](std::int64_t i) { memoryFloor(i); }}});
}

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
      program.FullPaint(program.IsActive());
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
  Configure(benchmark::RegisterBenchmark(name.c_str(),
                                         [=](benchmark::State& state) { MeasurePaint(state, *history, viewState); }),
            kMinTime);
  AddFigure({section, WindowLabel(viewState), name, name + "#stores", 1, "own stores", kPaintTarget, {}});
  AddSecondFloor(name, name + "#memset", "memset");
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

// A history of kMaxDraws draws whose Frequency Chart at the newest draw has the same scale as the built-in
// history's at its newest: the built-in draws, then draws that go round the 44 numbers six at a time
// (every 22 draws add three to each number), then three draws of 18 numbers that hold neither the
// highest count nor the lowest. So the two charts have as many scale ticks, and their open and paint
// differ only in how long the history is.
const data::DrawHistory& EvenlyGrownHistory() {
  static const data::DrawHistory history = [] {
    const data::DrawHistory& builtin = data::BuiltinHistory();
    std::vector<data::DrawRecord> draws;
    for (int k = 0; k < builtin.DrawCount(); ++k) draws.push_back(builtin.DrawArchive(k));
    const int rounds = (data::kMaxDraws - builtin.DrawCount()) / 22;
    for (int t = 0; t < 22 * rounds; ++t) {
      data::DrawRecord r;
      for (int j = 0; j < 6; ++j) r[std::size_t(j)] = std::uint8_t((6 * t + j) % 44 + 1);
      std::sort(r.begin(), r.end());
      draws.push_back(r);
    }
    const std::array<int, 45> counts = builtin.CountsThrough(builtin.DrawCount() - 1);
    std::array<std::uint8_t, 44> byCount;
    for (int n = 1; n <= 44; ++n) byCount[std::size_t(n - 1)] = std::uint8_t(n);
    std::stable_sort(byCount.begin(), byCount.end(),
                     [&](std::uint8_t a, std::uint8_t b) { return counts[a] < counts[b]; });
    for (int left = data::kMaxDraws - int(draws.size()), d = 0; d < left; ++d) {
      data::DrawRecord r;
      for (int j = 0; j < 6; ++j) r[std::size_t(j)] = byCount[std::size_t(13 + 6 * d + j)];
      std::sort(r.begin(), r.end());
      draws.push_back(r);
    }
    std::string error;
    std::optional<data::DrawHistory> h = data::DrawHistory::FromDraws(draws, &error);
    if (!h) {
      std::fprintf(stderr, "halvern_bench: the evenly grown history: %s\n", error.c_str());
      std::abort();
    }
    return *h;
  }();
  return history;
}

// How many scale ticks the Frequency Chart of history shows at its newest draw.
std::size_t NewestChartTicks(const data::DrawHistory& history) {
  return archive::ArchiveTicks(analysis::ArchiveScaleOf(analysis::ArchiveCounts(history, history.DrawCount() - 1)))
      .size();
}

// The Frequency Chart opened from its selector at the newest of the evenly grown history's 32,767 draws
// and painted, in turns with the same at the newest of the built-in 1,260; each chart is closed again
// between turns, untimed. Its counts are kept every few hundred draws, so the open sums at most one step.
void RegisterChartGrowth() {
  const std::string section =
      "4. Scale: the Frequency Chart opened and painted at 32,767 draws, against the same at 1,260";
  const std::string name = "chart-growth/32767";
  const shell::ScreenInfo* chart = shell::FindScreen(shell::ViewState::FrequencyChart);
  const int openButton = chart->openCommand, exitButton = 1017;
  Configure(benchmark::RegisterBenchmark(name.c_str(),
                                         [=](benchmark::State& state) {
                                           BenchProgram large(EvenlyGrownHistory()), builtin(data::BuiltinHistory());
                                           large.Open(int(chart->parent));
                                           builtin.Open(int(chart->parent));
                                           RunInTurns(
                                               state, [&](std::int64_t) { large.ClickButton(openButton); },
                                               {{"floor", [&](std::int64_t) { builtin.ClickButton(openButton); }}},
                                               [&](std::int64_t) {
                                                 large.ClickButton(exitButton);
                                                 builtin.ClickButton(exitButton);
                                               });
                                         }),
            kMinTime);
  const std::string note = std::to_string(NewestChartTicks(EvenlyGrownHistory())) + " scale ticks against " +
                           std::to_string(NewestChartTicks(data::BuiltinHistory()));
  AddFigure(
      {section, "Frequency Chart (11), open and paint", name, name + "#floor", 1, "at 1,260", kChartGrowthTarget, {}});
  AddFigureNote(name, note);
}

// A screen's ViewState as the benchmarks number it.
constexpr int V(shell::ViewState kind) { return int(kind); }

// The date selectors of the screen table: the screens that redraw their date display.
std::vector<int> DateSelectors() {
  std::vector<int> views;
  for (const shell::ScreenInfo& s : shell::Screens())
    if (s.refreshCommand == shell::kRefreshDateDisplay) views.push_back(int(s.kind));
  return views;
}

}  // namespace

void RegisterPaintBenchmarks() {
  const std::string section =
      "1. Full paint, built-in history (1,260 draws), against a replay of its own pixel stores (and memset of 640 × "
      "480 × 4 bytes)";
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
  for (int v = 0; v < shell::kViewStates; ++v) RegisterPaint(section, v, &data::BuiltinHistory(), 1260);
}

void RegisterResponseBenchmarks() {
  using enum shell::ViewState;
  const std::string click = "2. Response, click or menu choice to finished frame, against the screen's full paint";
  // Screen 1 and 3: the five period buttons.
  const char* periods[] = {"2 Years", "1 Year", "6 Months", "3 Months", "6 Weeks"};
  for (int v : {V(FrequencyAnalyzer), V(ConjunctionAnalyzer)})
    for (int k = 0; k < 5; ++k)
      RegisterResponse(click, v, std::string("button ") + periods[k], kResponseTarget,
                       Button(shell::kCmdPeriodButtonFirst + k));
  // A click on the Conjunction Analyzer's chart picks number 17.
  RegisterResponse(click, V(ConjunctionAnalyzer), "chart click", kResponseTarget,
                   [](BenchProgram& p, std::int64_t) { p.ClickClient(264, 200); });
  // Screen 2: number down / up and a "Number to Test" choice.
  RegisterResponse(click, V(RegressionAnalyzer), "Number DOWN", kResponseTarget, Button(shell::kCmdNumberDown));
  RegisterResponse(click, V(RegressionAnalyzer), "Number UP", kResponseTarget, Button(shell::kCmdNumberUp));
  RegisterResponse(click, V(RegressionAnalyzer), "menu Number to Test 17", kResponseTarget,
                   Menu(shell::kCmdNumberBase + 17));
  // The date-selection screens: the steps and their way back.
  for (int v : DateSelectors()) {
    // The chart and entry selectors start at the newest draw, the trend selector at the first.
    const bool atNewest = v != V(TrendDateSelect);
    RegisterResponse(click, v, "1 Draw Back / Ahead", kResponseTarget,
                     atNewest ? Buttons(shell::kCmdOneDrawBack, shell::kCmdOneDrawAhead)
                              : Buttons(shell::kCmdOneDrawAhead, shell::kCmdOneDrawBack));
    RegisterResponse(click, v, "8 Draws Back / Ahead", kResponseTarget,
                     atNewest ? Buttons(shell::kCmdEightDrawsBack, shell::kCmdEightDrawsAhead)
                              : Buttons(shell::kCmdEightDrawsAhead, shell::kCmdEightDrawsBack));
    if (v != V(EntryDateSelect)) {
      RegisterResponse(click, v, "First Entered Draw", kResponseTarget, Button(shell::kCmdFirstEnteredDraw));
      RegisterResponse(click, v, "menu Go Back / Forward 100 Draws", kResponseTarget,
                       atNewest ? Menus(shell::kCmdGoBackFirst, shell::kCmdGoForwardFirst)
                                : Menus(shell::kCmdGoForwardFirst, shell::kCmdGoBackFirst));
    }
    RegisterResponse(click, v, "Last Entered Draw", kResponseTarget, Button(shell::kCmdLastEnteredDraw));
  }
  // Patterns: a click on the rows of 17 and 18 in turn.
  RegisterResponse(click, V(Patterns), "Patterns click", 2,
                   [](BenchProgram& p, std::int64_t i) { p.ClickClient(300, i % 2 ? 160 : 153); });
  // Skipping Habit Table: number down / up, a tested number and two period changes.
  RegisterResponse(click, V(SkippingHabit), "Number DN", kResponseTarget, Button(shell::kCmdNumberDown));
  RegisterResponse(click, V(SkippingHabit), "Number UP", kResponseTarget, Button(shell::kCmdNumberUp));
  RegisterResponse(click, V(SkippingHabit), "menu Number to Test 17", kResponseTarget,
                   Menu(shell::kCmdNumberBase + 17));
  RegisterResponse(click, V(SkippingHabit), "menu Time Period Past 2 Years", kResponseTarget,
                   Menu(shell::kCmdPeriodFirst));
  RegisterResponse(click, V(SkippingHabit), "menu Time Period Since 1983", kResponseTarget,
                   Menu(shell::kCmdPeriodLast));
  // Random Numbers Generator: a new set.
  RegisterResponse(click, V(RandomGenerator), "Generate New Random Numbers", kResponseTarget,
                   Button(shell::kCmdNewRandomNumbers));
  // Trend Graph: number down / up and a tested number.
  RegisterResponse(click, V(TrendGraph), "Number DN", kResponseTarget, Button(shell::kCmdNumberDown));
  RegisterResponse(click, V(TrendGraph), "Number UP", kResponseTarget, Button(shell::kCmdNumberUp));
  RegisterResponse(click, V(TrendGraph), "menu Number to Test 17", kResponseTarget, Menu(shell::kCmdNumberBase + 17));
  // Enter New Data: a click on number 17 in the grid, which chooses and unchooses it in turn.
  RegisterResponse(click, V(EnterData), "entry click", kResponseTarget, [](BenchProgram& p, std::int64_t) {
    const platform::Rect cell = entry::GridCell(17);
    p.ClickClient((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  });

  const std::string refresh = "2. Refresh routines, sent as their handlers send them, against the screen's full paint";
  RegisterResponse(refresh, V(SkippingHabit), "skip table (11117)", 1, Refresh(shell::kRefreshSkipTable));
  RegisterResponse(refresh, V(Patterns), "Patterns marks (11116)", 1, Refresh(shell::kRefreshPatterns));
  for (int v : DateSelectors())
    RegisterResponse(refresh, v, "date display (11115)", 1, Refresh(shell::kRefreshDateDisplay));
  RegisterResponse(refresh, V(EnterData), "entry validity (11118)", 1, Refresh(shell::kRefreshEntry));
}

void RegisterLargePaintBenchmarks(int draws, const data::DrawHistory* history) {
  std::string count = std::to_string(draws);
  for (int at = int(count.size()) - 3; at > 0; at -= 3) count.insert(std::size_t(at), ",");
  const std::string section =
      "4. Scale: full paint at " + count + " draws, against a replay of its own pixel stores (and memset)";
  for (int v = 0; v < shell::kViewStates; ++v) RegisterPaint(section, v, history, draws);

  RegisterChartGrowth();
}

}  // namespace bench
