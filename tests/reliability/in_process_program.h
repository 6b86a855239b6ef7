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

  platform::Application& app() { return program_.app(); }
  shell::Shell& shell() { return program_.shell(); }
  shell::SharedState& state() { return program_.state(); }
  data::HistoryFile* file() { return file_.get(); }
  // Whether the main window still exists (the program has not ended).
  bool running() const { return program_.running(); }

 private:
  std::unique_ptr<data::HistoryFile> file_;
  program::Program program_;
};

}  // namespace reliability
