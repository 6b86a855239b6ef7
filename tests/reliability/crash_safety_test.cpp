// A save killed with SIGKILL at a random moment: whatever the moment, the history file is the history
// before or after that save, and the backup is a valid history.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "data/history_file.h"
#include "reliability/reliability_support.h"
#include "support/test_support.h"

namespace {

using data::DrawHistory;
using data::HistoryFile;
using Clock = std::chrono::steady_clock;

std::optional<DrawHistory> ReadHistory(const std::string& path, std::string* why) {
  bool missing = false;
  std::optional<DrawHistory> h = HistoryFile(path).Read(why, &missing);
  if (missing) *why = "there is no file";
  return h;
}

// A child process that saves history to path and then waits to be killed; it says 's' on the pipe just
// before the save starts and 'd' once it is done ('f' had it failed).
struct SavingChild {
  pid_t pid = -1;
  int pipe = -1;
};
SavingChild StartSave(const std::string& path, const DrawHistory& history) {
  int toParent[2];
  if (pipe2(toParent, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(toParent[0]);
    HistoryFile file(path);
    (void)!write(toParent[1], "s", 1);
    const bool saved = file.Save(history, nullptr);
    (void)!write(toParent[1], saved ? "d" : "f", 1);
    for (;;) pause();
  }
  close(toParent[1]);
  char started = 0;
  if (read(toParent[0], &started, 1) != 1) throw std::runtime_error("the saving child did not start");
  return {pid, toParent[0]};
}

// Kills the child and says whether its save had finished ('d'), failed ('f') or was cut (0).
char Kill(const SavingChild& child) {
  kill(child.pid, SIGKILL);
  int status = 0;
  waitpid(child.pid, &status, 0);
  char outcome = 0;
  if (read(child.pipe, &outcome, 1) != 1) outcome = 0;
  close(child.pipe);
  return outcome;
}

// How long a save in a fresh child takes here, seen from the parent as the kills will be timed.
Clock::duration LongestSave(const std::string& folder, const DrawHistory& history) {
  const std::string path = folder + "/calibration.dat";
  Clock::duration longest{};
  for (int i = 0; i < 6; ++i) {
    const SavingChild child = StartSave(path, history);
    const auto start = Clock::now();
    char done = 0;
    if (read(child.pipe, &done, 1) != 1 || done != 'd') throw std::runtime_error("calibration save failed");
    longest = std::max(longest, Clock::now() - start);
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    close(child.pipe);
  }
  return longest;
}

TEST(CrashSafety, SaveKilledAtRandomMomentsLeavesTheOldOrTheNewHistory) {
  constexpr int kKillsWanted = 240;
  constexpr int kMostRounds = 4000;
  const std::string dir = testing_support::MakeTempDir();
  const std::string path = dir + "/history.dat";
  std::mt19937_64 rng(20240229);

  DrawHistory current = data::BuiltinHistory();
  ASSERT_TRUE(HistoryFile(path).Save(current, nullptr));
  std::optional<DrawHistory> backup;  // history.dat.bak, none yet
  // The kills fall anywhere from the start of a save to a little after its end.
  auto spread = LongestSave(dir, current) * 3 / 2;

  int kills = 0, rounds = 0, leftOld = 0, leftNew = 0, finishedFirst = 0;
  for (; kills < kKillsWanted && rounds < kMostRounds; ++rounds) {
    // A machine under load saves slower than measured: while no kill has come after the replacement yet,
    // the moments spread wider.
    if (rounds % 40 == 39 && leftNew == 0) spread = spread * 3 / 2;
    const DrawHistory next = reliability::RandomlyChanged(current, rng);
    const auto delay = std::chrono::duration_cast<Clock::duration>(spread * (double(rng() % 1000) / 1000.0));

    const SavingChild child = StartSave(path, next);
    const auto until = Clock::now() + delay;
    while (Clock::now() < until) {
    }
    const char outcome = Kill(child);
    const bool completed = outcome != 0;
    if (completed) {
      ASSERT_EQ(outcome, 'd') << "the save failed without a kill";
      ++finishedFirst;
    } else {
      ++kills;
    }

    SCOPED_TRACE("round " + std::to_string(rounds) + ", killed after " +
                 std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(delay).count()) + " us");
    std::string why;
    std::optional<DrawHistory> onDisk = ReadHistory(path, &why);
    ASSERT_TRUE(onDisk) << "the history file does not load: " << why;
    const bool isOld = *onDisk == current, isNew = *onDisk == next;
    ASSERT_TRUE(isOld || isNew) << "the history file is neither the history before nor after the save";
    if (completed) {
      ASSERT_TRUE(isNew);
    }

    std::optional<DrawHistory> bak = ReadHistory(path + ".bak", &why);
    if (!backup) {
      // Only the save that replaced the first file makes the first backup.
      if (bak) {
        ASSERT_TRUE(isNew && *bak == current);
      }
    } else {
      ASSERT_TRUE(bak) << "history.dat.bak does not load: " << why;
      // The backup takes the replaced history only once the new one is in place.
      ASSERT_TRUE(*bak == *backup || (isNew && *bak == current)) << "history.dat.bak holds an unexpected history";
    }

    (isNew ? leftNew : leftOld) += completed ? 0 : 1;
    backup = bak;
    if (isNew) current = next;
  }

  std::printf(
      "[ kills ] %d kills during a save survived in %d rounds (%d saves finished before the kill): "
      "%d left the history before the save, %d the history after it; %zu files in the folder\n",
      kills, rounds, finishedFirst, leftOld, leftNew, reliability::Listing(dir).size());
  EXPECT_GE(kills, kKillsWanted);
  // The kills fell on both sides of the replacement, so both outcomes were checked.
  EXPECT_GT(leftOld, 0);
  EXPECT_GT(leftNew, 0);
}

}  // namespace
