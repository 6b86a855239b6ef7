// Linux only: these tests fork, and use symbolic and hard links, FIFOs, modes, owners and resource limits.
// What holds on every system (failing and killed saves, recovery, the lock between two processes) is in
// tests/portable, which also runs cross-built under Wine.
#include "data/history_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "base/files.h"
#include "data/draw_calendar.h"
#include "data/test_history.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using data::BuiltinHistory;
using data::DrawHistory;
using data::HistoryFile;
using testing_support::ReadFile;
using testing_support::WriteFile;
using Step = HistoryFile::SaveStep;
// The steps in the order a save takes them. Tests use "> Step::Replace" to tell whether the new
// history is already in place, so the enum values must keep this order, with KeepBackup and
// SyncFolder after Replace.
const Step kSteps[] = {Step::WriteTemp, Step::SyncTemp,   Step::CopyBackup,
                       Step::Replace,   Step::KeepBackup, Step::SyncFolder};

using data_test::Bytes;

// The names in a folder, sorted.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // directory_iterator gives the names in no fixed order. Sorting lets tests compare whole
  // listings and pick a name by its index.
  std::sort(names.begin(), names.end());
  return names;
}

// The built-in history with one draw more, 1261 in all, so its bytes and its count both differ
// from the built-in ones.
DrawHistory Changed() {
  DrawHistory h = BuiltinHistory();
  h.AppendDraw({3, 9, 17, 22, 30, 41}, nullptr);
  return h;
}

// Runs body in a child process and returns its exit code.
int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  // _exit keeps the child from running the parent's destructors and the remaining tests. Just the
  // exit code comes back, so body must report its findings as a number; a gtest failure recorded
  // in the child would be lost.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which no expected code equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HistoryFile, NoFileMeansTheBuiltinHistoryAndNothingWritten) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  // The folder sub does not exist, and the empty listing at the end shows that loading does not
  // create it.
  HistoryFile file(dir + "/sub/history.dat");
  data::LoadResult r = file.Load();
  EXPECT_FALSE(r.fromFile);
  EXPECT_TRUE(r.message.empty());
  EXPECT_EQ(r.history, BuiltinHistory());
  EXPECT_TRUE(Listing(dir).empty());
}

TEST(HistoryFile, SaveThenLoad) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string path = dir + "/data/history.dat";
  HistoryFile file(path);
  std::string error;
  ASSERT_TRUE(file.Save(BuiltinHistory(), &error)) << error;
  EXPECT_EQ(ReadFile(path), Bytes(BuiltinHistory()));
  // The first save has no earlier file to keep, so no .bak appears. The second save below makes
  // one from the first.
  EXPECT_EQ(Listing(dir + "/data"), std::vector<std::string>{"history.dat"});

  const DrawHistory changed = Changed();
  ASSERT_TRUE(file.Save(changed, &error)) << error;
  EXPECT_EQ(ReadFile(path), Bytes(changed));
  EXPECT_EQ(ReadFile(path + ".bak"), Bytes(BuiltinHistory()));
  EXPECT_EQ(Listing(dir + "/data"), (std::vector<std::string>{"history.dat", "history.dat.bak"}));

  data::LoadResult r = file.Load();
  EXPECT_TRUE(r.fromFile);
  EXPECT_TRUE(r.message.empty());
  EXPECT_EQ(r.history, changed);
}

// A way to damage a history: make writes the bad file at path, and reason is the text that the
// load message must contain.
struct Broken {
  const char* what;
  std::function<void(const std::string& path)> make;
  const char* reason;
};

