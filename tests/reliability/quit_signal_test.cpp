// SIGTERM, SIGINT and SIGHUP end a headless run with exit code 0 whatever it is doing: blocked reading
// the next script line from a pipe, with an unsaved entry on the screen, or with a modal dialog open.
// Nothing is saved on the way: the history file stays byte for byte as it was, and no temporary file
// is left beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "reliability/reliability_support.h"
#include "shell/ids.h"
#include "support/test_support.h"

using testing_support::Command;

namespace {

// Opens "Enter New Data" on a new draw after the newest and enters its six numbers, without saving.
std::string UnsavedNewDrawScript() {
  std::string script =
      Command(shell::kCmdEnterData) + Command(shell::kCmdOneDrawAhead) + Command(shell::kCmdOpenSecondLevel);
  for (int n : {4, 8, 15, 16, 23, 42}) script += reliability::ClickNumberLine(n) + "\n";
  return script;
}

TEST(QuitSignals, AHeadlessRunEndsWithCodeZeroAndSavesNothing) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string path = dir + "/history.dat";
  // A history of the user's own: the built-in one with the newest draw changed, saved.
  const auto saved = reliability::RunHalvernWith(
      {"--headless", "--data", path}, reliability::EnterChangedNewestDrawScript() + Command(shell::kCmdSaveAndExit));
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  const std::string bytes = testing_support::ReadFile(path);
  ASSERT_FALSE(bytes.empty());
  const std::vector<std::string> listing = reliability::Listing(dir);

  struct Situation {
    std::string name, script, windows;  // the script puts the run there; windows: its state then
  };
  const Situation situations[] = {
      {"waiting for the next script line", "state\n", "Windows=\"Halvern Analyzer\""},
      {"an unsaved new draw in Enter New Data", UnsavedNewDrawScript() + "state\n", "|Enter New Data\""},
      {"a modal help dialog", "click 619 29\nclick 470 48\nstate\n", "|Frequency Analyses Help\""},
  };
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    for (const Situation& s : situations) {
      SCOPED_TRACE(std::string(strsignal(sig)) + " with " + s.name);
      int input[2];
      ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
      const reliability::Child child = reliability::StartHalvern({"--headless", "--data", path}, input[0]);
      close(input[0]);
      ASSERT_EQ(write(input[1], s.script.data(), s.script.size()), ssize_t(s.script.size()));
      // The state line comes once the script so far has run; the run then waits for the pipe, which
      // stays open.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      bool there = false;
      while (!there && std::chrono::steady_clock::now() < deadline) {
        there = testing_support::ReadFile(child.outPath).find(s.windows) != std::string::npos;
        if (!there) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      EXPECT_TRUE(there) << testing_support::ReadFile(child.outPath) << testing_support::ReadFile(child.errPath);
      ASSERT_EQ(kill(child.pid, sig), 0);
      const reliability::Finished done = reliability::WaitHalvern(child);
      close(input[1]);
      EXPECT_EQ(done.exitCode, 0) << done.err;
      EXPECT_EQ(done.err, "");
      EXPECT_TRUE(testing_support::ReadFile(path) == bytes) << "the history file changed";
      EXPECT_EQ(reliability::Listing(dir), listing);
    }
  }
}

}  // namespace
