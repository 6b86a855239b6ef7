#include "reliability/in_process_program.h"

#include <cstdio>
#include <cstdlib>
#include <istream>
#include <stdexcept>

#include "platform/backend/headless_backend.h"
#include "program/screens.h"
#include "shell/commands.h"
#include "shell/inspect.h"
#include "shell/main_window.h"
#include "shell/program_resources.h"

namespace reliability {
namespace {

// A stream whose text is produced a line at a time, when the reader gets to it.
class LineSource : public std::streambuf {
 public:
  explicit LineSource(const InProcessProgram::NextLine& next) : next_(next) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::optional<std::string> line = next_();
    if (!line) return traits_type::eof();
    line_ = *line + "\n";
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  const InProcessProgram::NextLine& next_;
  std::string line_;
};

}  // namespace

InProcessProgram::InProcessProgram(std::uint64_t seed, const std::string& dataPath) {
  std::optional<data::DrawHistory> history;
  if (!dataPath.empty()) {
    file_ = std::make_unique<data::HistoryFile>(dataPath);
    std::string error;
    if (file_->lock(&error) != data::HistoryFile::LockResult::Locked) throw std::runtime_error(error);
    data::LoadResult loaded = file_->load();
    if (!loaded.message.empty()) throw std::runtime_error(loaded.message);
    history = std::move(loaded.history);
  } else {
    history = data::BuiltinHistory();
  }
  shell::AddProgramResources(resources_);
  app_ = std::make_unique<platform::Application>("ZQ", resources_);
  app_->setHeadless(true);
  state_ = std::make_unique<shell::SharedState>(std::move(*history), data::RandomSource(seed));
  if (file_) {
    state_->persist = [f = file_.get()](const data::DrawHistory& h, std::string* why) { return f->save(h, why); };
  }
  shell_ = std::make_unique<shell::Shell>(shell::Shell{*app_, *state_});
  shell::RegisterShellCommands(*shell_);
  program::RegisterScreens(*shell_);
  app_->SetMainWindow(std::make_unique<shell::MainWindow>(*shell_));
}

InProcessProgram::~InProcessProgram() {
  // The windows go while the shell and the globals they use still exist.
  app_.reset();
}

bool InProcessProgram::running() const { return app_->MainWindow() && !app_->MainWindow()->destroyed(); }

int InProcessProgram::Run(const NextLine& nextLine) {
  LineSource source(nextLine);
  std::istream script(&source);
  platform::HeadlessBackend backend(script, "soak");
  backend.addCommand("state", [this](const std::vector<std::string>&, std::string&) {
    std::printf("%s\n", shell::StateLine(*shell_).c_str());
    return true;
  });
  backend.addCommand("menustate", [this](const std::vector<std::string>& args, std::string& reason) {
    std::optional<std::string> word =
        args.size() == 2 ? shell::MenuStateWord(*shell_, args[0], std::atoi(args[1].c_str())) : std::nullopt;
    if (!word) {
      reason = "usage: menustate main|active|owner ID";
      return false;
    }
    std::printf("%s\n", word->c_str());
    return true;
  });
  const int code = app_->Run(backend);
  return backend.exitCode() != 0 ? backend.exitCode() : code;
}

}  // namespace reliability
