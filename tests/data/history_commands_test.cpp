/*
 * Runs the import, export and restore-backup commands inside the test process and checks their
 * exit code, both output streams and the bytes left on disk. Small wrappers give a command string
 * streams and return an Outcome, so tests compare whole messages without starting the program.
 * Every test works in its own scratch folder, and the expected file contents come from Bytes of a
 * history or from WriteHistoryCsv. Where a second process is needed, to hold the lock or to read a
 * FIFO, the test forks and uses pipes to fix the order of events.
 */
#include "data/history_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "data/csv_faults.h"
#include "data/history_csv.h"
#include "data/history_file.h"
#include "data/test_history.h"
#include "support/test_support.h"

namespace {

using data::BuiltinHistory;
using testing_support::ReadFile;
using testing_support::WriteFile;

// HALVERN_SOURCE_DIR has to be a macro for a string literal, because it is joined to the path by
// literal concatenation at compile time.
const std::string kResourceCsv = HALVERN_SOURCE_DIR "/src/resources/history.csv";

using data_test::Bytes;

// The wrappers fill this by position, so the order code, out, err must match their return
// statements.
struct Outcome {
  int code;
  std::string out, err;
};

// Both parameters are strings, so swapped paths would still compile: the CSV comes first, the
// history second. The streams are new in each call, so an Outcome holds the text of one command
// alone.
Outcome Import(const std::string& csv, const std::string& history) {
  std::ostringstream out, err;
  int code = data::ImportCommand(csv, history, out, err);
  return {code, out.str(), err.str()};
}

Outcome Export(const std::string& csv, const std::string& history) {
  std::ostringstream out, err;
  int code = data::ExportCommand(csv, history, out, err);
  return {code, out.str(), err.str()};
}

Outcome Restore(const std::string& history) {
  std::ostringstream out, err;
  int code = data::RestoreBackupCommand(history, out, err);
  return {code, out.str(), err.str()};
}

TEST(HistoryCommands, ExportImportRoundTripByteForByte) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  // The test never makes the data folder, so the import below succeeds only if the folder is
  // created on the way.
  const std::string history = dir + "/data/history.dat";
  // No history file yet: the built-in history is exported, exactly as the resource file.
  Outcome e = Export(dir + "/out.csv", history);
  ASSERT_EQ(e.code, 0) << e.err;
  EXPECT_EQ(ReadFile(dir + "/out.csv"), ReadFile(kResourceCsv));
  EXPECT_NE(e.out.find("built-in history"), std::string::npos) << e.out;
  // An export must not create the history it found missing.
  EXPECT_FALSE(std::filesystem::exists(history));

  Outcome i = Import(dir + "/out.csv", history);
  ASSERT_EQ(i.code, 0) << i.err;
  EXPECT_TRUE(i.err.empty());
  EXPECT_NE(i.out.find("1260 draws"), std::string::npos) << i.out;
  EXPECT_EQ(ReadFile(history), Bytes(BuiltinHistory()));

  // Export from the file now, after a change made in it.
  data::DrawHistory changed = BuiltinHistory();
  // Draws count from 0, so 1259 is the last of 1260. The change makes the file differ from the
  // built-in history, and an export that ignored the file would show in the comparison.
  changed.ReplaceDraw(1259, {1, 2, 3, 4, 5, 6});
  ASSERT_TRUE(data::HistoryFile(history).Save(changed, nullptr));
  e = Export(dir + "/again.csv", history);
  ASSERT_EQ(e.code, 0) << e.err;
  EXPECT_EQ(ReadFile(dir + "/again.csv"), data::WriteHistoryCsv(changed));
}

TEST(HistoryCommands, FaultyCsvIsRefusedAndTheHistoryFileUntouched) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string history = dir + "/history.dat";
  data::DrawHistory old = BuiltinHistory();
  // One changed draw sets this history apart from the resource CSV. A wrongly accepted import
  // would therefore change the bytes compared after each fault.
  old.ReplaceDraw(1100, {7, 8, 9, 10, 11, 12});
  ASSERT_TRUE(data::HistoryFile(history).Save(old, nullptr));

  const std::vector<std::string> good = data_test::Lines(ReadFile(kResourceCsv));
  const std::string csv = dir + "/h.csv";
  for (const data_test::CsvFault& f : data_test::kFaults) {
    // The import reads result files of other shapes too: one without a header is one of them (see the
    // result file tests), and an empty file is told as such, with no line to name.
    const std::string what = f.what;
    if (what == "no header") continue;
    // Each fault is applied to a new copy of the good lines, so faults do not add up.
    std::vector<std::string> lines = good;
    f.change(lines);
    WriteFile(csv, data_test::Join(lines));
    Outcome r = Import(csv, history);
    EXPECT_EQ(r.code, 1) << f.what;
    // An empty file's message is compared whole, the others up to and including the first newline.
    // If there were no newline, npos + 1 would wrap to 0, the substring would be empty and the
    // check would fail.
    if (what == "an empty file")
      EXPECT_EQ(r.err, csv + ": the file is empty; it holds no draws\n");
    else  // the reason's line; a hint may follow on lines of its own
      EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), csv + ":" + f.expected + "\n") << f.what;
    EXPECT_TRUE(r.out.empty()) << f.what;
    EXPECT_EQ(ReadFile(history), Bytes(old)) << f.what;
  }
  // The history was saved once and so has no backup. A .bak here would mean that one of the
  // refused imports had written after all.
  EXPECT_FALSE(std::filesystem::exists(history + ".bak"));

  Outcome r = Import(dir + "/none.csv", history);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, dir + "/none.csv: cannot be read: No such file or directory\n");
  // On Linux a folder can be opened for reading and the read itself then fails, so checking the
  // open alone would miss this case.
  r = Import(dir, history);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, dir + ": cannot be read: Is a directory\n");
  EXPECT_EQ(ReadFile(history), Bytes(old));
}