TEST(HistoryFile, BrokenFileIsSetAsideAndTheBuiltinHistoryUsed) {
  const std::string good = Bytes(BuiltinHistory());
  // Builds a maker that writes the good image with one byte changed. Both lambdas capture by
  // value, so the makers stay valid on their own.
  auto withByte = [good](std::size_t at, char value) {
    return [good, at, value](const std::string& p) {
      std::string b = good;
      b[at] = value;
      WriteFile(p, b);
    };
  };
  // The offsets follow the image: byte 0 is the ring position, ring slot s starts at 6 * s, and
  // the archive starts at 1254 = 6 * 209, after slot 208. Number k of draw d is at 1254 + 6 * d +
  // k, so the third number of draw 300 is byte 3056. The ring and 32767 archive records take
  // 197856 bytes, which 300000 exceeds.
  const Broken cases[] = {
      {"truncated", [good](const std::string& p) { WriteFile(p, good.substr(0, 5000)); }, "5000 bytes"},
      {"empty", [](const std::string& p) { WriteFile(p, ""); }, "0 bytes"},
      {"a byte above 44", withByte(1254 + 6 * 300 + 2, 45), "draw 300"},
      {"an unsorted record",
       [good](const std::string& p) {
         std::string b = good;
         // Swaps the fourth and fifth numbers of draw 40, bytes 1497 and 1498. Both values stay in
         // range, so the order is what makes the record faulty.
         std::swap(b[1254 + 6 * 40 + 3], b[1254 + 6 * 40 + 4]);
         WriteFile(p, b);
       },
       "draw 40"},
      {"ring disagreeing with the archive", withByte(6 * 50, 44), "ring slot 50"},
      {"ring position 0", withByte(0, 0), "ring position is 0"},
      {"ring position 209", withByte(0, char(209)), "ring position is 209"},
      {"too large", [good](const std::string& p) { WriteFile(p, std::string(300000, '\1')); }, "more than"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.what);
    const data_test::ScratchDir scratch;
    const std::string dir = scratch.Path();
    const std::string path = dir + "/history.dat";
    c.make(path);
    // The contents are read before the load, because the load takes the file away from this path.
    const std::string before = ReadFile(path);

    data::LoadResult r = HistoryFile(path).Load();
    EXPECT_FALSE(r.fromFile);
    EXPECT_EQ(r.history, BuiltinHistory());
    // symlink_status looks at the name itself and does not follow a link, so nothing at all may be
    // left under the old name.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    const std::vector<std::string> names = Listing(dir);
    // Exactly one file: the damaged one was renamed, not copied, and the built-in history was not
    // written to disk in its place.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("history.dat.broken-", 0), 0u) << names[0];
    // The length check leaves room for the time stamp and nothing after it, as no other set-aside
    // file has taken the name.
    EXPECT_EQ(names[0].size(), std::string("history.dat.broken-YYYYMMDD-HHMMSS").size()) << names[0];
    const std::string aside = dir + "/" + names[0];
    EXPECT_EQ(ReadFile(aside), before);
    EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("renamed to " + aside), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("built-in history"), std::string::npos) << r.message;
  }
}

TEST(HistoryFile, SecondBrokenFileInTheSameSecondGetsItsOwnName) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string path = dir + "/history.dat";
  WriteFile(path, "first");
  // The result is not needed; the load is called for its effect of setting the file aside, which
  // frees the path for the second one.
  HistoryFile(path).Load();
  WriteFile(path, "second");
  HistoryFile(path).Load();
  // Two set-aside files, neither replaced; if the second fell in a new second it simply has a new stamp.
  std::vector<std::string> names = Listing(dir);
  ASSERT_EQ(names.size(), 2u);
  // Which name sorts first depends on how the second one was made unique, so the contents are
  // sorted and compared instead of being tied to a name.
  std::vector<std::string> contents{ReadFile(dir + "/" + names[0]), ReadFile(dir + "/" + names[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST(HistoryFile, ReadLeavesABrokenFileWhereItIs) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string path = dir + "/history.dat";
  WriteFile(path, "not a history");
  std::string error;
  // Starts as true, so the check below passes only if Read itself sets it to false: a damaged file
  // is not a missing one.
  bool missing = true;
  EXPECT_FALSE(HistoryFile(path).Read(&error, &missing));
  EXPECT_FALSE(missing);
  // "not a history" is 13 characters long.
  EXPECT_NE(error.find("13 bytes"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), "not a history");
}

// What is not a file is no damaged history: it is refused, left exactly where it is, and nothing is
// written beside it.
TEST(HistoryFile, WhatIsNotAFileIsRefusedAndLeftAsItIs) {
  struct NotAFile {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* kind;
  };
  const NotAFile cases[] = {
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, "it is a folder, not a history file"},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "it is a FIFO"},
      {"a socket",
       [](const std::string& p) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         // sun_path is a small fixed array. The length must be strictly less than its size,
         // because strcpy also writes the terminating zero.
         ASSERT_LT(p.size(), sizeof addr.sun_path);
         std::strcpy(addr.sun_path, p.c_str());
         // bind creates the socket's name in the folder. Closing the descriptor does not remove
         // it, so the name is still there for the load.
         ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         close(fd);
       },
       "it is a socket"},
  };
  for (const NotAFile& c : cases) {
    SCOPED_TRACE(c.what);
    const data_test::ScratchDir scratch;
    const std::string dir = scratch.Path();
    const std::string path = dir + "/history.dat";
    c.make(path);
    struct stat before {};
    // lstat records the inode and mode without opening anything; a plain open of a FIFO would wait
    // for a partner.
    ASSERT_EQ(lstat(path.c_str(), &before), 0);

    HistoryFile file(path);
    // With the lock held the object could tidy up and write, so a refusal here is due to what
    // stands at the path.
    ASSERT_EQ(file.Lock(nullptr), HistoryFile::LockResult::Locked);
    data::LoadResult r = file.Load();
    EXPECT_TRUE(r.refused);
    EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.kind), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("left as it is"), std::string::npos) << r.message;
    std::string error;
    // Save must refuse as well, since replacing the path by a rename would silently remove a FIFO
    // or a socket.
    EXPECT_FALSE(file.Save(Changed(), &error));
    EXPECT_NE(error.find(c.kind), std::string::npos) << error;

    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    // The same inode and mode show that the object was left alone, not removed and made anew.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"history.dat"});
  }
}

