// A history file that cannot be used, given to the program: it is set aside under its .broken- name with
// nothing deleted, the built-in history is used, and the user is told what was wrong and where it went.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/draw_history.h"
#include "reliability/reliability_support.h"
#include "shell/ids.h"
#include "support/test_support.h"

using testing_support::Command;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A valid history that is not the built-in one (1265 draws), so that DrawCount=1260 shows the fallback.
const data::DrawHistory& Base() {
  static const data::DrawHistory base = [] {
    data::DrawHistory h = data::BuiltinHistory();
    std::mt19937_64 rng(7);
    for (int i = 0; i < 5; ++i) h.AppendDraw(reliability::RandomRecord(rng), nullptr);
    return h;
  }();
  return base;
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }
void WriteBytes(const std::string& path, const Bytes& b) { testing_support::WriteFile(path, Text(b)); }

// The base image with draw k set to record, in the archive and, for the 208 newest, in the ring too.
Bytes WithDraw(int k, data::DrawRecord record, bool alsoRing) {
  Bytes b = Base().Image();
  for (int j = 0; j < 6; ++j) b[std::size_t(data::kArchiveOffset + 6 * k + j)] = record[std::size_t(j)];
  if (alsoRing) {
    const int slot = k % data::kRingSlots + 1;
    for (int j = 0; j < 6; ++j) b[std::size_t(6 * slot + j)] = record[std::size_t(j)];
  }
  return b;
}

// An image whose header claims count draws, ring and archive filled consistently with the base's draws
// (repeated as needed).
Bytes ClaimingDraws(int count) {
  const int position = (count - 1) % data::kRingSlots + 1;
  Bytes b(std::size_t(data::kArchiveOffset) + 6 * std::size_t(count), 0);
  b[0] = std::uint8_t(position);
  b[1] = std::uint8_t((count - position) / data::kRingSlots);
  for (int k = 0; k < count; ++k) {
    const data::DrawRecord r = Base().DrawArchive(k % Base().DrawCount());
    for (int j = 0; j < 6; ++j) b[std::size_t(data::kArchiveOffset + 6 * k + j)] = r[std::size_t(j)];
    if (k >= count - data::kRingSlots) {
      for (int j = 0; j < 6; ++j) b[std::size_t(6 * (k % data::kRingSlots + 1) + j)] = r[std::size_t(j)];
    }
  }
  return b;
}

struct BrokenCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* reason;  // a part of what the user is told was wrong
};

Bytes Header(std::uint8_t position, std::uint8_t passes) {
  Bytes b = Base().Image();
  b[0] = position;
  b[1] = passes;
  return b;
}

std::vector<BrokenCase> Cases() {
  const int newest = Base().DrawCount() - 1;
  auto patch = [](int k, data::DrawRecord r, bool ring) {
    return [=](const std::string& p) { WriteBytes(p, WithDraw(k, r, ring)); };
  };
  auto bytes = [](Bytes b) { return [=](const std::string& p) { WriteBytes(p, b); }; };
  const Bytes& image = Base().Image();
  Bytes tooLong = image;
  tooLong.push_back(1);
  // The ring slot of draw newest - 5 gets another valid record than the archive holds.
  Bytes disagreeing = image;
  const std::size_t slot = std::size_t((newest - 5) % data::kRingSlots + 1);
  const data::DrawRecord other = Base().DrawArchive(newest - 5) == data::DrawRecord{1, 2, 3, 4, 5, 6}
                                     ? data::DrawRecord{1, 2, 3, 4, 5, 7}
                                     : data::DrawRecord{1, 2, 3, 4, 5, 6};
  for (std::size_t j = 0; j < 6; ++j) disagreeing[6 * slot + j] = other[j];
  return {
      {"truncated", bytes(Bytes(image.begin(), image.end() - 1000)), "bytes, but its header gives 1265 draws"},
      {"truncated inside the ring", bytes(Bytes(image.begin(), image.begin() + 700)),
       "it holds 700 bytes, less than the 1254"},
      {"one byte too long", bytes(tooLong), "it holds 8845 bytes, but its header gives 1265 draws"},
      {"empty", bytes({}), "it holds 0 bytes"},
      {"a symbolic link loop", [](const std::string& p) { fs::create_symlink(p, p); }, "it cannot be examined"},
      {"a byte above 44", patch(300, {1, 2, 3, 4, 5, 45}, false), "draw 300 (1 2 3 4 5 45) is not six different"},
      {"a byte of 255", patch(newest, {1, 2, 3, 4, 5, 255}, true), "(1 2 3 4 5 255) is not six different"},
      {"a repeated number", patch(301, {3, 9, 9, 20, 30, 40}, false), "draw 301 (3 9 9 20 30 40) is not six"},
      {"an unsorted number", patch(302, {3, 9, 8, 20, 30, 40}, false), "draw 302 (3 9 8 20 30 40) is not six"},
      {"a repeated number in the ring", patch(newest - 100, {7, 7, 8, 9, 10, 11}, true),
       "(7 7 8 9 10 11) is not six different"},
      {"a ring that disagrees with the archive", bytes(disagreeing), "disagrees with draw"},
      {"RingPosition 0", bytes(Header(0, 6)), "its ring position is 0, outside 1..208"},
      {"RingPosition 209", bytes(Header(209, 6)), "its ring position is 209, outside 1..208"},
      {"fewer than 208 draws", bytes(ClaimingDraws(207)), "gives 207 draws, outside 208..32767"},
      {"a header of more than 32767 draws", bytes(Header(208, 255)), "gives 53248 draws, outside 208..32767"},
      {"32768 draws", bytes(ClaimingDraws(32768)), "more than a history of 32767 draws takes"},
  };
}

