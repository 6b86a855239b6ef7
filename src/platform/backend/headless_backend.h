#pragma once
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace platform {

// Reads a script of input events, one command a line ('#' starts a comment), and turns it into input for
// the loop; screenshot, trace and the program's own commands run here between events. Before each line
// every pending message (paints included) has been handled.
class HeadlessBackend : public Backend {
 public:
  // A program command: gets the words after its name; returns false with a reason to stop the script
  // as a bad line. What it prints goes to stdout.
  using Hook = std::function<bool(const std::vector<std::string>& args, std::string& reason)>;

  HeadlessBackend(std::istream& script, std::string scriptName);
  void addCommand(const std::string& name, Hook hook);

  bool waitEvent(Application& app, InputEvent& event) override;
  void present(const Surface& desktop) override;
  bool headless() const override { return true; }

  // 0, or 2 once a bad line ended the script (after printing "script:LINE: reason" on stderr).
  int exitCode() const override { return exitCode_; }

 private:
  bool RunLine(Application& app, const std::vector<std::string>& words, InputEvent& event, std::string& reason,
               bool& isEvent);
  bool Fail(const std::string& reason);

  std::istream& script_;
  std::string scriptName_;
  std::map<std::string, Hook> hooks_;
  std::vector<InputEvent> pending_;  // the second half of a click or key press
  int line_ = 0;
  int exitCode_ = 0;
};

}  // namespace platform
