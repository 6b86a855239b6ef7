#pragma once
// The soak: the program driven by a seeded stream of random input, with every invariant that must hold
// whatever the user does checked after each event. A failing run is replayed to find the shortest
// script that still fails the same way.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "reliability/in_process_program.h"
#include "shell/screen_table.h"

namespace reliability {

// What runs went through: the events at rest in each ViewState, those with a dialog open, the saves.
struct Coverage {
  std::array<long, shell::kViewStates> inViewState{};
  long withDialog = 0;
  int saves = 0;
  void Add(const Coverage& other);
  std::string Text() const;  // as Parse reads it
  static Coverage Parse(const std::string& text);
};

// What must hold between any two events: the window stack matches ViewState, at most one first-level
// screen, the focus on the topmost window, the menus grayed as the open screens require, no GDI object
// alive, the shared globals in range, and the history valid, changed only by a save, and on disk as in
// memory. Check returns what is wrong, or nothing.
class InvariantChecker {
 public:
  explicit InvariantChecker(InProcessProgram& program) : program_(program) {}
  std::optional<std::string> Check();
  const Coverage& GetCoverage() const { return coverage_; }  // what the checks saw so far

 private:
  std::optional<std::string> CheckWindows();
  std::optional<std::string> CheckHistory();
  InProcessProgram& program_;
  std::optional<data::DrawHistory> last_;
  int lastViewState_ = 0;
  std::optional<platform::GdiCounts> baseline_;
  Coverage coverage_;
  bool savedBefore_ = false;
};

// Random input aimed at what is on the desktop: mostly the buttons of the window that takes input (and
// the number grid of the entry screen), menu items, menu bars, keys, and clicks anywhere.
class EventGenerator {
 public:
  explicit EventGenerator(std::uint64_t seed) : rng_(seed) {}
  std::string Next(InProcessProgram& program);

 private:
  int Pick(int n) { return int(rng_() % std::uint64_t(n)); }
  std::mt19937_64 rng_;
};

// A further check for tests of the soak itself.
using ExtraCheck = std::function<std::optional<std::string>(InProcessProgram&)>;

// How one run in a child process ended.
struct RunOutcome {
  enum class Kind { Passed, CheckFailed, Crashed };
  Kind kind = Kind::Passed;
  std::string reason;              // what failed, or how the child died with its last words on stderr
  std::vector<std::string> lines;  // every line the program was given, the failing one last
  Coverage coverage;
  // The same failure as other: the same check, or the same way of dying.
  bool SameFailureAs(const RunOutcome& other) const;
};

// The history a run starts from, in its data file: none (the built-in history, the first save writes the
// file), or a saved one of 1260 (built in), 208 (the fewest), 1456 (RingPosition 208), 32766 (one draw
// short of full) or 32767 draws (full: a new draw cannot be saved).
inline constexpr int kStartingHistories = 6;
std::optional<data::DrawHistory> StartingHistory(int start);
std::string StartingHistoryName(int start);

// How a run is set up: the program's seed (--seed) and the history it starts from.
struct RunSetup {
  std::uint64_t programSeed = 1;
  int start = 0;
};

// Runs the program in a child process on a fresh data folder, checking the invariants before every
// line. Lines come from the generator (up to maxEvents) or from script.
RunOutcome RunGenerated(const RunSetup& setup, std::uint64_t inputSeed, int maxEvents,
                        const ExtraCheck& extra = nullptr);
RunOutcome RunScript(const RunSetup& setup, const std::vector<std::string>& script, const ExtraCheck& extra = nullptr);

// Delta minimisation: the smallest sub-list of lines (1-minimal when time allows) for which fails holds.
std::vector<std::string> Minimise(std::vector<std::string> lines,
                                  const std::function<bool(const std::vector<std::string>&)>& fails,
                                  std::chrono::steady_clock::time_point deadline);

struct SoakResult {
  long events = 0;
  int runs = 0;
  Coverage coverage;
  std::optional<std::string> failure;  // the report: the seed, the reason and the minimised script
};
// Runs at least `events` events in runs of at most perRun, from seed.
SoakResult Soak(std::uint64_t seed, long events, int perRun, std::chrono::seconds minimiseFor,
                const ExtraCheck& extra = nullptr);

}  // namespace reliability