// A valid history that cannot be read right now is refused with the system's reason, and nothing
// changes: no set-aside file, no fallback that a save could put in its place.
TEST(HistoryFile, AHistoryThatCannotBeReadNowIsRefusedAndKept) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string path = dir + "/history.dat";
  ASSERT_TRUE(HistoryFile(path).Save(Changed(), nullptr));
  const std::vector<std::string> before = Listing(dir);

  // Too many open files: every descriptor is taken when the file is opened.
  EXPECT_EQ(InChild([&] {
              HistoryFile file(path);
              // The lock is taken while descriptors are still free, so it is the load that meets
              // the shortage. Exit code 2 marks a failed setup, 1 a wrong answer from the load.
              if (file.Lock(nullptr) != HistoryFile::LockResult::Locked) return 2;
              // The limit holds for the child alone. A low value lets the loop below use up the
              // descriptors after a few dozen opens, whatever the system's own limit is.
              const rlimit few{64, 64};
              setrlimit(RLIMIT_NOFILE, &few);
              // Ends when open returns -1. The descriptors are kept open on purpose, so that none
              // is left for the load.
              while (open("/dev/null", O_RDONLY) >= 0) {
              }
              data::LoadResult r = file.Load();
              return r.refused && r.message.find("Too many open files") != std::string::npos &&
                             r.message.find("Nothing was changed") != std::string::npos
                         ? 0
                         : 1;
            }),
            0);
  // Permission denied: for the superuser, as another user.
  chmod(path.c_str(), 0);
  EXPECT_EQ(InChild([&] {
              // Permission bits do not stop root, so the child gives up its rights for good by
              // setting the real, effective and saved user ids. The parent keeps its own.
              if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) return 2;
              data::LoadResult r = HistoryFile(path).Load();
              return r.refused && r.message.find("Permission denied") != std::string::npos ? 0 : 1;
            }),
            0);
  // The mode is put back so that the parent can read the file for the last check.
  chmod(path.c_str(), 0600);
  EXPECT_EQ(Listing(dir), before);
  EXPECT_EQ(ReadFile(path), Bytes(Changed()));
}

