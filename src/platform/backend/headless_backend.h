#pragma once
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "platform/ui/backend.h"

namespace platform {

// Reads a script of input events, one command a line, and turns it into input for the loop; screenshot,
// trace and the program's own commands run here between events. Before each line every pending message
// (paints included) has been handled. A '#' where a word would begin starts a comment; a word in double
// quotes may hold blanks and '#'. A line that cannot be run, cannot be read or is longer than
// kMaxLineBytes ends the script with "script:LINE: reason" on stderr.
class HeadlessBackend : public Backend {
 public:
  // A program command: gets the words after its name; returns false with a reason to stop the script
  // as a bad line. What it prints goes to stdout.
  using Hook = std::function<bool(const std::vector<std::string>& args, std::string& reason)>;

  static constexpr std::size_t kMaxLineBytes = 4096;
  // A script past this (an endless device, a runaway generator) ends with "NAME: larger than 64 MiB".
  static constexpr std::size_t kMaxScriptBytes = std::size_t(64) << 20;

  HeadlessBackend(std::istream& script, std::string scriptName);
  void AddCommand(const std::string& name, Hook hook);
  // Files that screenshot and trace refuse to write, under any name (the history and its copies).
  void KeepOff(base::KeptFiles kept) { kept_ = std::move(kept); }

  bool WaitEvent(Application& app, InputEvent& event) override;
  void Present(const Surface& desktop, const std::vector<Rect>& drawn) override;
  bool Headless() const override { return true; }

  // 0, or 2 once a bad line ended the script (after printing "script:LINE: reason" on stderr).
  int ExitCode() const override { return exitCode_; }

 private:
  enum class LineRead { Line, End, TooLong, TooLarge, Failed };
  LineRead ReadLine(std::string& text);
  static bool SplitWords(const std::string& text, std::vector<std::string>& words, std::string& reason);
  bool RunLine(Application& app, const std::vector<std::string>& words, InputEvent& event, std::string& reason,
               bool& isEvent);
  // Prints "script:LINE: reason" (the current line unless line is given) and ends the script.
  bool Fail(const std::string& reason, int line = 0);
  std::string TraceFault(Application& app) const;

  std::istream& script_;
  std::string scriptName_;
  std::string readError_;
  std::string traceName_;  // the file the trace goes to, and the line that opened it
  int traceLine_ = 0;
  bool isEvent_ = false;
  std::map<std::string, Hook> hooks_;
  std::vector<InputEvent> pending_;  // the second half of a click or key press
  int line_ = 0;
  std::size_t bytesRead_ = 0;
  int exitCode_ = 0;
  base::KeptFiles kept_;
};

}  // namespace platform
