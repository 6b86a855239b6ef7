#include "data/history_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "data/test_history.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using data::BuiltinHistory;
using data::DrawHistory;
using data::HistoryFile;
using testing_support::ReadFile;
using testing_support::WriteFile;

std::string Bytes(const DrawHistory& h) { return std::string(h.image().begin(), h.image().end()); }

// The names in a folder, sorted.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

DrawHistory Changed() {
  DrawHistory h = BuiltinHistory();
  h.AppendDraw({3, 9, 17, 22, 30, 41}, nullptr);
  return h;
}

// Runs body in a child process and returns its exit code.
int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HistoryFile, NoFileMeansTheBuiltinHistoryAndNothingWritten) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.path();
  HistoryFile file(dir + "/sub/history.dat");
  data::LoadResult r = file.load();
  EXPECT_FALSE(r.fromFile);
  EXPECT_TRUE(r.message.empty());
  EXPECT_EQ(r.history, BuiltinHistory());
  EXPECT_TRUE(Listing(dir).empty());
}

TEST(HistoryFile, SaveThenLoad) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.path();
  const std::string path = dir + "/data/history.dat";
  HistoryFile file(path);
  std::string error;
  ASSERT_TRUE(file.save(BuiltinHistory(), &error)) << error;
  EXPECT_EQ(ReadFile(path), Bytes(BuiltinHistory()));
  EXPECT_EQ(Listing(dir + "/data"), std::vector<std::string>{"history.dat"});

  const DrawHistory changed = Changed();
  ASSERT_TRUE(file.save(changed, &error)) << error;
  EXPECT_EQ(ReadFile(path), Bytes(changed));
  EXPECT_EQ(ReadFile(path + ".bak"), Bytes(BuiltinHistory()));
  EXPECT_EQ(Listing(dir + "/data"), (std::vector<std::string>{"history.dat", "history.dat.bak"}));

  data::LoadResult r = file.load();
  EXPECT_TRUE(r.fromFile);
  EXPECT_TRUE(r.message.empty());
  EXPECT_EQ(r.history, changed);
}

struct Broken {
  const char* what;
  std::function<void(const std::string& path)> make;
  const char* reason;
};

TEST(HistoryFile, BrokenFileIsSetAsideAndTheBuiltinHistoryUsed) {
  const std::string good = Bytes(BuiltinHistory());
  auto withByte = [good](std::size_t at, char value) {
    return [good, at, value](const std::string& p) {
      std::string b = good;
      b[at] = value;
      WriteFile(p, b);
    };
  };
  const Broken cases[] = {
      {"truncated", [good](const std::string& p) { WriteFile(p, good.substr(0, 5000)); }, "5000 bytes"},
      {"empty", [](const std::string& p) { WriteFile(p, ""); }, "0 bytes"},
      {"a byte above 44", withByte(1254 + 6 * 300 + 2, 45), "draw 300"},
      {"an unsorted record",
       [good](const std::string& p) {
         std::string b = good;
         std::swap(b[1254 + 6 * 40 + 3], b[1254 + 6 * 40 + 4]);
         WriteFile(p, b);
       },
       "draw 40"},
      {"ring disagreeing with the archive", withByte(6 * 50, 44), "ring slot 50"},
      {"ring position 0", withByte(0, 0), "ring position is 0"},
      {"ring position 209", withByte(0, char(209)), "ring position is 209"},
      {"too large", [good](const std::string& p) { WriteFile(p, std::string(300000, '\1')); }, "more than"},
      {"a directory", [](const std::string& p) { fs::create_directory(p); }, "a folder"},
      {"a pipe", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, "not a regular file"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.what);
    const data_test::ScratchDir scratch;
    const std::string dir = scratch.path();
    const std::string path = dir + "/history.dat";
    c.make(path);
    const bool isDir = fs::is_directory(path);
    const std::string before = isDir ? "" : fs::is_regular_file(path) ? ReadFile(path) : "";

    data::LoadResult r = HistoryFile(path).load();
    EXPECT_FALSE(r.fromFile);
    EXPECT_EQ(r.history, BuiltinHistory());
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    const std::vector<std::string> names = Listing(dir);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("history.dat.broken-", 0), 0u) << names[0];
    EXPECT_EQ(names[0].size(), std::string("history.dat.broken-YYYYMMDD-HHMMSS").size()) << names[0];
    const std::string aside = dir + "/" + names[0];
    EXPECT_EQ(fs::is_directory(aside), isDir);
    if (fs::is_regular_file(aside)) {
      EXPECT_EQ(ReadFile(aside), before);
    }
    EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("renamed to " + aside), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("built-in history"), std::string::npos) << r.message;
  }
}

