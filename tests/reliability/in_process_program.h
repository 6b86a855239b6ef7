#pragma once
// The whole program inside the test process, set up as `halvern --headless --seed N [--data FILE]` sets
// itself up, and driven by script lines that a callback hands out one at a time: before each line every
// pending message (paints included) has been handled, so the callback sees the program at rest.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/history_file.h"
#include "program/program.h"

namespace reliability {

class InProcessProgram {
 public:
  // dataPath empty: the built-in history in memory, nothing written (headless without --data).
  InProcessProgram(std::uint64_t seed, const std::string& dataPath);
  InProcessProgram(const InProcessProgram&) = delete;
  InProcessProgram& operator=(const InProcessProgram&) = delete;

  // Runs the script lines that nextLine returns until it returns nothing or the main window is gone;
  // returns the headless backend's exit code (2 after a bad line). Runs once.
  using NextLine = std::function<std::optional<std::string>()>;
  int Run(const NextLine& nextLine);

  platform::Application& App() { return program_.App(); }
  shell::Shell& GetShell() { return program_.GetShell(); }
  shell::SharedState& GetState() { return program_.GetState(); }
  data::HistoryFile* File() { return file_.get(); }
  // Whether the main window still exists (the program has not ended).
  bool IsRunning() const { return program_.IsRunning(); }

 private:
  std::unique_ptr<data::HistoryFile> file_;
  program::Program program_;
};

}  // namespace reliability
