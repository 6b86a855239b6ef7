/*
 * Makes random draws and histories for the reliability tests and runs halvern as a child process.
 * Starting a child forks, with its output going to files in a fresh temporary folder. Waiting for
 * it reaps the process and only then reads those files, so the output is complete. A test that
 * must act on a live child calls the two steps itself; the others use the function that joins
 * them. The script builders return text for the child's standard input.
 */
#include "reliability/reliability_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "entry/enter_data.h"
#include "shell/ids.h"
#include "support/test_support.h"

using testing_support::Command;

namespace reliability {

data::DrawRecord RandomRecord(std::mt19937_64& rng) {
  std::vector<std::uint8_t> numbers(44);
  for (int n = 0; n < 44; ++n) numbers[std::size_t(n)] = std::uint8_t(n + 1);
  // Taking the first six of a shuffled 1..44 rules out duplicates without drawing again.
  std::shuffle(numbers.begin(), numbers.end(), rng);
  data::DrawRecord record;
  std::copy_n(numbers.begin(), 6, record.begin());
  std::sort(record.begin(), record.end());
  return record;
}

data::DrawHistory RandomlyChanged(const data::DrawHistory& history, std::mt19937_64& rng) {
  data::DrawHistory changed = history;
  // A full history can take no further draw, so it always goes to the replacement below.
  if (rng() % 2 == 0 && history.DrawCount() < data::kMaxDraws) {
    if (!changed.AppendDraw(RandomRecord(rng), nullptr)) throw std::logic_error("AppendDraw refused a draw");
  } else {
    // With 208 slots and 1260 draws, k runs from 1052 to 1259. The history must hold at least
    // kRingSlots draws for k to stay at 0 or above.
    const int k = history.DrawCount() - 1 - int(rng() % data::kRingSlots);
    changed.ReplaceDraw(k, RandomRecord(rng));
  }
  return changed;
}

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

Child StartHalvern(const std::vector<std::string>& args, int stdinFd, const std::function<void()>& beforeExec) {
  const std::string home = testing_support::MakeTempDir();
  Child child;
  child.outPath = home + "/stdout.txt";
  child.errPath = home + "/stderr.txt";
  child.pid = fork();
  if (child.pid < 0) throw std::runtime_error("fork failed");
  if (child.pid == 0)
    testing_support::ExecHalvernInChild(HALVERN_BINARY, args, home, stdinFd, child.outPath, child.errPath, beforeExec);
  return child;
}

Finished WaitHalvern(const Child& child) {
  int status = 0;
  waitpid(child.pid, &status, 0);
  return Finished{testing_support::ExitCodeOf(status), testing_support::ReadFile(child.outPath),
                  testing_support::ReadFile(child.errPath)};
}

Finished RunHalvernWith(const std::vector<std::string>& args, const std::string& script,
                        const std::function<void()>& beforeExec) {
  const std::string scriptPath = testing_support::MakeTempDir() + "/script.txt";
  testing_support::WriteFile(scriptPath, script);
  const int in = open(scriptPath.c_str(), O_RDONLY | O_CLOEXEC);
  const Child child = StartHalvern(args, in, beforeExec);
  // The child received its own copy of the descriptor at the fork, so closing this one does not
  // cut off its script.
  close(in);
  return WaitHalvern(child);
}

std::string ClickNumberLine(int n) {
  const platform::Rect cell = entry::GridCell(n);
  // Client (x, y) is desktop (x + 1, y + 39).
  return "click " + std::to_string((cell.left + cell.right) / 2 + 1) + " " +
         std::to_string((cell.top + cell.bottom) / 2 + 39);
}

std::string EnterChangedNewestDrawScript() {
  std::string script = Command(shell::kCmdEnterData) + Command(shell::kCmdOpenSecondLevel);
  for (int n = 1; n <= 6; ++n) script += ClickNumberLine(n) + "\n";
  return script;
}

}  // namespace reliability