TEST(HistoryFile, SecondBrokenFileInTheSameSecondGetsItsOwnName) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.path();
  const std::string path = dir + "/history.dat";
  WriteFile(path, "first");
  HistoryFile(path).load();
  WriteFile(path, "second");
  HistoryFile(path).load();
  // Two set-aside files, neither replaced; if the second fell in a new second it simply has a new stamp.
  std::vector<std::string> names = Listing(dir);
  ASSERT_EQ(names.size(), 2u);
  std::vector<std::string> contents{ReadFile(dir + "/" + names[0]), ReadFile(dir + "/" + names[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST(HistoryFile, ReadLeavesABrokenFileWhereItIs) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.path();
  const std::string path = dir + "/history.dat";
  WriteFile(path, "not a history");
  std::string error;
  bool missing = true;
  EXPECT_FALSE(HistoryFile(path).read(&error, &missing));
  EXPECT_FALSE(missing);
  EXPECT_NE(error.find("13 bytes"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), "not a history");
}

TEST(HistoryFile, LockIsExclusiveAcrossProcesses) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.path();
  const std::string path = dir + "/new/history.dat";
  auto tryLock = [&] {
    HistoryFile other(path);
    std::string error;
    switch (other.lock(&error)) {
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
    HistoryFile file(path);
    std::string error;
    ASSERT_EQ(file.lock(&error), HistoryFile::LockResult::Locked) << error;
    EXPECT_TRUE(fs::exists(path + ".lock"));
    EXPECT_EQ(InChild(tryLock), 3);
    // A second lock inside the same process is refused too.
    EXPECT_EQ(tryLock(), 3);
  }
  // Released with the object.
  EXPECT_EQ(InChild(tryLock), 0);
}

TEST(HistoryFile, LockFailsWhenTheFolderCannotBeMade) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.path();
  WriteFile(dir + "/file", "x");
  HistoryFile file(dir + "/file/history.dat");
  std::string error;
  EXPECT_EQ(file.lock(&error), HistoryFile::LockResult::Failed);
  EXPECT_NE(error.find(dir + "/file"), std::string::npos) << error;
}

using Step = HistoryFile::SaveStep;
const Step kSteps[] = {Step::WriteTemp, Step::SyncTemp,   Step::CopyBackup,
                       Step::Replace,   Step::KeepBackup, Step::SyncFolder};

// A save that fails at a step up to the replacement changes nothing on disk, the backup included; after
// the replacement the save has succeeded.
TEST(HistoryFile, SaveFailingAtEachStep) {
  const DrawHistory older = data_test::SyntheticHistory(300);
  for (Step failing : kSteps) {
    SCOPED_TRACE(int(failing));
    const data_test::ScratchDir scratch;
    const std::string dir = scratch.path();
    const std::string path = dir + "/history.dat";
    HistoryFile file(path);
    ASSERT_TRUE(file.save(older, nullptr));
    ASSERT_TRUE(file.save(BuiltinHistory(), nullptr));  // history.dat.bak now holds `older`
    const std::vector<std::string> before = Listing(dir);

    file.setSaveHook([failing](Step s) {
      if (s == failing) throw std::runtime_error("the disk is on fire");
    });
    std::string error;
    const bool saved = file.save(Changed(), &error);
    const bool committed = failing > Step::Replace;
    EXPECT_EQ(saved, committed);
    EXPECT_EQ(ReadFile(path), Bytes(committed ? Changed() : BuiltinHistory()));
    if (!committed) {
      EXPECT_EQ(error, "the history could not be saved to " + path + ": the disk is on fire");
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
    const std::string dir = scratch.path();
    const std::string path = dir + "/history.dat";
    ASSERT_TRUE(HistoryFile(path).save(BuiltinHistory(), nullptr));
    const int code = InChild([&] {
      HistoryFile file(path);
      file.setSaveHook([cut](Step s) {
        if (s == cut) _exit(7);
      });
      file.save(Changed(), nullptr);
      return 0;
    });
    ASSERT_EQ(code, 7);
    std::string error;
    bool missing = false;
    std::optional<DrawHistory> onDisk = HistoryFile(path).read(&error, &missing);
    ASSERT_TRUE(onDisk) << error;
    EXPECT_EQ(*onDisk, cut > Step::Replace ? Changed() : BuiltinHistory());
  }
}

TEST(HistoryFile, SaveOverAFolderFailsAndLeavesIt) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.path();
  const std::string path = dir + "/history.dat";
  fs::create_directory(path);
  std::string error;
  EXPECT_FALSE(HistoryFile(path).save(BuiltinHistory(), &error));
  EXPECT_NE(error.find("cannot rename"), std::string::npos) << error;
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"history.dat"});
  EXPECT_TRUE(fs::is_directory(path));
}

TEST(HistoryFile, DefaultPath) {
  struct Env {
    const char* data;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const char* saved[3];
  const char* names[3] = {"HALVERN_DATA", "XDG_DATA_HOME", "HOME"};
  std::string keep[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = std::getenv(names[i]);
    if (saved[i]) keep[i] = saved[i];
  }
  for (const Env& e : {Env{"/tmp/mine.dat", "/x", "/h", "/tmp/mine.dat"},
                       Env{nullptr, "/x/share", "/h", "/x/share/halvern-analyzer/history.dat"},
                       Env{"", "relative", "/h", "/h/.local/share/halvern-analyzer/history.dat"},
                       Env{nullptr, nullptr, "/home/u", "/home/u/.local/share/halvern-analyzer/history.dat"}}) {
    const char* values[3] = {e.data, e.xdg, e.home};
    for (int i = 0; i < 3; ++i) values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
    EXPECT_EQ(data::DefaultHistoryPath(), e.expected);
  }
  for (int i = 0; i < 3; ++i) saved[i] ? setenv(names[i], keep[i].c_str(), 1) : unsetenv(names[i]);
}

TEST(WriteFileAtomically, ReplacesTheFileOrLeavesIt) {
  const data_test::ScratchDir scratch;
  const std::string dir = scratch.path();
  const std::string path = dir + "/out.csv";
  WriteFile(path, "old");
  std::string error;
  ASSERT_TRUE(data::WriteFileAtomically(path, "new text", &error)) << error;
  EXPECT_EQ(ReadFile(path), "new text");
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"out.csv"});
  EXPECT_FALSE(data::WriteFileAtomically(dir + "/missing/out.csv", "x", &error));
  EXPECT_NE(error.find(dir + "/missing/out.csv"), std::string::npos) << error;
}

}  // namespace
