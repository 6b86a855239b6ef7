// The history file's guarantees that hold on every system the program runs on: saves that fail or are
// killed at any step leave a history to start from, recovery from the backup, faulty files set aside and
// listed, two processes on one history excluding each other, and names outside ASCII. Built into the Linux
// suite and cross-built for Windows (run under Wine), from the same source. What only Linux has (links,
// modes, owners, bind mounts, FIFOs) is tested in tests/data.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "data/draw_history.h"
#include "data/history_access.h"
#include "data/history_file.h"
#include "portable/child_process.h"

namespace {

namespace fs = std::filesystem;
using data::BuiltinHistory;
using data::DrawHistory;
using data::HistoryFile;
using Step = HistoryFile::SaveStep;

// Names are UTF-8 in the program; the file system is reached through paths made from them.
fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
std::string Utf8(const fs::path& p) {
  const std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(PathOf(path), ec);
}

std::string Bytes(const DrawHistory& h) { return std::string(h.Image().begin(), h.Image().end()); }

DrawHistory Changed() {
  DrawHistory h = BuiltinHistory();
  h.AppendDraw({3, 9, 17, 22, 30, 41}, nullptr);
  return h;
}

// The names in a folder, sorted.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(PathOf(dir))) names.push_back(Utf8(e.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh folder under the system's temporary folder, removed with its files at the end of the scope.
class Scratch {
 public:
  explicit Scratch(const std::string& leaf = "history") {
    static int made = 0;
    const fs::path base = fs::temp_directory_path() /
                          ("halvern-portable-" + std::to_string(child::ThisProcess()) + "-" + std::to_string(++made));
    fs::create_directories(base / PathOf(leaf));
    base_ = base;
    dir_ = Utf8(base / PathOf(leaf));
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::string& Dir() const { return dir_; }
  std::string File() const { return dir_ + "/history.dat"; }

 private:
  fs::path base_;
  std::string dir_;
};

// The roles a child process of this test program plays, named in its environment.
const child::Role kRoles[] = {
    // Locks the history, says so with PATH.ready, and holds it until PATH.stop appears.
    {"hold",
     [](const std::string& path, int) {
       HistoryFile file(path);
       std::string error;
       if (file.Lock(&error) != HistoryFile::LockResult::Locked) return 2;
       WriteBytes(path + ".ready", "locked");
       for (int i = 0; i < 6000 && !Exists(path + ".stop"); ++i)
         std::this_thread::sleep_for(std::chrono::milliseconds(10));
       return 0;
     }},
    // Locks the history and saves the changed history, ending the process without any clean-up just
    // before the given step of the save: what a power cut or a kill leaves.
    {"die-at",
     [](const std::string& path, int stepNumber) {
       HistoryFile file(path);
       if (file.Lock(nullptr) != HistoryFile::LockResult::Locked) return 2;
       if (!file.Load().fromFile) return 3;
       file.SetSaveHook([stepNumber](Step s) {
         if (int(s) == stepNumber) std::_Exit(41);
       });
       file.Save(Changed(), nullptr);
       return 0;
     }},
};
[[maybe_unused]] const bool kIsChild = child::RunRoleIfChild(kRoles);

// Waits, up to a minute, for a file to appear; false if it never did.
bool AppearsSoon(const std::string& path) {
  for (int i = 0; i < 6000; ++i) {
    if (Exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(PortableHistoryFile, EachSaveKeepsThePreviousHistoryAsTheBackup) {
  const Scratch scratch;
  HistoryFile file(scratch.File());
  ASSERT_EQ(file.Lock(nullptr), HistoryFile::LockResult::Locked);
  std::string error;
  ASSERT_TRUE(file.Save(BuiltinHistory(), &error)) << error;
  EXPECT_FALSE(Exists(scratch.File() + ".bak"));
  ASSERT_TRUE(file.Save(Changed(), &error)) << error;
  EXPECT_EQ(ReadBytes(scratch.File()), Bytes(Changed()));
  EXPECT_EQ(ReadBytes(scratch.File() + ".bak"), Bytes(BuiltinHistory()));
  const data::LoadResult loaded = file.Load();
  EXPECT_TRUE(loaded.fromFile);
  EXPECT_FALSE(loaded.fromBackup);
  EXPECT_EQ(loaded.history, Changed());
  // The runtime lock file lives elsewhere; beside the history there is nothing but it and its backup.
  EXPECT_EQ(Listing(scratch.Dir()), (std::vector<std::string>{"history.dat", "history.dat.bak"}));
}

// The steps of a save, each with whether the new history is in its place once a save has passed it.
struct StepCase {
  Step step;
  bool pastReplace;
};
const StepCase kStepCases[] = {{Step::WriteTemp, false}, {Step::SyncTemp, false},  {Step::CopyBackup, false},
                               {Step::Replace, false},   {Step::KeepBackup, true}, {Step::SyncFolder, true}};

// A save that fails at a step up to the replacement changes nothing on disk, the backup included; once
// the new file is in place the save has succeeded, whatever fails after.
TEST(PortableHistoryFile, ASaveFailingAtAStepChangesNothingUntilTheReplacement) {
  for (const StepCase c : kStepCases) {
    const bool saved = c.pastReplace;
    SCOPED_TRACE(int(c.step));
    const Scratch scratch;
    HistoryFile file(scratch.File());
    ASSERT_EQ(file.Lock(nullptr), HistoryFile::LockResult::Locked);
    DrawHistory older = BuiltinHistory();
    older.AppendDraw({1, 2, 3, 4, 5, 6}, nullptr);
    std::string error;
    ASSERT_TRUE(file.Save(older, &error)) << error;
    ASSERT_TRUE(file.Save(BuiltinHistory(), &error)) << error;
    file.SetSaveHook([&](Step s) {
      if (s == c.step) throw std::runtime_error("the disk is gone");
    });
    EXPECT_EQ(file.Save(Changed(), &error), saved);
    EXPECT_EQ(ReadBytes(scratch.File()), Bytes(saved ? Changed() : BuiltinHistory()));
    // Until the backup is renamed into place the old one stays; a save that has succeeded may leave the
    // backup under its temporary name, which the next start makes the backup.
    if (!saved) {
      EXPECT_EQ(ReadBytes(scratch.File() + ".bak"), Bytes(older));
      EXPECT_EQ(Listing(scratch.Dir()), (std::vector<std::string>{"history.dat", "history.dat.bak"}));
      EXPECT_NE(error.find("the disk is gone"), std::string::npos) << error;
    }
  }
}

// A process ended at any step of a save leaves the old history or the new one, never a part of one, and
// the next copy to start finds the backup that belongs to it and no temporary files.
TEST(PortableHistoryFile, AProcessKilledDuringASaveLeavesAWholeHistory) {
  for (const StepCase c : kStepCases) {
    const bool newInPlace = c.pastReplace;
    SCOPED_TRACE(int(c.step));
    const Scratch scratch;
    DrawHistory older = BuiltinHistory();
    older.AppendDraw({1, 2, 3, 4, 5, 6}, nullptr);
    {
      HistoryFile first(scratch.File());
      ASSERT_TRUE(first.Save(older, nullptr));
      ASSERT_TRUE(first.Save(BuiltinHistory(), nullptr));
    }
    ASSERT_EQ(child::Run("die-at", scratch.File(), int(c.step)), 41);

    HistoryFile next(scratch.File());
    ASSERT_EQ(next.Lock(nullptr), HistoryFile::LockResult::Locked);
    const data::LoadResult loaded = next.Load();
    EXPECT_TRUE(loaded.fromFile);
    EXPECT_EQ(loaded.history, newInPlace ? Changed() : BuiltinHistory());
    // The backup is the history before the one in place: a save cut off before its backup took the name
    // has its copy promoted.
    EXPECT_EQ(ReadBytes(scratch.File() + ".bak"), Bytes(newInPlace ? BuiltinHistory() : older));
    EXPECT_EQ(Listing(scratch.Dir()), (std::vector<std::string>{"history.dat", "history.dat.bak"}));
  }
}

// The rule every start follows when the history is faulty or missing: the backup when it is valid, else
// the built-in history, with every faulty file set aside under a name the program never reuses.
TEST(PortableHistoryFile, AFaultyHistoryIsSetAsideAndTheBackupStandsIn) {
  const std::string garbage = "not a history at all";
  struct Case {
    const char* name;
    bool file, fileValid, backup, backupValid;
    bool fromBackup;
    std::size_t setAside;
  };
  for (const Case c : {Case{"faulty file, valid backup", true, false, true, true, true, 1},
                       Case{"no file, valid backup", false, false, true, true, true, 0},
                       Case{"both faulty", true, false, true, false, false, 2},
                       Case{"faulty file, no backup", true, false, false, false, false, 1}}) {
    SCOPED_TRACE(c.name);
    const Scratch scratch;
    if (c.file) WriteBytes(scratch.File(), c.fileValid ? Bytes(Changed()) : garbage);
    if (c.backup) WriteBytes(scratch.File() + ".bak", c.backupValid ? Bytes(Changed()) : garbage);
    HistoryFile file(scratch.File());
    ASSERT_EQ(file.Lock(nullptr), HistoryFile::LockResult::Locked);
    const data::LoadResult loaded = file.Load();
    EXPECT_FALSE(loaded.refused);
    EXPECT_EQ(loaded.fromBackup, c.fromBackup);
    EXPECT_EQ(loaded.history, c.fromBackup ? Changed() : BuiltinHistory());
    const std::vector<std::string> copies = data::SetAsideCopies(scratch.File());
    ASSERT_EQ(copies.size(), c.setAside);
    for (const std::string& copy : copies) EXPECT_EQ(ReadBytes(copy), garbage) << copy;
    // A valid backup is never touched by the start that uses it.
    if (c.fromBackup) {
      EXPECT_EQ(ReadBytes(scratch.File() + ".bak"), Bytes(Changed()));
    }
    // No output of the program may go over a set-aside copy or the backup.
    const base::KeptFiles kept = data::HistoryFiles(scratch.File());
    for (const std::string& copy : copies) EXPECT_FALSE(kept.KeptAs(copy).empty()) << copy;
    EXPECT_EQ(kept.KeptAs(scratch.File() + ".bak"), "the history's backup");
  }
}

// Two processes on one history exclude each other, by any name of it, and the refusal names the holder;
// once the holder is gone the history is free.
TEST(PortableHistoryFile, TwoProcessesOnOneHistoryExcludeEachOther) {
  const Scratch scratch;
  ASSERT_TRUE(HistoryFile(scratch.File()).Save(BuiltinHistory(), nullptr));
  child::Process holder = child::Start("hold", scratch.File(), 0);
  ASSERT_TRUE(AppearsSoon(scratch.File() + ".ready"));
  for (const std::string& name : {scratch.File(), scratch.Dir() + "/./history.dat",
                                  scratch.Dir() + "/../" + Utf8(PathOf(scratch.Dir()).filename()) + "/history.dat"}) {
    SCOPED_TRACE(name);
    HistoryFile other(name);
    std::string error;
    data::ProcessNumber pid = 0;
    EXPECT_EQ(other.Lock(&error, &pid), HistoryFile::LockResult::HeldByOther);
    EXPECT_EQ(pid, holder.GetNumber());
    EXPECT_NE(error.find("in use by another copy"), std::string::npos) << error;
    // A copy that is refused changes nothing.
    EXPECT_EQ(ReadBytes(scratch.File()), Bytes(BuiltinHistory()));
  }
  WriteBytes(scratch.File() + ".stop", "");
  EXPECT_EQ(holder.Wait(), 0);
  HistoryFile after(scratch.File());
  std::string error;
  EXPECT_EQ(after.Lock(&error), HistoryFile::LockResult::Locked) << error;
}

// Names outside ASCII reach their files: the history, its backup and its set-aside copies.
TEST(PortableHistoryFile, NamesOutsideAsciiWork) {
  const Scratch scratch("Zi\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE6\x97\xA5\xE8\xA8\x98");
  const std::string path = scratch.Dir() + "/h\xC3\xADstoria.dat";
  HistoryFile file(path);
  ASSERT_EQ(file.Lock(nullptr), HistoryFile::LockResult::Locked);
  std::string error;
  ASSERT_TRUE(file.Save(BuiltinHistory(), &error)) << error;
  ASSERT_TRUE(file.Save(Changed(), &error)) << error;
  EXPECT_EQ(ReadBytes(path), Bytes(Changed()));
  EXPECT_EQ(ReadBytes(path + ".bak"), Bytes(BuiltinHistory()));
  WriteBytes(path, "faulty");
  const data::LoadResult loaded = file.Load();
  EXPECT_TRUE(loaded.fromBackup);
  EXPECT_EQ(loaded.history, BuiltinHistory());
  const std::vector<std::string> copies = data::SetAsideCopies(path);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadBytes(copies[0]), "faulty");
  EXPECT_EQ(Utf8(PathOf(copies[0]).filename()).rfind("h\xC3\xADstoria.dat.broken-", 0), 0u) << copies[0];
}

// A history named in the environment is the default one, whatever characters its name has.
TEST(PortableHistoryFile, TheHistoryTheEnvironmentNamesIsTheDefault) {
  const Scratch scratch;
  const std::string previous = base::EnvironmentName("HALVERN_DATA");
  for (const std::string& name :
       {std::string("history.dat"), std::string("\xE5\x8E\x86\xE5\x8F\xB2 h\xC3\xADstoria.dat")}) {
    const std::string path = scratch.Dir() + "/" + name;
    child::SetVariable("HALVERN_DATA", path);
    EXPECT_EQ(data::DefaultHistoryPath(), path);
    ASSERT_TRUE(HistoryFile(data::DefaultHistoryPath()).Save(Changed(), nullptr));
    EXPECT_EQ(ReadBytes(path), Bytes(Changed()));
  }
  child::SetVariable("HALVERN_DATA", previous);
}

}  // namespace