// A faulty history next to a valid backup: the backup's draws are used and the backup stays as it is;
// the saves that follow carry those draws on, and no save ever gives the backup the built-in history.
TEST(HistoryFile, AFaultyHistoryIsRecoveredFromItsBackup) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string path = dir + "/history.dat";
  const DrawHistory mine = data_test::SyntheticHistory(700);
  // The backup is written directly, so the folder starts with a valid backup and a faulty history,
  // a state that saves alone would not give.
  WriteFile(path + ".bak", Bytes(mine));
  WriteFile(path, "damaged");

  HistoryFile file(path);
  ASSERT_EQ(file.Lock(nullptr), HistoryFile::LockResult::Locked);
  data::LoadResult r = file.Load();
  EXPECT_FALSE(r.refused);
  EXPECT_TRUE(r.fromBackup);
  EXPECT_EQ(r.history, mine);
  // Draws count from 0, so the last of 700 draws is 699 and its date belongs in the message.
  for (const std::string& part : {path, path + ".bak", std::string("700 draws"), data::DateText(699)}) {
    EXPECT_NE(r.message.find(part), std::string::npos) << part << " in " << r.message;
  }
  EXPECT_EQ(ReadFile(path + ".bak"), Bytes(mine));

  DrawHistory h = r.history;
  // Several saves are needed, because a wrong history could reach the backup one save later than
  // it reached the history file.
  for (int save = 0; save < 4; ++save) {
    h.AppendDraw(data_test::SyntheticRecord(save), nullptr);
    ASSERT_TRUE(file.Save(h, nullptr));
    bool missing = false;
    std::optional<DrawHistory> bak = HistoryFile(path + ".bak").Read(nullptr, &missing);
    ASSERT_TRUE(bak);
    // The built-in history has 1260 draws and would pass this count too, so the next check also
    // compares the first number of draw 0.
    EXPECT_GE(bak->DrawCount(), 700);
    EXPECT_EQ(bak->DrawArchive(0)[0], mine.DrawArchive(0)[0]);
  }
  std::vector<std::string> names = Listing(dir);
  // Sorted, these are history.dat, history.dat.bak and history.dat.broken-..., since "ba" comes
  // before "br". Index 2 is therefore the set-aside file.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(ReadFile(dir + "/" + names[2]), "damaged");  // history.dat.broken-...
}

// Both faulty: both are set aside, the built-in history is used, and the user is told that the
// set-aside files are the only copies; saves leave them alone.
TEST(HistoryFile, AFaultyHistoryAndBackupAreBothKept) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string path = dir + "/history.dat";
  // The two texts differ, so the check at the end can tell that both files survived and neither
  // replaced the other.
  WriteFile(path, "damaged history");
  WriteFile(path + ".bak", "damaged backup");
  HistoryFile file(path);
  data::LoadResult r = file.Load();
  EXPECT_FALSE(r.fromFile);
  EXPECT_EQ(r.history, BuiltinHistory());
  EXPECT_NE(r.message.find("only copy of your earlier draws"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("built-in history"), std::string::npos) << r.message;
  // Repeated saves fill both the history and the .bak name again, and the set-aside files must
  // outlast that.
  for (int save = 0; save < 3; ++save) ASSERT_TRUE(file.Save(Changed(), nullptr));
  std::vector<std::string> contents;
  for (const std::string& name : Listing(dir)) {
    // The saves have made a new history and backup, so the filter keeps just the set-aside files.
    if (name.find(".broken-") != std::string::npos) contents.push_back(ReadFile(dir + "/" + name));
  }
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"damaged backup", "damaged history"}));
}

// No history file but a valid backup (a recovered start without a save): the backup is used.
TEST(HistoryFile, AMissingHistoryIsTakenFromItsBackup) {
  const data_test::ScratchDir scratch;
  const std::string path = scratch.Path() + "/history.dat";
  WriteFile(path + ".bak", Bytes(Changed()));
  data::LoadResult r = HistoryFile(path).Load();
  EXPECT_TRUE(r.fromBackup);
  EXPECT_EQ(r.history, Changed());
  // Changed() is the built-in 1260 draws plus one.
  EXPECT_NE(r.message.find("1261 draws"), std::string::npos) << r.message;
}

