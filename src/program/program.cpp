/*
 * Builds the application, the state, the shell and the main window in Start, each from pieces that
 * already exist. LoadForStart and SaveTo tie a history file to the program: one yields the history
 * to pass to Start, the other the function for its persist. Run, ShowNotice and the script
 * commands work on what Start built, so it has to run before they do.
 */
#include "program/program.h"

#include <charconv>
#include <iostream>
#include <utility>
#include <vector>

#include "base/quote.h"
#include "data/history_access.h"
#include "platform/backend/headless_backend.h"
#include "program/screens.h"
#include "shell/commands.h"
#include "shell/inspect.h"
#include "shell/main_window.h"
#include "shell/program_resources.h"

namespace program {

Program::Program() { shell::AddProgramResources(resources_); }

// Members are destroyed in reverse order of declaration, so without the reset shell_ and state_
// would go before app_ and its windows.
Program::~Program() {
  // The windows go while the shell and the globals they use still exist.
  app_.reset();
}

void Program::Start(data::DrawHistory history, data::RandomSource random, bool headless, Persist persist) {
  app_ = std::make_unique<platform::Application>("ZQ", resources_);
  app_->SetHeadless(headless);
  state_.emplace(std::move(history), std::move(random));
  state_->persist = std::move(persist);
  shell_.emplace(shell::Shell{*app_, *state_});
  shell::RegisterShellCommands(*shell_);
  RegisterScreens(*shell_);
  app_->SetMainWindow(std::make_unique<shell::MainWindow>(*shell_));
}

StartingHistory LoadForStart(const data::HistoryFile& file) {
  data::LoadResult loaded = file.Load();
  // A message from the load itself takes precedence: the set-aside notice only fills an empty one,
  // and not for a refused history.
  StartingHistory start{std::move(loaded.history), !loaded.fromFile, loaded.refused, std::move(loaded.message)};
  // Each start on the built-in history says so while set-aside copies hold the user's draws.
  if (!start.refused && start.standIn && start.notice.empty()) start.notice = data::SetAsideNotice(file.Path());
  return start;
}

Program::Persist SaveTo(data::HistoryFile& file) {
  return [&file](const data::DrawHistory& history, std::string* why) { return file.Save(history, why); };
}

void Program::AddScriptCommands(platform::HeadlessBackend& backend) {
  backend.AddCommand("state", [this](const std::vector<std::string>& args, std::string& reason) {
    if (!args.empty()) {
      reason = "state takes no arguments";
      return false;
    }
    std::cout << shell::StateLine(*shell_) << std::endl;
    return true;
  });
  backend.AddCommand("menustate", [this](const std::vector<std::string>& args, std::string& reason) {
    int id = 0;
    // The whole word must be the number: "12" is read to its end and passes, "12x" stops at the x
    // and is refused, and so is an empty word.
    const bool isNumber = args.size() == 2 && [&] {
      auto [end, ec] = std::from_chars(args[1].data(), args[1].data() + args[1].size(), id);
      return ec == std::errc() && end == args[1].data() + args[1].size();
    }();
    if (!isNumber) {
      reason = "usage: menustate main|active|owner ID";
      return false;
    }
    std::optional<std::string> word = shell::MenuStateWord(*shell_, args[0], id);
    if (!word) {
      reason = "menustate: no window " + base::QuoteInput(args[0]) + " (main, active or owner)";
      return false;
    }
    std::cout << *word << std::endl;
    return true;
  });
}

int Program::Run(platform::Backend& backend) { return platform::RunApplication(*app_, backend); }

void Program::ShowNotice(platform::Backend& backend, const std::string& text) {
  // The message box runs on this backend without Run being called, so the application is attached
  // to it here first.
  backend.Attach(*app_);
  app_->RunMessageBox(backend, text, shell::kMainCaption);
}

}  // namespace program