// An endless file (a device) is refused once it passes any size a history could have, before it uses up
// memory; the history file is left as it was.
TEST(HistoryCommands, AnEndlessFileIsRefusedWithoutReadingItAll) {
  const data_test::ScratchDir scratch;
  const std::string history = scratch.Path() + "/history.dat";
  ASSERT_TRUE(data::HistoryFile(history).Save(BuiltinHistory(), nullptr));
  // Reading /dev/zero never reaches an end, so the size must be checked while reading. The limit
  // is generous: a line such as "32766,1997-02-18,39,40,41,42,43,44" takes 35 bytes with its
  // newline, which makes about 1.1 MB for 32767 draws.
  Outcome r = Import("/dev/zero", history);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "/dev/zero: larger than 64 MiB, far more than a history of at most 32767 draws\n");
  EXPECT_EQ(ReadFile(history), Bytes(BuiltinHistory()));
}

// Import and restoring the backup write the history: they refuse while another copy holds it. Export
// only reads: it works beside that copy.
TEST(HistoryCommands, WritersRefuseWhileAnotherCopyHoldsTheLockAndExportWorks) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string history = dir + "/history.dat";
  ASSERT_TRUE(data::HistoryFile(history).Save(BuiltinHistory(), nullptr));
  // The child reports on ready that it has tried to lock, and then waits on done, so it holds the
  // lock until the parent has run its three commands.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = fork();
  if (pid == 0) {
    data::HistoryFile holder(history);
    char c = holder.Lock(nullptr) == data::HistoryFile::LockResult::Locked ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(done[0], &c, 1);
    // _exit runs no destructors, so the child does not tear down its copies of scratch and of the
    // gtest state, which belong to the parent.
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  // The three outcomes are collected first and checked after the child is released and reaped, so
  // a failed check cannot leave it waiting.
  Outcome i = Import(kResourceCsv, history);
  Outcome restored = Restore(history);
  Outcome e = Export(dir + "/out.csv", history);
  (void)!write(done[1], "x", 1);
  waitpid(pid, nullptr, 0);

  for (const Outcome& r : {i, restored}) {
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, history + " is in use by another copy of the program (process " + std::to_string(pid) + ")\n");
  }
  EXPECT_EQ(e.code, 0) << e.err;
  EXPECT_EQ(ReadFile(dir + "/out.csv"), ReadFile(kResourceCsv));
}

TEST(HistoryCommands, ExportOfABrokenFileExportsNothingAndMovesNothing) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string history = dir + "/history.dat";
  // The text has seven characters, which is the "7 bytes" expected in the message.
  WriteFile(history, "garbage");
  Outcome r = Export(dir + "/out.csv", history);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(history), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("7 bytes"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(history), "garbage");
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.csv"));
}

TEST(HistoryCommands, ExportToAnUnwritablePlaceFails) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  // There is no history file, so the built-in history is exported and the failure comes from the
  // target, whose folders do not exist.
  Outcome r = Export(dir + "/no/such/folder/out.csv", dir + "/history.dat");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(dir + "/no/such/folder/out.csv"), std::string::npos) << r.err;
}