TEST(HistoryFile, LockIsExclusiveAcrossProcesses) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string path = dir + "/new/history.dat";
  // Returns a number so that it can run in a child as well as here: 0 for locked, 3 for held with
  // the right message, 4 for held with another message, 5 for a failure to lock at all.
  auto tryLock = [&] {
    HistoryFile other(path);
    std::string error;
    switch (other.Lock(&error)) {
      case HistoryFile::LockResult::Locked:
        return 0;
      case HistoryFile::LockResult::HeldByOther:
        return error.find("in use by another copy") != std::string::npos ? 3 : 4;
      case HistoryFile::LockResult::Failed:
        return 5;
    }
    return 6;
  };
  {
    // The inner block ends the life of this object, and with it the lock, before the checks that
    // follow.
    HistoryFile file(path);
    std::string error;
    ASSERT_EQ(file.Lock(&error), HistoryFile::LockResult::Locked) << error;
    EXPECT_TRUE(fs::exists(file.LockPath()));
    // The lock is not beside the history: nothing is written there before the first save.
    EXPECT_TRUE(Listing(dir).empty());
    // The child makes a HistoryFile of its own for the same path and must find the lock taken.
    EXPECT_EQ(InChild(tryLock), 3);
    // A second lock inside the same process is refused too.
    EXPECT_EQ(tryLock(), 3);
  }
  // Released with the object, and its file removed.
  EXPECT_FALSE(fs::exists(HistoryFile(path).LockPath()));
  EXPECT_EQ(InChild(tryLock), 0);
}

// Any two names of one history exclude each other, and the refusal names the holder's process.
TEST(HistoryFile, TwoNamesOfOneHistoryShareTheLock) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string path = dir + "/history.dat";
  // The history must exist first, so that the links made below lead to a real file.
  ASSERT_TRUE(HistoryFile(path).Save(BuiltinHistory(), nullptr));
  fs::create_directory(dir + "/synced");
  fs::create_symlink(path, dir + "/synced/link.dat");
  // A relative target is resolved from the folder of the link, so this one leads through
  // synced/link.dat to the history.
  fs::create_symlink("synced/link.dat", dir + "/chain.dat");
  fs::create_directory_symlink(dir, dir + "/alias");
  // One pair of names for the same history: held is locked first, then other must be refused.
  struct Name {
    const char* what;
    std::string held, other;
    bool hardLink;
  };
  const Name names[] = {
      {"a symbolic link", path, dir + "/synced/link.dat", false},
      {"a chain of links", dir + "/chain.dat", path, false},
      {"a linked folder", dir + "/alias/history.dat", path, false},
      {"a hard link", path, dir + "/hard.dat", true},
      {"a new file through a link", dir + "/alias/new.dat", dir + "/new.dat", false},
  };
  for (const Name& n : names) {
    SCOPED_TRACE(n.what);
    // The hard link is made when its case comes up, so the cases before it see a history with a
    // single name.
    if (n.hardLink) fs::create_hard_link(n.held, n.other);
    // Local to the loop body, so the lock is released before the next case locks the same history
    // under another name.
    HistoryFile holder(n.held);
    ASSERT_EQ(holder.Lock(nullptr), HistoryFile::LockResult::Locked);
    // The lock depends on this key, so two names of one history must give the same key, even for
    // new.dat, which has no file yet.
    EXPECT_EQ(HistoryFile(n.other).InstanceKey(), holder.InstanceKey());
    HistoryFile other(n.other);
    std::string error;
    pid_t pid = 0;
    EXPECT_EQ(other.Lock(&error, &pid), HistoryFile::LockResult::HeldByOther);
    // The holder is in this same process, so the reported id is our own.
    EXPECT_EQ(pid, getpid());
    // The message uses the name the caller gave, not the one the holder used, so users recognise
    // their own path.
    EXPECT_EQ(error, n.other + " is in use by another copy of the program (process " + std::to_string(getpid()) + ")");
  }
  // Another history does not.
  HistoryFile holder(path);
  ASSERT_EQ(holder.Lock(nullptr), HistoryFile::LockResult::Locked);
  // The temporary object gives its lock up at the end of the statement, while holder still has the
  // other one.
  EXPECT_EQ(HistoryFile(dir + "/another.dat").Lock(nullptr), HistoryFile::LockResult::Locked);
}

