#pragma once
// Helpers of the reliability tests: random draws, child processes with limits, and folder listings.
#include <sys/types.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/draw_history.h"

namespace reliability {

// Six different numbers 1..44, ascending.
data::DrawRecord RandomRecord(std::mt19937_64& rng);
// history with one random change: a new draw appended, or one of the 208 newest replaced.
data::DrawHistory RandomlyChanged(const data::DrawHistory& history, std::mt19937_64& rng);

// The names in folder, sorted.
std::vector<std::string> Listing(const std::string& folder);

// Runs halvern with args in a child; stdin is the script (or the read end of stdinFd when >= 0),
// stdout and stderr are collected. beforeExec runs in the child just before the program starts (to set a
// resource limit, say). HOME and XDG_DATA_HOME point into a private folder.
struct Child {
  pid_t pid = -1;
  std::string outPath, errPath;
};
Child StartHalvern(const std::vector<std::string>& args, int stdinFd,
                   const std::function<void()>& beforeExec = nullptr);
struct Finished {
  int exitCode = -1;
  std::string out, err;
};
Finished WaitHalvern(const Child& child);
Finished RunHalvernWith(const std::vector<std::string>& args, const std::string& script,
                        const std::function<void()>& beforeExec = nullptr);

// The script line that clicks number n (1..44) in the grid of "Enter New Data".
std::string ClickNumberLine(int n);
// The script that opens "Enter New Data" on the newest draw from the main window and makes the entry
// numbers (those of the newest draw toggled by clicks on 3, 4 and 6) complete, without saving.
std::string EnterChangedNewestDrawScript();

}  // namespace reliability
