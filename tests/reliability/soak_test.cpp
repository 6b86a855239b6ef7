// The soak in the test suite: 20,000 events of random input (HALVERN_SOAK_EVENTS sets how many, and
// HALVERN_SOAK_SEED the seed; `make soak` runs a million), and the proof that its checks catch faults.
#include "reliability/soak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/menu.h"
#include "shell/ids.h"
#include "support/test_support.h"

namespace {

using reliability::InProcessProgram;
using reliability::InvariantChecker;

long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

TEST(Soak, RandomInputKeepsEveryInvariant) {
  const long events = EnvNumber("HALVERN_SOAK_EVENTS", 20000);
  const auto seed = std::uint64_t(EnvNumber("HALVERN_SOAK_SEED", 20240301));
  const reliability::SoakResult r = reliability::Soak(seed, events, 2000, std::chrono::seconds(150));
  std::printf(
      "[ soak ] %ld events in %d runs of the program, %d draws saved, %ld events with a dialog open, seed %llu\n",
      r.events, r.runs, r.coverage.saves, r.coverage.withDialog, static_cast<unsigned long long>(seed));
  std::printf("[ soak ] events at rest in ViewState 0..%d:", shell::kViewStates - 1);
  for (long n : r.coverage.inViewState) std::printf(" %ld", n);
  std::printf("\n");
  ASSERT_FALSE(r.failure) << *r.failure;
  EXPECT_GE(r.events, events);
  // The random input reached every screen, opened dialogs and saved draws.
  for (std::size_t v = 0; v < r.coverage.inViewState.size(); ++v) {
    EXPECT_GT(r.coverage.inViewState[v], 0) << "ViewState " << v << " never reached";
  }
  EXPECT_GT(r.coverage.withDialog, 0);
  EXPECT_GT(r.coverage.saves, 0) << "the random input never saved a draw";
}

// Each check of the soak fails on the fault it is there for: made by hand on a program at rest on the
// "Enter New Data" screen, and undone again.
TEST(SoakChecks, EachCheckCatchesItsFault) {
  struct Fault {
    const char* name;
    std::function<std::function<void()>(InProcessProgram&)> make;  // makes the fault, returns its undo
    const char* reported;
  };
  const std::vector<Fault> faults = {
      {"ViewState names another screen",
       [](InProcessProgram& p) {
         p.GetState().ViewState = shell::ViewState::ConjunctionAnalyzer;
         return [&p] { p.GetState().ViewState = shell::ViewState::EnterData; };
       },
       "window stack: ViewState 3"},
      {"the focus on a window beneath",
       [](InProcessProgram& p) {
         platform::Window* top = p.App().FocusWindow();
         p.App().SetFocus(p.App().MainWindow());
         return [&p, top] { p.App().SetFocus(top); };
       },
       "focus: on \"Halvern Analyzer\""},
      {"About enabled while a screen is open",
       [](InProcessProgram& p) {
         p.App().MainWindow()->GetMenu()->EnableMenuItem(shell::kCmdAbout, platform::MF_ENABLED);
         return [&p] { p.App().MainWindow()->GetMenu()->EnableMenuItem(shell::kCmdAbout, platform::MF_GRAYED); };
       },
       "menus: main window item 12 enabled"},
      {"a pen left alive",
       [](InProcessProgram&) {
         platform::HPEN pen = platform::CreatePen(platform::PS_SOLID, 1, platform::RGB(0, 0, 0));
         return [pen] { platform::DeleteObject(pen); };
       },
       "GDI: alive between events: 1 pens"},
      {"a DC not released",
       [](InProcessProgram& p) {
         platform::Window* w = p.App().FocusWindow();
         platform::HDC dc = w->GetDC();
         return [w, dc] { w->ReleaseDC(dc); };
       },
       "GDI: alive between events: 0 pens, 0 brushes, 0 memory DCs, 1 window DCs"},
      {"TestedNumber out of range",
       [](InProcessProgram& p) {
         p.GetState().TestedNumber = 45;
         return [&p] { p.GetState().TestedNumber = 1; };
       },
       "globals: TestedNumber 45"},
      {"a draw changed without a save",
       [](InProcessProgram& p) {
         data::DrawHistory before = p.GetState().history;
         p.GetState().history.ReplaceDraw(1259, {1, 2, 3, 4, 5, 6});
         return [&p, before] { p.GetState().history = before; };
       },
       "history: changed from ViewState 13 to 13 without a save"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    InProcessProgram program(1, "");
    InvariantChecker checker(program);
    const std::vector<std::string> script{"command " + std::to_string(shell::kCmdEnterData),
                                          "command " + std::to_string(shell::kCmdOpenSecondLevel)};
    std::size_t next = 0;
    program.Run([&]() -> std::optional<std::string> {
      EXPECT_EQ(checker.Check(), std::nullopt);
      if (next < script.size()) return script[next++];
      EXPECT_EQ(program.GetState().ViewState, shell::ViewState::EnterData);
      const std::function<void()> undo = fault.make(program);
      const std::optional<std::string> found = checker.Check();
      undo();
      EXPECT_TRUE(found && found->rfind(fault.reported, 0) == 0) << found.value_or("nothing found");
      EXPECT_EQ(checker.Check(), std::nullopt);
      return std::nullopt;
    });
  }
}

TEST(SoakChecks, MinimiseFindsTheLinesThatMatter) {
  std::vector<std::string> lines;
  for (char c = 'a'; c <= 'z'; ++c) lines.push_back(std::string(1, c));
  int tries = 0;
  auto fails = [&tries](const std::vector<std::string>& s) {
    ++tries;
    std::string joined;
    for (const auto& l : s) joined += l;
    return joined.find('c') != std::string::npos && joined.find('q') != std::string::npos &&
           joined.find('x') != std::string::npos && joined.find('c') < joined.find('x');
  };
  const auto minimal = reliability::Minimise(lines, fails, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  EXPECT_EQ(minimal, (std::vector<std::string>{"c", "q", "x"}));
  EXPECT_LT(tries, 200);
}

// A failing run is reported with its seed and a script that still fails, far shorter than the run: here
// with a planted fault once the Regression Analyzer tests the number 44, found as a failed check and as
// a crash.
TEST(SoakChecks, AFailingRunIsReportedWithAMinimalScript) {
  struct Planted {
    std::uint64_t seed;
    bool crash;
    const char* reported;
  };
  for (const Planted& c :
       {Planted{5, false, "planted: the Regression Analyzer tests 44"}, Planted{6, true, "crash: signal 6"}}) {
    SCOPED_TRACE(c.reported);
    const reliability::ExtraCheck planted = [&c](InProcessProgram& p) -> std::optional<std::string> {
      if (p.GetState().ViewState != shell::ViewState::RegressionAnalyzer || p.GetState().TestedNumber != 44)
        return std::nullopt;
      if (c.crash) std::abort();
      return "planted: the Regression Analyzer tests 44";
    };
    const reliability::SoakResult r = reliability::Soak(c.seed, 20000, 2000, std::chrono::seconds(60), planted);
    ASSERT_TRUE(r.failure);
    const std::string& report = *r.failure;
    std::printf("%s", report.c_str());
    EXPECT_NE(report.find("soak failure with seed " + std::to_string(c.seed)), std::string::npos) << report;
    EXPECT_NE(report.find(c.reported), std::string::npos) << report;
    EXPECT_EQ(report.find("NOT reproduced"), std::string::npos) << report;
    EXPECT_NE(report.find("halvern --headless --seed "), std::string::npos) << report;
    // The minimal script is kept in a file too, line for line as the report shows it: opening the screen
    // and reaching 44 takes two lines at least, and the minimal script has no more than a few.
    const std::string stem = "soak-failure-" + std::to_string(c.seed);
    const std::vector<std::string> kept = testing_support::ReadLines(stem + ".txt");
    EXPECT_GE(kept.size(), 2u);
    EXPECT_LE(kept.size(), 8u) << report;
    for (const std::string& line : kept) EXPECT_NE(report.find("\n  " + line + "\n"), std::string::npos) << line;
    std::remove((stem + ".txt").c_str());
    std::remove((stem + ".csv").c_str());
  }
}

}  // namespace
