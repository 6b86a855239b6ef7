// A disk that refuses the write: the save fails with a message, nothing changes in memory or on disk,
// and "Enter New Data" stays open. Running as root, neither a read-only folder nor permissions stop a
// write, and no small file system can be mounted, so the write is refused by the file-size limit
// (RLIMIT_FSIZE, with SIGXFSZ ignored): a write past it fails with EFBIG, as on a full disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/history_file.h"
#include "reliability/in_process_program.h"
#include "reliability/reliability_support.h"
#include "shell/ids.h"
#include "support/test_support.h"

using testing_support::Command;

namespace {

constexpr rlim_t kLimit = 4096;  // below the 8814 bytes of a history of 1260 draws

// To "Enter New Data" with a complete entry: the newest draw changed, or the next draw entered.
std::vector<std::string> CompleteEntry(bool append) {
  std::vector<std::string> lines{"command " + std::to_string(shell::kCmdEnterData)};
  if (append) lines.push_back("command " + std::to_string(shell::kCmdOneDrawAhead));  // "1 Draw Ahead": the next draw
  lines.push_back("command " + std::to_string(shell::kCmdOpenSecondLevel));
  for (int n = 1; n <= 6; ++n) lines.push_back(reliability::ClickNumberLine(n));
  return lines;
}

struct Refusal {
  const char* name;
  bool append;
  bool fileBefore;
};
const Refusal kRefusals[] = {
    {"a new draw, first save", true, false},
    {"a new draw over a saved history", true, true},
    {"a changed draw, first save", false, false},
    {"a changed draw over a saved history", false, true},
};

TEST(DiskRefuses, TheProgramSaysSoAndKeepsTheEntryOpen) {
  for (const Refusal& c : kRefusals) {
    SCOPED_TRACE(c.name);
    const std::string dir = testing_support::MakeTempDir();
    const std::string path = dir + "/history.dat";
    if (c.fileBefore) {
      data::HistoryFile file(path);
      ASSERT_TRUE(file.Save(data::BuiltinHistory(), nullptr));
      ASSERT_TRUE(file.Save(data::BuiltinHistory(), nullptr));  // and a backup
    }
    const std::vector<std::string> before = reliability::Listing(dir);
    const std::string bytes = testing_support::ReadFile(path), backup = testing_support::ReadFile(path + ".bak");

    std::string script;
    for (const std::string& line : CompleteEntry(c.append)) script += line + "\n";
    script += Command(shell::kCmdSaveAndExit) + "state\n";
    const auto r = reliability::RunHalvernWith({"--headless", "--data", path}, script, [] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{kLimit, kLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("The draw could not be saved: the history could not be saved to " + path), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("ViewState=13 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" DrawCount=1260 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("|Enter New Data\""), std::string::npos) << r.out;

    std::vector<std::string> after = reliability::Listing(dir);
    std::erase(after, "history.dat.lock");
    std::vector<std::string> expected = before;
    std::erase(expected, "history.dat.lock");
    EXPECT_EQ(after, expected) << "a save that failed left files behind";
    EXPECT_EQ(testing_support::ReadFile(path), bytes);
    EXPECT_EQ(testing_support::ReadFile(path + ".bak"), backup);
  }
}

// Limits this process's file size for as long as it lives; the hard limit stays, so it can be lifted.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    const rlimit l{limit, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit() { Lift(); }
  void Lift() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_ = SIG_DFL;
};

// In memory too nothing changes: the history is as before, the entry keeps its numbers, and once the disk
// takes the write again, the same Save stores exactly the entered draw.
TEST(DiskRefuses, NothingChangesInMemoryAndTheSaveCanBeRepeated) {
  for (bool append : {true, false}) {
    SCOPED_TRACE(append ? "a new draw" : "a changed draw");
    const std::string path = testing_support::MakeTempDir() + "/history.dat";
    reliability::InProcessProgram program(1, path);
    const data::DrawHistory before = program.GetState().history;
    std::vector<std::string> script = CompleteEntry(append);
    script.push_back("command " + std::to_string(shell::kCmdSaveAndExit));
    std::optional<FileSizeLimit> limit;
    std::size_t next = 0;
    std::array<std::uint8_t, 7> entered{};
    bool checkedFailure = false, checkedRetry = false;
    program.Run([&]() -> std::optional<std::string> {
      shell::SharedState& s = program.GetState();
      if (next == script.size() - 1) {
        entered = s.EntryNumbers;
        limit.emplace(kLimit);
      } else if (next == script.size() && !checkedFailure) {
        checkedFailure = true;
        EXPECT_EQ(s.ViewState, shell::ViewState::EnterData);
        EXPECT_TRUE(s.history == before);
        EXPECT_EQ(s.EntryNumbers, entered);
        EXPECT_FALSE(std::filesystem::exists(path));
        limit->Lift();
        return "command " + std::to_string(shell::kCmdSaveAndExit);
      } else if (next == script.size()) {
        checkedRetry = true;
        EXPECT_EQ(s.ViewState, shell::ViewState::EntryDateSelect);
        data::DrawHistory expected = before;
        const data::DrawRecord record{entered[1], entered[2], entered[3], entered[4], entered[5], entered[6]};
        if (append) {
          EXPECT_TRUE(expected.AppendDraw(record, nullptr));
        } else {
          expected.ReplaceDraw(before.DrawCount() - 1, record);
        }
        EXPECT_TRUE(s.history == expected);
        bool missing = false;
        std::optional<data::DrawHistory> onDisk = program.File()->Read(nullptr, &missing);
        EXPECT_TRUE(onDisk && *onDisk == expected);
        return std::nullopt;
      }
      return script[next++];
    });
    EXPECT_TRUE(checkedFailure && checkedRetry);
  }
}

// The disk refuses while the backup is written: the new history fits under the file-size limit, the
// backup of the larger history it replaces does not. The save fails with nothing changed, whether or
// not the file-size signal is ignored (by default it would end the program and leave a partial file).
TEST(DiskRefuses, AFailureWhileTheBackupIsWrittenChangesNothing) {
  const data::DrawHistory larger = data::BuiltinHistory();  // 8814 bytes
  std::string csv = "draw,date,n1,n2,n3,n4,n5,n6\n";
  for (int k = 0; k < 208; ++k) {
    csv += std::to_string(k) + ",";
    for (int j = 1; j <= 6; ++j) csv += "," + std::to_string(larger.DrawArchive(k, j));
    csv += "\n";
  }
  for (bool ignored : {true, false}) {
    SCOPED_TRACE(ignored ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
    const std::string dir = testing_support::MakeTempDir();
    const std::string path = dir + "/history.dat";
    data::HistoryFile file(path);
    ASSERT_TRUE(file.Save(
        *data::DrawHistory::FromDraws(std::vector<data::DrawRecord>(300, data::DrawRecord{1, 2, 3, 4, 5, 6}), nullptr),
        nullptr));
    ASSERT_TRUE(file.Save(larger, nullptr));
    const std::string smaller = dir + "/smaller.csv";
    testing_support::WriteFile(smaller, csv);
    const std::vector<std::string> before = reliability::Listing(dir);
    const std::string bytes = testing_support::ReadFile(path), backup = testing_support::ReadFile(path + ".bak");

    const auto r = reliability::RunHalvernWith({"--data", path, "--import", smaller}, "", [ignored] {
      signal(SIGXFSZ, ignored ? SIG_IGN : SIG_DFL);
      const rlimit limit{kLimit, kLimit};  // above the 2502 bytes of the new history
      setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("the history could not be saved to " + path + ": cannot write " + path + ".bak.tmp-"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(reliability::Listing(dir), before) << "a save that failed left files behind";
    EXPECT_EQ(testing_support::ReadFile(path), bytes);
    EXPECT_EQ(testing_support::ReadFile(path + ".bak"), backup);
  }
}

}  // namespace