// What the set-aside entry is, to compare it with what was there before.
std::string Describe(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(path).string();
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISDIR(st.st_mode)) return "folder holding " + testing_support::ReadFile(path + "/inside.txt");
  return "file of " + std::to_string(st.st_size) + " bytes: " + testing_support::ReadFile(path);
}

TEST(BrokenHistory, EveryBrokenFileIsSetAsideAndTheBuiltInHistoryUsed) {
  int tried = 0;
  for (const BrokenCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string dir = testing_support::MakeTempDir();
    const std::string path = dir + "/history.dat";
    c.make(path);
    const std::string before = Describe(path);

    const auto r = reliability::RunHalvernWith({"--headless", "--data", path}, "state\n");
    ++tried;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("ViewState=0 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" DrawCount=1260 "), std::string::npos) << r.out;

    // The message names the file, the fault and the new name, which holds what was there.
    EXPECT_NE(r.err.find("The history file " + path + " could not be used"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    const std::size_t at = r.err.find(path + ".broken-");
    ASSERT_NE(at, std::string::npos) << r.err;
    std::string aside = r.err.substr(at, r.err.find_first_of(", \n", at) - at);
    if (aside.ends_with('.')) aside.pop_back();
    EXPECT_EQ(Describe(aside), before);
    EXPECT_EQ(Describe(path), "nothing");
    EXPECT_EQ(reliability::Listing(dir), (std::vector<std::string>{fs::path(aside).filename()}));

    // The next start finds no file: the built-in history, and it says where the earlier draws are, so
    // that no save puts the built-in history in their place unawares.
    const auto again = reliability::RunHalvernWith({"--headless", "--data", path}, "state\n");
    EXPECT_NE(again.err.find("the built-in history is used. Earlier draws of yours are in " + aside + "."),
              std::string::npos)
        << again.err;
    EXPECT_NE(again.out.find(" DrawCount=1260 "), std::string::npos) << again.out;
  }
  std::printf("[ broken ] %d broken history files tried\n", tried);
}

// A folder or a FIFO given as the history is no damaged history: it stays exactly where it is, nothing
// is written beside it, and the program ends with a message naming what it is.
TEST(BrokenHistory, WhatIsNotAFileIsLeftWhereItIs) {
  struct NotAFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* kind;
  };
  const NotAFile cases[] = {
      {"a folder",
       [](const std::string& p) {
         fs::create_directory(p);
         testing_support::WriteFile(p + "/inside.txt", "kept");
       },
       "it is a folder"},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "it is a FIFO"},
  };
  for (const NotAFile& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = testing_support::MakeTempDir();
    const std::string path = dir + "/history.dat";
    c.make(path);
    const std::string before = Describe(path);
    const auto r = reliability::RunHalvernWith({"--headless", "--data", path}, "state\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("The history file " + path + " cannot be used: " + c.kind), std::string::npos) << r.err;
    EXPECT_EQ(Describe(path), before);
    EXPECT_EQ(reliability::Listing(dir), std::vector<std::string>{"history.dat"});
  }
}

// A damaged history next to an intact backup: the program runs on the backup's draws and says so; the
// saves that follow never give the backup anything but the user's draws.
TEST(BrokenHistory, ADamagedHistoryIsRecoveredFromItsBackup) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string path = dir + "/history.dat";
  WriteBytes(path + ".bak", Base().Image());
  WriteBytes(path, Header(0, 6));
  auto r = reliability::RunHalvernWith({"--headless", "--data", path}, "state\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(" DrawCount=1265 "), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Its backup " + path + ".bak is used instead: it holds 1265 draws"), std::string::npos) << r.err;
  EXPECT_EQ(testing_support::ReadFile(path + ".bak"), Text(Base().Image()));
  for (int run = 0; run < 3; ++run) {
    r = reliability::RunHalvernWith({"--headless", "--data", path}, reliability::EnterChangedNewestDrawScript() +
                                                                        Command(shell::kCmdSaveAndExit) + "state\n");
    EXPECT_NE(r.out.find(" DrawCount=1265 "), std::string::npos) << r.out << r.err;
    const std::string onDisk = testing_support::ReadFile(path + ".bak");
    std::optional<data::DrawHistory> bak = data::DrawHistory::FromImage(Bytes(onDisk.begin(), onDisk.end()), nullptr);
    ASSERT_TRUE(bak);
    EXPECT_EQ(bak->DrawCount(), 1265);
  }
}

