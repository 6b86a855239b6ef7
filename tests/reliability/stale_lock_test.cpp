// A copy killed with SIGKILL leaves no stale lock: the kernel releases its flock with the process, so
// the next copy starts and finds what the killed one saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "data/history_file.h"
#include "reliability/reliability_support.h"
#include "shell/ids.h"
#include "support/test_support.h"

using testing_support::Command;

namespace {

// Whether another process holds the history's lock (tried without waiting, and let go).
bool LockHeld(const std::string& path) {
  data::HistoryFile probe(path);
  return probe.Lock(nullptr) == data::HistoryFile::LockResult::HeldByOther;
}

std::string NewDrawScript() {
  std::string script =
      Command(shell::kCmdEnterData) + Command(shell::kCmdOneDrawAhead) + Command(shell::kCmdOpenSecondLevel);
  for (int n : {4, 8, 15, 16, 23, 42}) script += reliability::ClickNumberLine(n) + "\n";
  return script + Command(shell::kCmdSaveAndExit) + "state\n";
}

TEST(StaleLock, ACopyKilledWithSigkillLeavesNoStaleLock) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string path = dir + "/history.dat", lockPath = data::HistoryFile(path).LockPath();

  // The first copy saves a new draw, then waits for more input, holding the lock.
  int input[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  const reliability::Child first = reliability::StartHalvern({"--headless", "--data", path}, input[0]);
  close(input[0]);
  const std::string script = NewDrawScript();
  ASSERT_EQ(write(input[1], script.data(), script.size()), ssize_t(script.size()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (testing_support::ReadFile(first.outPath).find("DrawCount=1261") == std::string::npos) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first copy did not save";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(LockHeld(path));

  // Meanwhile a second copy ends at once, saying who holds the history.
  const auto second = reliability::RunHalvernWith({"--headless", "--data", path}, "state\n");
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(second.err, "halvern: " + path + " is in use by another copy of the program (process " +
                            std::to_string(first.pid) + ")\n");

  ASSERT_EQ(kill(first.pid, SIGKILL), 0);
  const auto killed = reliability::WaitHalvern(first);
  close(input[1]);
  EXPECT_EQ(killed.exitCode, 128 + SIGKILL);

  // The lock file stays behind, but nobody holds its lock any more.
  EXPECT_TRUE(std::filesystem::exists(lockPath));
  EXPECT_FALSE(LockHeld(path));

  const auto next = reliability::RunHalvernWith({"--headless", "--data", path}, "state\n");
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_EQ(next.err, "");
  EXPECT_NE(next.out.find("ViewState=0 "), std::string::npos) << next.out;
  EXPECT_NE(next.out.find(" DrawCount=1261 "), std::string::npos) << next.out;
}

}  // namespace