// A save writes through links to the file they name, which stays the only file; the backup goes beside
// it. A history with two hard links keeps them one file.
TEST(HistoryFile, SavesWriteThroughLinks) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string real = dir + "/synced/history.dat", link = dir + "/history.dat";
  fs::create_directory(dir + "/synced");
  ASSERT_TRUE(HistoryFile(real).Save(BuiltinHistory(), nullptr));
  // The target is relative to the link's folder, yet Target() must give the full path of the real
  // file.
  fs::create_symlink("synced/history.dat", link);
  HistoryFile file(link);
  EXPECT_EQ(file.Target(), real);
  ASSERT_TRUE(file.Save(Changed(), nullptr));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(real), Bytes(Changed()));
  EXPECT_EQ(ReadFile(real + ".bak"), Bytes(BuiltinHistory()));
  // No .bak and no temporary file stand beside the link; the backup went to the synced folder.
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"history.dat", "synced"}));

  const std::string hard = dir + "/hard.dat";
  fs::create_hard_link(real, hard);
  const DrawHistory again = data_test::SyntheticHistory(400);
  // Replacing hard.dat by a rename would give it a new inode and leave the old contents under the
  // other name. Equal contents and a link count of 2 show that both names still share one file.
  ASSERT_TRUE(HistoryFile(hard).Save(again, nullptr));
  EXPECT_EQ(ReadFile(real), Bytes(again));
  EXPECT_EQ(fs::hard_link_count(real), 2u);
  // With hard links no name is the real one, so the backup goes beside the name used for this
  // save.
  EXPECT_EQ(ReadFile(hard + ".bak"), Bytes(Changed()));
}

// The history and its backup keep their permissions and owner; a new history is the user's alone.
TEST(HistoryFile, SavesKeepPermissionsAndOwner) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string path = dir + "/new/folder/history.dat";
  HistoryFile file(path);
  ASSERT_TRUE(file.Save(BuiltinHistory(), nullptr));
  auto modeOf = [](const std::string& p) { return fs::status(p).permissions() & fs::perms::all; };
  EXPECT_EQ(modeOf(path), fs::perms::owner_read | fs::perms::owner_write);
  // Both folders on the way were made by the save, and each must be closed to other users, not
  // just the innermost one.
  EXPECT_EQ(modeOf(dir + "/new/folder"), fs::perms::owner_all);
  EXPECT_EQ(modeOf(dir + "/new"), fs::perms::owner_all);

  for (mode_t mode : {0600, 0640, 0604}) {
    SCOPED_TRACE(mode);
    chmod(path.c_str(), mode);
    // Giving a file to another user needs root, so the owner is checked only when the test runs as
    // root.
    const bool root = geteuid() == 0;
    if (root) {
      ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
    }
    ASSERT_TRUE(file.Save(Changed(), nullptr));
    // The first save makes a backup of the file whose mode was just set; the second makes one of a
    // file that a save wrote. Mode and owner must come through both.
    ASSERT_TRUE(file.Save(BuiltinHistory(), nullptr));
    for (const std::string& p : {path, path + ".bak"}) {
      struct stat st {};
      ASSERT_EQ(stat(p.c_str(), &st), 0);
      // 07777 includes the setuid, setgid and sticky bits, so none of them may appear either.
      EXPECT_EQ(st.st_mode & 07777, mode) << p;
      if (root) {
        EXPECT_EQ(st.st_uid, 4321u) << p;
        EXPECT_EQ(st.st_gid, 4322u) << p;
      }
    }
  }
}

// A read-only history can be read; a save says it is read-only and changes nothing.
TEST(HistoryFile, AReadOnlyHistoryIsShownButNotSaved) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string path = dir + "/history.dat";
  HistoryFile file(path);
  ASSERT_TRUE(file.Save(Changed(), nullptr));
  // Mode 0444 alone does not stop a rename, which needs write access to the folder, nor does it
  // stop root. The save has to look at the mode itself.
  chmod(path.c_str(), 0444);
  ASSERT_EQ(file.Lock(nullptr), HistoryFile::LockResult::Locked);
  data::LoadResult r = file.Load();
  EXPECT_TRUE(r.fromFile);
  EXPECT_EQ(r.history, Changed());
  std::string error;
  EXPECT_FALSE(file.Save(BuiltinHistory(), &error));
  EXPECT_EQ(error, "the history could not be saved to " + path + ": the file is read-only, so nothing was changed");
  EXPECT_EQ(ReadFile(path), Bytes(Changed()));
  // The history was saved once, so there was no backup before, and the refused save must not leave
  // one or a temporary file.
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"history.dat"});
}

