#include "base/files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

// The temporary file a killed writer left is removed by the next write of the same file; those of a
// writer that still runs, and those of other files, stay.
TEST(WriteFileAtomically, RemovesTheTemporaryFilesOfWritersThatAreGone) {
  const std::string dir = testing_support::MakeTempDir();
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string stale = dir + "/r.md.tmp-" + std::to_string(gone) + "-abcdef";
  const std::string running = dir + "/r.md.tmp-" + std::to_string(getppid()) + "-abcdef";
  const std::string other = dir + "/s.md.tmp-" + std::to_string(gone) + "-abcdef";
  for (const std::string& f : {stale, running, other}) WriteFile(f, "half");
  std::string error;
  ASSERT_TRUE(base::WriteFileAtomically(dir + "/r.md", "whole", &error)) << error;
  EXPECT_EQ(ReadFile(dir + "/r.md"), "whole");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(other));
}

// What KeptFiles takes for a kept file: every name that lands on it, and every member of a family.
TEST(KeptFiles, KnowsAKeptFileByEveryName) {
  const std::string dir = testing_support::MakeTempDir();
  WriteFile(dir + "/h.dat", "history");
  WriteFile(dir + "/h.dat.broken-1", "old");
  fs::create_symlink("h.dat", dir + "/link");
  fs::create_hard_link(dir + "/h.dat", dir + "/hard");
  fs::create_hard_link(dir + "/h.dat.broken-1", dir + "/aside-hard");
  fs::create_symlink("h.dat.broken-2", dir + "/dangling");
  base::KeptFiles kept;
  kept.Add(dir + "/h.dat", "the history");
  kept.AddFamily(dir + "/h.dat.broken-", "a copy");
  struct Case {
    std::string name, kept;
  };
  const Case cases[] = {
      {dir + "/h.dat", "the history"},
      {dir + "//./h.dat", "the history"},
      {dir + "/link", "the history"},
      {dir + "/hard", "the history"},
      {dir + "/h.dat.broken-1", "a copy"},
      {dir + "/aside-hard", "a copy"},
      {dir + "/dangling", "a copy"},
      {dir + "/h.dat.bak", ""},
      {dir + "/other", ""},
      {dir + "/h.dat.broken", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(kept.KeptAs(c.name), c.kept) << c.name;
  EXPECT_EQ(kept.Refusal(dir + "/link"), dir + "/link is the history; write to another file");
}

// A file past the limit is refused whole, an endless device too, and a folder with the system's reason.
TEST(ReadFileUpTo, StopsAtTheLimit) {
  const std::string dir = testing_support::MakeTempDir();
  WriteFile(dir + "/ten", "0123456789");
  std::string text, error;
  EXPECT_EQ(base::ReadFileUpTo(dir + "/ten", 10, &text, &error), base::ReadOutcome::Read);
  EXPECT_EQ(text, "0123456789");
  EXPECT_EQ(base::ReadFileUpTo(dir + "/ten", 9, &text, &error), base::ReadOutcome::TooLarge);
  EXPECT_EQ(error, "larger than 9 bytes");
  EXPECT_EQ(base::ReadFileUpTo("/dev/zero", 1u << 20, &text, &error), base::ReadOutcome::TooLarge);
  EXPECT_EQ(error, "larger than 1 MiB");
  EXPECT_EQ(base::ReadFileUpTo(dir, 100, &text, &error), base::ReadOutcome::Failed);
  EXPECT_EQ(error, "Is a directory");
}

TEST(WriteFileAtomically, ReportsAFullDiskAndKeepsTheBytesOtherwise) {
  std::string error;
  EXPECT_FALSE(base::WriteFileAtomically("/dev/full", std::string(100000, 'x'), &error));
  EXPECT_NE(error.find("/dev/full: "), std::string::npos) << error;

  // Bytes a text mode would change (a lone line feed, a carriage return, a zero, the end-of-file mark).
  const std::string bytes("a\nb\r\nc\0d\x1a", 10);
  const std::string path = testing_support::MakeTempDir() + "/bytes.bin";
  ASSERT_TRUE(base::WriteFileAtomically(path, bytes, &error)) << error;
  EXPECT_EQ(testing_support::ReadFile(path), bytes);
}

}  // namespace
