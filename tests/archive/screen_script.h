#pragma once
// Small readers of what a headless run of a screen script printed and drew.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace screen_script {

// How many trace lines contain text.
inline std::size_t Lines(const std::vector<std::string>& trace, const std::string& text) {
  std::size_t n = 0;
  for (const std::string& line : trace)
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

// The fields of the last `state` line a run printed (the line is added at the end of script).
inline std::map<std::string, std::string> StateOf(const std::string& script,
                                                  const std::vector<std::string>& args = {}) {
  testing_support::RunResult r = testing_support::RunHalvern(script + "state\n", args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::map<std::string, std::string> fields;
  std::istringstream out(r.out);
  std::string line, last;
  while (std::getline(out, line))
    if (line.rfind("ViewState=", 0) == 0) last = line;
  std::istringstream words(last);
  std::string word;
  while (words >> word) {
    const auto eq = word.find('=');
    if (eq != std::string::npos) fields[word.substr(0, eq)] = word.substr(eq + 1);
  }
  if (fields.count("ViewState") == 0) ADD_FAILURE() << "no state line in: " << r.out << r.err;
  return fields;
}

inline int CursorAfter(const std::string& script) {
  auto fields = StateOf(script);
  return fields.count("DrawCursor") ? std::stoi(fields["DrawCursor"]) : -1;
}

}  // namespace screen_script