// Two broken files set aside within the same second keep both: no set-aside file is ever replaced.
TEST(BrokenHistory, ASecondBrokenFileDoesNotReplaceTheFirst) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string path = dir + "/history.dat";
  std::vector<std::string> contents{"first broken file", "second broken file", "third broken file"};
  for (const std::string& text : contents) {
    testing_support::WriteFile(path, text);
    const auto r = reliability::RunHalvernWith({"--headless", "--data", path}, "state\n");
    EXPECT_NE(r.err.find(".broken-"), std::string::npos) << r.err;
  }
  std::vector<std::string> found;
  for (const std::string& name : reliability::Listing(dir)) {
    if (name.find(".broken-") != std::string::npos) found.push_back(testing_support::ReadFile(dir + "/" + name));
  }
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, contents);
}

// After the broken file was set aside, the first save writes a new history file in its place.
TEST(BrokenHistory, TheFirstSaveAfterwardsWritesANewFile) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string path = dir + "/history.dat";
  WriteBytes(path, Header(0, 6));
  const auto r =
      reliability::RunHalvernWith({"--headless", "--data", path}, reliability::EnterChangedNewestDrawScript() +
                                                                      Command(shell::kCmdSaveAndExit) + "state\n");
  EXPECT_NE(r.out.find("ViewState=7 "), std::string::npos) << r.out << r.err;
  data::DrawHistory expected = data::BuiltinHistory();
  expected.ReplaceDraw(1259, {3, 4, 6, 12, 42, 44});
  EXPECT_EQ(testing_support::ReadFile(path), Text(expected.Image()));
}

// A symbolic link to a damaged history beside a good backup (a history kept in a synced folder, say):
// every start runs on the target's backup, the link stays a link, and a save writes the target through it.
TEST(BrokenHistory, ALinkToADamagedHistoryStaysALink) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string target = dir + "/synced/history.dat", link = dir + "/history.dat";
  fs::create_directory(dir + "/synced");
  WriteBytes(target + ".bak", Base().Image());
  WriteBytes(target, Header(0, 6));
  fs::create_symlink("synced/history.dat", link);
  auto linkKept = [&] {
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "synced/history.dat");
    EXPECT_EQ(reliability::Listing(dir), (std::vector<std::string>{"history.dat", "synced"}));
  };
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("start " + std::to_string(run + 1));
    const auto r = reliability::RunHalvernWith({"--headless", "--data", link}, "state\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(" DrawCount=1265 "), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find(target + ".bak"), std::string::npos) << r.err;
    if (run == 1) {
      EXPECT_NE(r.err.find("is a symbolic link to " + target + ", which is not there"), std::string::npos) << r.err;
    }
    linkKept();
  }
  const auto saved =
      reliability::RunHalvernWith({"--headless", "--data", link}, reliability::EnterChangedNewestDrawScript() +
                                                                      Command(shell::kCmdSaveAndExit) + "state\n");
  EXPECT_NE(saved.out.find(" DrawCount=1265 "), std::string::npos) << saved.out << saved.err;
  linkKept();
  const std::string onDisk = testing_support::ReadFile(target);
  std::optional<data::DrawHistory> written = data::DrawHistory::FromImage(Bytes(onDisk.begin(), onDisk.end()), nullptr);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->DrawCount(), 1265);
  const auto again = reliability::RunHalvernWith({"--headless", "--data", link}, "state\n");
  EXPECT_EQ(again.err, "");
  EXPECT_NE(again.out.find(" DrawCount=1265 "), std::string::npos) << again.out;
}

// A symbolic link to nothing stays a link: into a folder that is there, the program runs on the built-in
// history and its first save makes the file through the link; into a folder that is not there (a drive
// not mounted), it refuses and makes nothing.
TEST(BrokenHistory, ALinkToNothingStaysALink) {
  struct Case {
    const char* name;
    bool folderThere;
    int exitCode;
    const char* said;
  };
  const Case cases[] = {
      {"into a folder that is there", true, 0, ", which is not there. The built-in history is used"},
      {"into a folder that is not there", false, 1, "nor is its folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = testing_support::MakeTempDir();
    const std::string target = dir + "/synced/history.dat", link = dir + "/history.dat";
    if (c.folderThere) fs::create_directory(dir + "/synced");
    fs::create_symlink("synced/history.dat", link);
    const auto r =
        reliability::RunHalvernWith({"--headless", "--data", link}, reliability::EnterChangedNewestDrawScript() +
                                                                        Command(shell::kCmdSaveAndExit) + "state\n");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_symlink(link));
    const std::vector<std::string> names =
        c.folderThere ? std::vector<std::string>{"history.dat", "synced"} : std::vector<std::string>{"history.dat"};
    EXPECT_EQ(reliability::Listing(dir), names);
    if (c.folderThere) {
      EXPECT_EQ(reliability::Listing(dir + "/synced"), std::vector<std::string>{"history.dat"});
      data::DrawHistory expected = data::BuiltinHistory();
      expected.ReplaceDraw(1259, {3, 4, 6, 12, 42, 44});
      EXPECT_EQ(testing_support::ReadFile(target), Text(expected.Image()));
    }
  }
}

}  // namespace