// Where an export goes: never over the history or its backup (under any name), through links to the
// file they name, "-" to standard output, a pipe directly.
TEST(HistoryCommands, ExportTargets) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string history = dir + "/history.dat";
  data::HistoryFile file(history);
  ASSERT_TRUE(file.Save(BuiltinHistory(), nullptr));
  // The second save turns the first file into history.dat.bak, so both protected files exist and
  // hold the same bytes.
  ASSERT_TRUE(file.Save(BuiltinHistory(), nullptr));
  std::filesystem::create_symlink("history.dat", dir + "/link.dat");
  std::filesystem::create_hard_link(history + ".bak", dir + "/hard.bak");
  // Comparing path strings would catch just the first two names. The symbolic link, the hard link
  // to the backup and the "/./" spelling need a comparison of the files behind the names.
  for (const std::string& target :
       {history, history + ".bak", dir + "/link.dat", dir + "/hard.bak", dir + "/./history.dat"}) {
    SCOPED_TRACE(target);
    Outcome r = Export(target, history);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("export to another file. Nothing was exported."), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(history), Bytes(BuiltinHistory()));
    EXPECT_EQ(ReadFile(history + ".bak"), Bytes(BuiltinHistory()));
  }
  // A new history file is no target either, although it has no file yet.
  EXPECT_EQ(Export(dir + "/fresh.dat", dir + "/fresh.dat").code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir + "/fresh.dat"));

  const std::string csv = data::WriteHistoryCsv(BuiltinHistory());
  // Standard output must carry the CSV and nothing else, so the closing message is expected on the
  // error stream.
  Outcome out = Export("-", history);
  EXPECT_EQ(out.code, 0) << out.err;
  EXPECT_EQ(out.out, csv);
  EXPECT_NE(out.err.find("to standard output"), std::string::npos) << out.err;
  EXPECT_FALSE(std::filesystem::exists("-"));

  WriteFile(dir + "/real.csv", "old");
  // chmod sets the mode whatever the umask is. 0640 must still be there after the export has
  // replaced the contents.
  chmod((dir + "/real.csv").c_str(), 0640);
  std::filesystem::create_symlink("real.csv", dir + "/out.csv");
  ASSERT_EQ(Export(dir + "/out.csv", history).code, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/out.csv"));
  EXPECT_EQ(ReadFile(dir + "/real.csv"), csv);
  EXPECT_EQ(std::filesystem::status(dir + "/real.csv").permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));

  const std::string fifo = dir + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int fromChild[2];
  ASSERT_EQ(pipe(fromChild), 0);
  // Opening a FIFO for writing normally blocks until someone opens it for reading, so the reader
  // has to be a process of its own, started before the export.
  const pid_t reader = fork();
  if (reader == 0) {
    const std::string got = ReadFile(fifo);
    (void)!write(fromChild[1], got.data(), got.size());
    _exit(0);
  }
  // The parent's copy of the write end must be closed, or the read loop below would never see the
  // end of the data.
  close(fromChild[1]);
  Outcome piped = Export(fifo, history);
  std::string got;
  char buf[4096];
  // The pipe is drained before waitpid, since a child whose text outgrew the pipe's buffer would
  // block in write and never exit.
  for (ssize_t n; (n = read(fromChild[0], buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
  close(fromChild[0]);
  waitpid(reader, nullptr, 0);
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(got, csv);
  // An export that renamed a finished file over the target would leave a regular file here, so the
  // type is checked with lstat.
  struct stat st {};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// --restore-backup: the backup becomes the history and the history the backup, with both draw counts.
TEST(HistoryCommands, RestoreBackupSwapsTheHistoryAndItsBackup) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string history = dir + "/history.dat";
  // 900 draws against the built-in 1260 show in the message and in the bytes which history went
  // where.
  const data::DrawHistory older = data_test::SyntheticHistory(900);
  data::HistoryFile file(history);
  ASSERT_TRUE(file.Save(older, nullptr));
  ASSERT_TRUE(file.Save(BuiltinHistory(), nullptr));
  chmod(history.c_str(), 0600);

  Outcome r = Restore(history);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Restored the backup of 900 draws as the history " + history +
                       "; the history of 1260 draws it replaced is now the backup\n");
  EXPECT_EQ(ReadFile(history), Bytes(older));
  EXPECT_EQ(ReadFile(history + ".bak"), Bytes(BuiltinHistory()));

  // A faulty history is set aside, not made the backup.
  WriteFile(history, "damaged");
  // The swap above made the built-in history the backup, so that is what this second restore
  // brings back.
  r = Restore(history);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("the faulty history file it replaced was renamed to " + history + ".broken-"), std::string::npos)
      << r.out;
  EXPECT_EQ(ReadFile(history), Bytes(BuiltinHistory()));

  // No valid backup: nothing changes.
  WriteFile(history + ".bak", "also damaged");
  r = Restore(history);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("The backup " + history + ".bak cannot be used"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(history), Bytes(BuiltinHistory()));
  // A missing backup gets a message of its own, different from the one for a backup that cannot be
  // used.
  std::filesystem::remove(history + ".bak");
  r = Restore(history);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "There is no backup " + history + ".bak. Nothing was changed.\n");
}

// An import over a damaged history keeps the good backup, and the damaged file under a set-aside name.
TEST(HistoryCommands, ImportOverADamagedHistoryKeepsTheGoodBackup) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string history = dir + "/history.dat";
  const data::DrawHistory mine = data_test::SyntheticHistory(500);
  WriteFile(history + ".bak", Bytes(mine));
  WriteFile(history, "damaged");
  Outcome r = Import(kResourceCsv, history);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(history), Bytes(BuiltinHistory()));
  // An ordinary save makes the old file the backup. Here that would replace the 500 good draws
  // with the damaged bytes.
  EXPECT_EQ(ReadFile(history + ".bak"), Bytes(mine));
  bool kept = false;
  // The end of the set-aside name is not known in advance, so the file is found by its prefix and
  // contents.
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    kept |= e.path().filename().string().starts_with("history.dat.broken-") && ReadFile(e.path()) == "damaged";
  }
  EXPECT_TRUE(kept);
}

}  // namespace