// Saves cut off before their end leave temporary files; the next start that holds the lock removes
// those of writers that are gone, and no other file.
TEST(HistoryFile, LeftoversOfKilledSavesAreRemovedAtStart) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string path = dir + "/history.dat";
  ASSERT_TRUE(HistoryFile(path).Save(BuiltinHistory(), nullptr));
  // The second save makes a .bak, so the cut-off saves below start from a folder with both files.
  ASSERT_TRUE(HistoryFile(path).Save(BuiltinHistory(), nullptr));
  for (Step cut : {Step::SyncTemp, Step::CopyBackup, Step::Replace, Step::KeepBackup}) {
    // Exit code 7 proves that the hook was reached; a save that ran to its end would return 0.
    ASSERT_EQ(InChild([&] {
                HistoryFile file(path);
                file.SetSaveHook([cut](Step s) {
                  // _exit in the hook ends the process with no clean-up, so what the save has
                  // written so far stays on disk as after a kill.
                  if (s == cut) _exit(7);
                });
                file.Save(Changed(), nullptr);
                return 0;
              }),
              7);
  }
  // A file of the same pattern whose writer still runs (this process) stays, as does any other file.
  const std::string live = path + ".tmp-" + std::to_string(getpid()) + "-abcdef";
  WriteFile(live, "in use");
  // No process id follows ".tmp-" here, so the name does not fit the pattern and the file must
  // stay.
  WriteFile(dir + "/history.dat.tmp-notes", "mine");
  // The history, its backup and the two files just written make four, so more than five means that
  // the cut-off saves left at least two.
  EXPECT_GT(Listing(dir).size(), 5u);
  HistoryFile file(path);
  ASSERT_EQ(file.Lock(nullptr), HistoryFile::LockResult::Locked);
  EXPECT_TRUE(file.Load().fromFile);
  // The names are in sorted order: a digit after ".tmp-" comes before the letter n.
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"history.dat", "history.dat.bak", fs::path(live).filename(),
                                                    "history.dat.tmp-notes"}));
}

// A save that fails at a step up to the replacement changes nothing on disk, the backup included; after
// the replacement the save has succeeded.
TEST(HistoryFile, SaveFailingAtEachStep) {
  // Three different histories are in play: 300 draws, the built-in 1260 and 1261. The bytes of a
  // file therefore tell which save it came from.
  const DrawHistory older = data_test::SyntheticHistory(300);
  for (Step failing : kSteps) {
    SCOPED_TRACE(int(failing));
    const data_test::ScratchDir scratch;
    const std::string dir = scratch.Path();
    const std::string path = dir + "/history.dat";
    HistoryFile file(path);
    ASSERT_TRUE(file.Save(older, nullptr));
    ASSERT_TRUE(file.Save(BuiltinHistory(), nullptr));  // history.dat.bak now holds `older`
    const std::vector<std::string> before = Listing(dir);

    file.SetSaveHook([failing](Step s) {
      // The exception stands in for a failing system call. Save must catch it, return false and
      // put its text into error.
      if (s == failing) throw std::runtime_error("the disk is on fire");
    });
    std::string error;
    const bool saved = file.Save(Changed(), &error);
    // The hook runs before the work of its step, so a failure at Replace itself still leaves the
    // old history. KeepBackup and SyncFolder come too late to undo the save.
    const bool committed = failing > Step::Replace;
    EXPECT_EQ(saved, committed);
    EXPECT_EQ(ReadFile(path), Bytes(committed ? Changed() : BuiltinHistory()));
    if (!committed) {
      EXPECT_EQ(error, "the history could not be saved to " + path + ": the disk is on fire");
      // The listing must match exactly, so a failed save also removes its temporary file.
      EXPECT_EQ(Listing(dir), before);
      EXPECT_EQ(ReadFile(path + ".bak"), Bytes(older));
    }
  }
}

