#pragma once
// The program as one object: the resources, the application, the shared state, the shell with its commands
// and the screens, and the MainWindow, built in that order and torn down windows first. The
// process's entry point, the benchmarks and the in-process tests all build the program with it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/draw_history.h"
#include "data/history_file.h"
#include "data/random_set.h"
#include "platform/ui/application.h"
#include "platform/ui/backend.h"
#include "platform/ui/resources.h"
#include "shell/analyzer_window.h"
#include "shell/shared_state.h"

namespace platform {
class HeadlessBackend;
}

namespace program {

class Program {
 public:
  // Writes a changed history to disk; false with a reason when it could not (SharedState::persist).
  using Persist = std::function<bool(const data::DrawHistory&, std::string* error)>;

  // The resources only: the real window takes its icon from them before the history is read.
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  const platform::Resources& GetResources() const { return resources_; }

  // Builds the application, the shared state on history, the shell with its commands and screens, and
  // the MainWindow. persist empty: the history lives in memory only. Once.
  void Start(data::DrawHistory history, data::RandomSource random, bool headless, Persist persist = {});

  platform::Application& App() { return *app_; }
  shell::Shell& GetShell() { return *shell_; }
  shell::SharedState& GetState() { return *state_; }
  shell::AnalyzerWindow& GetMainWindow() { return static_cast<shell::AnalyzerWindow&>(*app_->MainWindow()); }
  // Whether the MainWindow still exists (the program has not ended).
  bool IsRunning() const { return app_ && app_->MainWindow() && !app_->MainWindow()->IsDestroyed(); }

  // The script commands `state` (the state line) and `menustate main|active|owner ID` (one menu item's
  // state), answering on standard output.
  void AddScriptCommands(platform::HeadlessBackend& backend);
  // Runs the loop on backend until the MainWindow is gone; the program's exit code.
  int Run(platform::Backend& backend);
  // Shows text in the program's message box over the MainWindow and returns once it is closed, without
  // running the program: for a start that ends on a notice.
  void ShowNotice(platform::Backend& backend, const std::string& text);

 private:
  platform::Resources resources_;
  std::unique_ptr<platform::Application> app_;
  std::optional<shell::SharedState> state_;
  std::optional<shell::Shell> shell_;
};

// The history a start runs on, by the loading rule of every start (HistoryFile::load: the file, else its
// backup, else the built-in history). refused: the history is there but cannot be used now, and notice says
// why; else notice, when not empty, is what the start tells over the MainWindow (a faulty file set aside,
// or the built-in history in use while set-aside copies hold the user's draws). standIn: the built-in
// history stands in for the user's own.
struct StartingHistory {
  data::DrawHistory history;
  bool standIn = false;
  bool refused = false;
  std::string notice;
};
StartingHistory LoadForStart(const data::HistoryFile& file);

// A Persist that saves into file, which outlives the program.
Program::Persist SaveTo(data::HistoryFile& file);

}  // namespace program
