#pragma once
// The whole program built in-process for the benchmarks: resources, application, shared state, shell, the
// screens and the MainWindow, headless, with no script. Input is delivered the way the loop
// delivers it, and every call returns only once all pending messages, paints included, are handled, so
// that a measured call ends with the finished frame.
#include <cstdint>
#include <memory>
#include <string>

#include "data/draw_history.h"
#include "program/program.h"

namespace bench {

// The caption of every window, by ViewState (0 is the MainWindow).
const char* WindowCaption(int viewState);

class BenchProgram {
 public:
  explicit BenchProgram(const data::DrawHistory& history, std::uint64_t seed = 1);
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

  platform::Application& App() { return program_.App(); }
  shell::Shell& GetShell() { return program_.GetShell(); }
  shell::SharedState& GetState() { return program_.GetState(); }
  shell::AnalyzerWindow& GetMainWindow() { return program_.GetMainWindow(); }
  // The window with the focus (the active screen), or the MainWindow.
  shell::AnalyzerWindow& IsActive();

  // Opens the screen of viewState (1 .. kViewStates - 1) from the MainWindow as a user would: the command
  // that opens it, and for a second-level screen first its selector. Aborts when it does not come up.
  shell::AnalyzerWindow& Open(int viewState);

  // A left click at desktop (x, y): button down, everything pending, button up, everything pending.
  void Click(int x, int y);
  // A click in the middle of button id of the active window.
  void ClickButton(int id);
  // A left click at client (x, y) of the active window.
  void ClickClient(int x, int y);
  // Item id from the active window's menu, as the headless `menu` command chooses it.
  void ChooseMenu(int id);
  // A RefreshCommand sent to the MainWindow, routed to the active screen, as a handler sends it.
  void Refresh(int refreshCommand);
  // Everything the window shows drawn anew: its frame, caption, menu bar and buttons, then its whole
  // client area erased and painted, as when the window is exposed.
  void FullPaint(platform::Window& window);
  // Handles every pending message.
  void Settle() { App().DispatchPending(); }

 private:
  program::Program program_;
};

// A CSV history of draws records in the import format, with the calendar's dates and six different
// numbers a draw from a fixed seed, and the history the import reader makes of it.
std::string MakeHistoryCsv(int draws, std::uint64_t seed = 2024);
data::DrawHistory ReadHistory(const std::string& csv);
// The history of MakeHistoryCsv(draws), made once.
const data::DrawHistory& GeneratedHistory(int draws);

}  // namespace bench
