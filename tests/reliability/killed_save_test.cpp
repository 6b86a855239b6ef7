// Every command that writes the history, killed at every step of its save and at random moments, and
// followed by a start: the history the user had saved is still the history or its backup.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/history_commands.h"
#include "data/history_csv.h"
#include "data/history_file.h"
#include "reliability/in_process_program.h"
#include "reliability/reliability_support.h"
#include "shell/ids.h"
#include "support/test_support.h"

namespace {

using data::DrawHistory;
using data::HistoryFile;
using Step = HistoryFile::SaveStep;
using Clock = std::chrono::steady_clock;

std::optional<DrawHistory> Stored(const std::string& path) {
  bool missing = false;
  return HistoryFile(path).Read(nullptr, &missing);
}

// What a start finds: it takes the lock (which recovers what a cut-off save left) and loads.
struct Found {
  std::optional<DrawHistory> history, backup;
};
Found Start(const std::string& path) {
  HistoryFile file(path);
  if (file.Lock(nullptr) != HistoryFile::LockResult::Locked) throw std::runtime_error("the start found a lock");
  file.Load();
  return {Stored(path), Stored(path + ".bak")};
}

// The history, its backup and a result file of the new draws, ready for every command.
struct Scene {
  std::string dir, path, csv, mergeCsv;
  DrawHistory history, backup;
};
// hardLinked: the history has a second name, so that saves rewrite it in place.
Scene MakeScene(const DrawHistory& history, const DrawHistory& backup, std::mt19937_64& rng, bool hardLinked = false) {
  Scene s{testing_support::MakeTempDir(), "", "", "", history, backup};
  s.path = s.dir + "/history.dat";
  if (!HistoryFile(s.path).Save(backup, nullptr) || !HistoryFile(s.path).Save(history, nullptr)) {
    throw std::runtime_error("cannot make the scene");
  }
  if (hardLinked && link(s.path.c_str(), (s.dir + "/second-name.dat").c_str()) != 0) {
    throw std::runtime_error("cannot make the hard link");
  }
  // --import replaces the history by another one; --merge brings one more draw.
  DrawHistory other = history;
  for (int i = 0; i < 3; ++i) other = reliability::RandomlyChanged(other, rng);
  s.csv = s.dir + "/import.csv";
  testing_support::WriteFile(s.csv, data::WriteHistoryCsv(other));
  DrawHistory more = history;
  more.AppendDraw(reliability::RandomRecord(rng), nullptr);
  s.mergeCsv = s.dir + "/merge.csv";
  testing_support::WriteFile(s.mergeCsv, data::WriteHistoryCsv(more));
  return s;
}

std::string Describe(const Found& f, const Scene& s) {
  auto name = [&](const std::optional<DrawHistory>& h) -> std::string {
    if (!h) return "nothing valid";
    if (*h == s.history) return "the saved history";
    if (*h == s.backup) return "the old backup";
    return "another history of " + std::to_string(h->DrawCount()) + " draws";
  };
  return "history: " + name(f.history) + ", backup: " + name(f.backup);
}

// The history saved before the command is the history or the backup, and the history file is valid.
::testing::AssertionResult SavedHistoryKept(const Found& f, const Scene& s) {
  if (f.history && (*f.history == s.history || (f.backup && *f.backup == s.history))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << Describe(f, s);
}

struct Command {
  const char* name;
  std::function<int(const Scene&)> run;  // in the process, as the program runs it
  std::vector<std::string> args;         // on the command line, the history and files named as in Args()
};

std::vector<std::string> Args(const Command& c, const Scene& s) {
  std::vector<std::string> args{"--data", s.path};
  for (const std::string& a : c.args) {
    args.push_back(a == "CSV" ? s.csv : a == "MERGE" ? s.mergeCsv : a);
  }
  return args;
}

// Enter New Data on a new draw, six numbers clicked, saved.
std::string SaveScript() {
  std::string script = testing_support::Command(shell::kCmdEnterData) +
                       testing_support::Command(shell::kCmdOneDrawAhead) +
                       testing_support::Command(shell::kCmdOpenSecondLevel);
  for (int n : {4, 8, 15, 16, 23, 42}) script += reliability::ClickNumberLine(n) + "\n";
  return script + testing_support::Command(shell::kCmdSaveAndExit);
}

std::vector<Command> Commands() {
  return {
      {"--import",
       [](const Scene& s) {
         std::ostringstream out, err;
         return data::ImportCommand(s.csv, s.path, out, err, {});
       },
       {"--import", "CSV"}},
      {"--merge",
       [](const Scene& s) {
         std::ostringstream out, err;
         data::ImportOptions merge;
         merge.merge = true;
         return data::ImportCommand(s.mergeCsv, s.path, out, err, merge);
       },
       {"--merge", "MERGE"}},
      {"--restore-backup",
       [](const Scene& s) {
         std::ostringstream out, err;
         return data::RestoreBackupCommand(s.path, out, err);
       },
       {"--restore-backup"}},
      {"a save from the window",
       [](const Scene& s) {
         reliability::InProcessProgram program(1, s.path);
         std::istringstream lines(SaveScript());
         return program.Run([&]() -> std::optional<std::string> {
           std::string line;
           if (std::getline(lines, line)) return line;
           return std::nullopt;
         });
       },
       {"--headless"}},
  };
}

const Step kEverySteps[] = {Step::SetAside, Step::WriteTemp, Step::SyncTemp,   Step::CopyBackup,
                            Step::Replace,  Step::Overwrite, Step::KeepBackup, Step::SyncFolder};

// Killed before each step in turn (the steps a command never takes are skipped), then a start; for a
// history of one name and for one with a second, hard link, which saves rewrite in place.
TEST(KilledSave, EveryCommandKilledAtEveryStepKeepsTheSavedHistory) {
  std::mt19937_64 rng(23);
  const DrawHistory backup = data::BuiltinHistory();
  DrawHistory history = backup;
  for (int i = 0; i < 4; ++i) history = reliability::RandomlyChanged(history, rng);
  for (const bool hardLinked : {false, true}) {
    for (const Command& c : Commands()) {
      std::map<Step, int> killed;
      for (Step step : kEverySteps) {
        SCOPED_TRACE(std::string(c.name) + (hardLinked ? " on a hard-linked history" : "") + ", killed before step " +
                     std::to_string(int(step)));
        const Scene scene = MakeScene(history, backup, rng, hardLinked);
        const pid_t pid = fork();
        if (pid == 0) {
          HistoryFile::SetProcessSaveHook([step](Step s) {
            if (s == step) _exit(7);
          });
          c.run(scene);
          _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) != 7) continue;
        ++killed[step];
        EXPECT_TRUE(SavedHistoryKept(Start(scene.path), scene));
      }
      // Every command was cut off before its new history took the name, and between the two renames
      // (in place: between putting the backup in place and rewriting the file).
      EXPECT_EQ(killed[Step::Replace], 1) << c.name;
      EXPECT_EQ(killed[hardLinked ? Step::Overwrite : Step::KeepBackup], 1) << c.name;
    }
  }
}

// The program itself, for each command, killed at random moments many times (a few seconds in all);
// after each kill and a start the history saved before is the history or the backup, and the next round
// starts from what the start found.
TEST(KilledSave, CommandsKilledAtRandomMomentsKeepTheSavedHistory) {
  constexpr std::uint64_t kSeed = 20261225;
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  std::mt19937_64 rng(kSeed);
  const std::vector<Command> commands = Commands();
  DrawHistory backup = data::BuiltinHistory();
  DrawHistory history = reliability::RandomlyChanged(backup, rng);
  const std::string script = testing_support::MakeTempDir() + "/script.txt";
  testing_support::WriteFile(script, SaveScript());
  auto start = [&](const Command& c, const Scene& scene) {
    const int in = open(script.c_str(), O_RDONLY | O_CLOEXEC);
    const reliability::Child child = reliability::StartHalvern(Args(c, scene), c.args[0] == "--headless" ? in : -1);
    close(in);
    return child;
  };
  // How long each command takes here when nothing stops it.
  std::vector<Clock::duration> longest(commands.size());
  for (std::size_t k = 0; k < commands.size(); ++k) {
    for (int i = 0; i < 3; ++i) {
      const Scene scene = MakeScene(history, backup, rng);
      const auto started = Clock::now();
      const reliability::Finished done = reliability::WaitHalvern(start(commands[k], scene));
      ASSERT_EQ(done.exitCode, 0) << commands[k].name << ": " << done.err;
      longest[k] = std::max(longest[k], Clock::now() - started);
    }
  }
  const auto until = Clock::now() + std::chrono::seconds(4);
  int rounds = 0, cut = 0;
  while (Clock::now() < until || rounds < 20) {
    const std::size_t which = rng() % commands.size();
    const Command& c = commands[which];
    SCOPED_TRACE("round " + std::to_string(rounds) + ", " + c.name);
    const Scene scene = MakeScene(history, backup, rng);
    const auto started = Clock::now();
    const reliability::Child child = start(c, scene);
    // Anywhere from the start to a little past the longest run seen so far.
    const auto delay =
        std::chrono::duration_cast<Clock::duration>(longest[which] * 1.2 * double(rng() % 1000) / 1000.0);
    while (Clock::now() < started + delay) {
    }
    kill(child.pid, SIGKILL);
    const reliability::Finished done = reliability::WaitHalvern(child);
    if (done.exitCode != 128 + SIGKILL) {
      ASSERT_EQ(done.exitCode, 0) << done.err;
      longest[which] = std::max(longest[which], Clock::now() - started);
    } else {
      ++cut;
    }
    const Found found = Start(scene.path);
    ASSERT_TRUE(SavedHistoryKept(found, scene));
    // The next round works on what is there now.
    if (found.backup) backup = *found.backup;
    history = *found.history;
    ++rounds;
  }
  std::printf("[ kills ] %d rounds, %d of them cut off by the kill\n", rounds, cut);
  EXPECT_GT(cut, 0);
}

}  // namespace
