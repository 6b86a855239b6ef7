// The commands beside the history's own load and save: each reads the history by the one loading rule,
// none writes over it under any name, each stops reading at a stated size, and each tells a write fault
// (the file-size limit, a full standard output) instead of dying or reporting success.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/draw_calendar.h"
#include "data/history_csv.h"
#include "data/history_file.h"
#include "data/test_history.h"
#include "reliability/reliability_support.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using reliability::Finished;
using reliability::RunHalvernWith;
using testing_support::ReadFile;
using testing_support::WriteFile;

using data_test::Bytes;

Finished Halvern(const std::vector<std::string>& args, const std::string& script = "") {
  return RunHalvernWith(args, script);
}

std::optional<data::DrawHistory> Stored(const std::string& path) {
  bool missing = false;
  return data::HistoryFile(path).Read(nullptr, &missing);
}

std::size_t Lines(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

// A merge file of one draw in the program's own CSV shape: the draw of index `index` of SyntheticHistory.
std::string OneDrawCsv(int index) {
  const std::string all = data::WriteHistoryCsv(data_test::SyntheticHistory(index + 1));
  const std::string header = all.substr(0, all.find('\n') + 1);
  std::string body = all.substr(0, all.size() - 1);
  return header + body.substr(body.rfind('\n') + 1) + "\n";
}

// The history file is gone and its backup holds the user's 900 draws: every command works on them, and two
// merges in a row keep them (the second one saves over the backup).
TEST(HistoryWriters, OnlyTheBackupLeftIsTheHistoryOfEveryCommand) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string history = dir + "/history.dat";
  const data::DrawHistory mine = data_test::SyntheticHistory(900);
  WriteFile(history + ".bak", Bytes(mine));
  WriteFile(dir + "/next.csv", OneDrawCsv(900));

  struct Case {
    std::vector<std::string> args;
    std::string says;  // on standard output
  };
  const Case readers[] = {
      {{"--check", "1,2,3,4,5,6"}, "against 900 draws"},
      {{"--report", "-"}, "report: 900 draws"},
      {{"--merge", dir + "/next.csv", "--dry-run"}, "1 new, 0 equal"},
      {{"--export", dir + "/out.csv"}, "Exported 900 draws from the backup"},
  };
  for (const Case& c : readers) {
    std::vector<std::string> args = {"--data", history};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Finished r = Halvern(args);
    EXPECT_EQ(r.exitCode, 0) << c.says << "\n" << r.err;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("There is no history file " + history + ", but its backup"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(history)) << c.says;
  }
  EXPECT_EQ(ReadFile(dir + "/out.csv"), data::WriteHistoryCsv(mine));

  for (int round = 1; round <= 2; ++round) {
    const Finished r = Halvern({"--data", history, "--merge", dir + "/next.csv"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::optional<data::DrawHistory> now = Stored(history);
    ASSERT_TRUE(now) << round;
    ASSERT_EQ(now->DrawCount(), 901) << round;
    for (int k = 0; k < 900; ++k) ASSERT_EQ(now->DrawArchive(k), mine.DrawArchive(k)) << round << " draw " << k;
  }
  EXPECT_EQ(Stored(history + ".bak")->DrawCount(), 901);
}

// A damaged history with no backup is set aside, and its copy is all that holds the user's draws: a merge
// does not make the built-in history the history without --start-over.
TEST(HistoryWriters, AMergeOntoTheBuiltInHistoryWhileACopyIsSetAsideAsksToStartOver) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string history = dir + "/history.dat";
  WriteFile(history, "damaged");
  WriteFile(dir + "/next.csv", OneDrawCsv(1260));
  for (int round = 1; round <= 2; ++round) {
    const Finished r = Halvern({"--data", history, "--merge", dir + "/next.csv"});
    EXPECT_EQ(r.exitCode, 1) << round;
    EXPECT_NE(r.err.find("Nothing was merged. Restore them first"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--start-over"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(history)) << round;
  }
  bool kept = false;
  for (const auto& e : fs::directory_iterator(dir))
    kept |= e.path().filename().string().starts_with("history.dat.broken-") && ReadFile(e.path()) == "damaged";
  EXPECT_TRUE(kept);

  const Finished r = Halvern({"--data", history, "--merge", dir + "/next.csv", "--start-over"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Stored(history)->DrawCount(), 1261);
}

// Every writer refuses every name of the history, its backup and its set-aside copies, in one line, with
// nothing written.
TEST(HistoryWriters, EveryWriterRefusesEveryNameOfTheHistory) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string history = dir + "/hist.md";
  data::HistoryFile file(history);
  ASSERT_TRUE(file.Save(data_test::SyntheticHistory(700), nullptr));
  ASSERT_TRUE(file.Save(data_test::SyntheticHistory(701), nullptr));
  const std::string aside = history + ".broken-20260101-000000";
  WriteFile(aside, Bytes(data_test::SyntheticHistory(600)));
  fs::create_symlink("hist.md", dir + "/link.md");
  fs::create_hard_link(history, dir + "/hard.md");
  fs::create_symlink("hist.md.bak", dir + "/backup-link.md");
  fs::create_hard_link(history + ".bak", dir + "/backup-hard.md");
  fs::create_hard_link(aside, dir + "/aside-hard.md");
  fs::create_directory(dir + "/sub");
  const std::vector<std::string> files = {history, history + ".bak", aside};
  std::vector<std::string> before;
  for (const std::string& f : files) before.push_back(ReadFile(f));

  const std::string names[] = {history,
                               dir + "/./hist.md",
                               dir + "/sub/../hist.md",
                               dir + "/link.md",
                               dir + "/hard.md",
                               history + ".bak",
                               dir + "/backup-link.md",
                               dir + "/backup-hard.md",
                               aside,
                               dir + "/aside-hard.md"};
  const std::function<Finished(const std::string&)> writers[] = {
      [&](const std::string& n) {
        return Halvern({"--data", history, "--report", n});
      },
      [&](const std::string& n) {
        return Halvern({"--data", history, "--export", n});
      },
      [&](const std::string& n) {
        return Halvern({"--headless", "--data", history}, "screenshot " + n + "\n");
      },
      [&](const std::string& n) {
        return Halvern({"--headless", "--data", history}, "trace " + n + "\nkey escape\n");
      },
      // The user's own history (here through HALVERN_DATA) is kept too, whatever --data names.
      [&](const std::string& n) {
        return RunHalvernWith({"--headless", "--data", dir + "/other.dat"}, "screenshot " + n + "\n",
                              [&] { setenv("HALVERN_DATA", history.c_str(), 1); });
      },
  };
  const char* const writerNames[] = {"--report", "--export", "screenshot", "trace", "screenshot, other --data"};
  for (std::size_t w = 0; w < std::size(writers); ++w) {
    for (const std::string& name : names) {
      SCOPED_TRACE(std::string(writerNames[w]) + " " + name);
      const Finished r = writers[w](name);
      EXPECT_NE(r.exitCode, 0);
      EXPECT_EQ(Lines(r.err), 1u) << r.err;
      // A report takes only names of its formats; any other it refuses before it looks further.
      const bool reportFormat = name.ends_with(".md");
      EXPECT_NE(r.err.find(w == 0 && !reportFormat ? "name a .html, .md or .csv file" : "to another file"),
                std::string::npos)
          << r.err;
      for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ReadFile(files[i]), before[i]) << files[i];
    }
  }
  // A history with no file yet is no target either: `--data new.md --report new.md`.
  const Finished r = Halvern({"--data", dir + "/new.md", "--report", dir + "/new.md"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_FALSE(fs::exists(dir + "/new.md"));
}

// Every file read stops at its stated size: an endless device or a huge file is refused, not read into
// memory (the address space is limited, so a reader that did would fail otherwise).
TEST(HistoryWriters, EveryReadStopsAtItsStatedSize) {
  const std::string dir = testing_support::MakeTempDir();
  std::string many;
  while (many.size() <= (1u << 20)) many += "1,2,3,4,5,6\n";
  WriteFile(dir + "/many.txt", many);
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"--report", "-", "--tickets", "/dev/zero"}, "halvern: /dev/zero: larger than 1 MiB"},
      {{"--report", "-", "--tickets", dir + "/many.txt"}, "halvern: " + dir + "/many.txt: larger than 1 MiB"},
      {{"--check", dir + "/many.txt"}, "halvern: " + dir + "/many.txt: larger than 1 MiB"},
      {{"--merge", "/dev/zero"}, "/dev/zero: larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--data", dir + "/h.dat"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Finished r = RunHalvernWith(args, "", [] {
#if defined(__SANITIZE_ADDRESS__)
      // The address sanitizer reserves terabytes of address space for its shadow, so its own limit on
      // what the program allocates stands in for the address-space limit.
      const char* options = std::getenv("ASAN_OPTIONS");
      const std::string limited = std::string(options ? options : "") + (options ? ":" : "") + "malloc_limit_mb=1024";
      setenv("ASAN_OPTIONS", limited.c_str(), 1);
#else
      const rlimit most{1u << 30, 1u << 30};
      setrlimit(RLIMIT_AS, &most);
#endif
    });
    EXPECT_EQ(r.exitCode, 1) << c.says << "\n" << r.err;
    EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
  }
}

// Under a file-size limit each writer fails with a message and exit code, leaves the file it was to replace
// as it was and no temporary file beside it.
TEST(HistoryWriters, AFileSizeLimitFailsEveryWriterCleanly) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string history = dir + "/h.dat";
  struct Case {
    std::string target;
    std::vector<std::string> args;
    std::string script;
  };
  const Case cases[] = {
      {dir + "/r.md", {"--report", dir + "/r.md"}, ""},
      {dir + "/r.html", {"--report", dir + "/r.html"}, ""},
      {dir + "/out.csv", {"--export", dir + "/out.csv"}, ""},
      {dir + "/s.png", {"--headless"}, "screenshot " + dir + "/s.png\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    WriteFile(c.target, "old");
    std::vector<std::string> args = {"--data", history};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Finished r = RunHalvernWith(args, c.script, [] {
      const rlimit most{4096, 4096};
      setrlimit(RLIMIT_FSIZE, &most);
    });
    EXPECT_TRUE(r.exitCode == 1 || r.exitCode == 2) << r.exitCode << "\n" << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(c.target), "old");
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
}

// What goes to standard output must get there: into a full device each command fails, with a message.
TEST(HistoryWriters, AFullStandardOutputFailsTheRun) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string history = dir + "/h.dat";
  WriteFile(dir + "/next.csv", OneDrawCsv(1260));
  struct Case {
    std::vector<std::string> args;
    std::string script;
  };
  const Case cases[] = {
      {{"--check", "1,2,3,4,5,6"}, ""}, {{"--merge", dir + "/next.csv", "--dry-run"}, ""},
      {{"--report", "-"}, ""},          {{"--export", "-"}, ""},
      {{"--headless"}, "state\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> args = {"--data", history};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Finished r = RunHalvernWith(args, c.script, [] {
      const int full = open("/dev/full", O_WRONLY);
      dup2(full, 1);
    });
    EXPECT_NE(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
  }
}

// A screenshot name with control bytes, in a folder that is not there, comes out escaped, once.
TEST(HistoryWriters, AScreenshotFaultQuotesItsNameEscaped) {
  const std::string name = "/nonexistent-dir/\x1b[2J.png";
  const Finished r = Halvern({"--headless"}, "screenshot " + name + "\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "script:1: cannot write /nonexistent-dir/\\x1b[2J.png: No such file or directory\n");
}

// A merge into a history of the most draws it can hold says that it is full.
TEST(HistoryWriters, AMergeIntoAFullHistorySaysItIsFull) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string history = dir + "/h.dat";
  ASSERT_TRUE(data::HistoryFile(history).Save(data_test::SyntheticHistory(data::kMaxDraws), nullptr));
  // The draw after the last one a history holds, in the shape of the program's own CSV.
  const data::DrawDay day = data::DrawDate(data::kMaxDraws);
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", day.year, day.month, day.day);
  WriteFile(dir + "/next.csv", std::string("Date,N1,N2,N3,N4,N5,N6\n") + date + ",1,2,3,4,5,6\n");
  const Finished r = Halvern({"--data", history, "--merge", dir + "/next.csv"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(": the history is full: it holds 32767 draws"), std::string::npos) << r.err;
}

}  // namespace