// A save cut off at any step, as by a crash, leaves the old or the new history in place, valid.
TEST(HistoryFile, SaveCutOffAtEachStepLeavesAValidHistory) {
  for (Step cut : kSteps) {
    SCOPED_TRACE(int(cut));
    const data_test::ScratchDir scratch;
    const std::string dir = scratch.Path();
    const std::string path = dir + "/history.dat";
    ASSERT_TRUE(HistoryFile(path).Save(BuiltinHistory(), nullptr));
    // The save runs in a child, because the hook ends the whole process. Unlike a thrown error,
    // this leaves Save no chance to tidy up.
    const int code = InChild([&] {
      HistoryFile file(path);
      file.SetSaveHook([cut](Step s) {
        if (s == cut) _exit(7);
      });
      file.Save(Changed(), nullptr);
      return 0;
    });
    ASSERT_EQ(code, 7);
    std::string error;
    bool missing = false;
    // Read checks the file without setting it aside or turning to the backup, so the result is
    // what the cut left at the path itself.
    std::optional<DrawHistory> onDisk = HistoryFile(path).Read(&error, &missing);
    ASSERT_TRUE(onDisk) << error;
    // A cut at Replace comes before the file is replaced, so the built-in history is still there.
    // From KeepBackup on, the new one is.
    EXPECT_EQ(*onDisk, cut > Step::Replace ? Changed() : BuiltinHistory());
  }
}

TEST(HistoryFile, SaveOverAFolderFailsAndLeavesIt) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string path = dir + "/history.dat";
  fs::create_directory(path);
  std::string error;
  // No lock or load comes first, so Save has to notice by itself what stands at the path.
  EXPECT_FALSE(HistoryFile(path).Save(BuiltinHistory(), &error));
  EXPECT_NE(error.find("it is a folder, not a history file"), std::string::npos) << error;
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"history.dat"});
  EXPECT_TRUE(fs::is_directory(path));
}

TEST(HistoryFile, DefaultPath) {
  // The three variables, where null means unset, and the path they must lead to.
  struct Env {
    const char* data;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const char* saved[3];
  const char* names[3] = {"HALVERN_DATA", "XDG_DATA_HOME", "HOME"};
  // Copies of the values, because setenv may invalidate the pointers that getenv returned. Later
  // on, saved just tells whether a variable was set.
  std::string keep[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = std::getenv(names[i]);
    if (saved[i]) keep[i] = saved[i];
  }
  // HALVERN_DATA wins and is taken as the whole path, while the other two are folders to which the
  // rest is added. In the third case an empty HALVERN_DATA counts as unset and a relative
  // XDG_DATA_HOME is passed over, so HOME decides.
  for (const Env& e : {Env{"/tmp/mine.dat", "/x", "/h", "/tmp/mine.dat"},
                       Env{nullptr, "/x/share", "/h", "/x/share/halvern-analyzer/history.dat"},
                       Env{"", "relative", "/h", "/h/.local/share/halvern-analyzer/history.dat"},
                       Env{nullptr, nullptr, "/home/u", "/home/u/.local/share/halvern-analyzer/history.dat"}}) {
    const char* values[3] = {e.data, e.xdg, e.home};
    for (int i = 0; i < 3; ++i) values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
    EXPECT_EQ(data::DefaultHistoryPath(), e.expected);
  }
  // The environment belongs to the whole process, so it is put back for the tests that run after
  // this one.
  for (int i = 0; i < 3; ++i) saved[i] ? setenv(names[i], keep[i].c_str(), 1) : unsetenv(names[i]);
}

TEST(WriteFileAtomically, ReplacesTheFileOrLeavesIt) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.Path();
  const std::string path = dir + "/out.csv";
  WriteFile(path, "old");
  std::string error;
  ASSERT_TRUE(base::WriteFileAtomically(path, "new text", &error)) << error;
  EXPECT_EQ(ReadFile(path), "new text");
  // The new text replaced the old under the same name, with no temporary file left and, unlike a
  // history save, no backup.
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"out.csv"});
  // A missing folder is an error here, whereas saving a history creates its folders.
  EXPECT_FALSE(base::WriteFileAtomically(dir + "/missing/out.csv", "x", &error));
  EXPECT_NE(error.find(dir + "/missing/out.csv"), std::string::npos) << error;
}

}  // namespace
