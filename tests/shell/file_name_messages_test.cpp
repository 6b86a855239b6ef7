// File names in the messages of the history store and the report are outside input: a name that holds an
// escape sequence comes out escaped, so it cannot set the terminal's title or clear its screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using testing_support::RunHalvernArgs;
using testing_support::RunResult;
using testing_support::WriteFile;

// Sets the terminal's title and clears its screen when printed raw.
const std::string kHostile = "h\x1b]0;owned\x07\x1b[2J";
const std::string kShown = "h\\x1b]0;owned\\x07\\x1b[2J";

TEST(FileNameMessages, NamesWithControlBytesComeOutEscaped) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string broken = dir + "/" + kHostile + ".dat";  // a damaged history under a hostile name
  WriteFile(broken, "not a history");
  const std::string good = dir + "/good.dat";
  const std::string tickets = dir + "/" + kHostile + ".txt";
  WriteFile(tickets, "1,2,3\n");
  ASSERT_EQ(RunHalvernArgs({"--data", good, "--export", dir + "/all.csv"}).exitCode, 0);

  struct Case {
    std::vector<std::string> args;
    std::string says;  // the message, with the escaped name in it
  };
  const Case cases[] = {
      {{"--data", broken, "--export", dir + "/out.csv"},
       "The history file " + dir + "/" + kShown + ".dat cannot be used"},
      {{"--data", broken, "--merge", dir + "/all.csv"}, kShown + ".dat"},
      {{"--data", good, "--import", dir + "/" + kHostile + ".csv"}, dir + "/" + kShown + ".csv: cannot be read"},
      {{"--data", broken, "--report", "-"}, "halvern: The history file " + dir + "/" + kShown + ".dat cannot be used"},
      {{"--data", broken, "--check", "1,2,3,4,5,6"},
       "halvern: The history file " + dir + "/" + kShown + ".dat cannot be used"},
      {{"--data", good, "--check", tickets}, dir + "/" + kShown + ".txt:1: the ticket has 3 numbers"},
      {{"--data", good, "--report", "-", "--tickets", tickets},
       dir + "/" + kShown + ".txt:1: the ticket has 3 numbers"},
      {{"--data", dir + "/" + kHostile + "-new.dat", "--restore-backup"}, "There is no backup " + dir + "/" + kShown},
      {{"--data", good, "--report", dir + "/" + kHostile + "/r.md"}, kShown + "/r.md"},
  };
  for (const Case& c : cases) {
    // The merge sets the damaged file aside, as a start does: each case finds it in place again.
    WriteFile(broken, "not a history");
    const RunResult r = RunHalvernArgs(c.args);
    EXPECT_NE(r.exitCode, 0) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << c.says;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << c.says;
  }
}

// A damaged history found at start: the notice names the file and the name it was set aside as, escaped.
TEST(FileNameMessages, TheStartNoticeOfADamagedHistoryEscapesItsNames) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string broken = dir + "/" + kHostile + ".dat";
  WriteFile(broken, "not a history");
  const RunResult r = testing_support::RunHalvern("", {"--data", broken});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("The history file " + dir + "/" + kShown + ".dat could not be used"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("It was renamed to " + dir + "/" + kShown + ".dat.broken-"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(broken));
}

// A successful command names its files escaped too.
TEST(FileNameMessages, ReportsOfSuccessEscapeTheirNames) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string history = dir + "/" + kHostile + ".dat";
  const RunResult exported = RunHalvernArgs({"--data", history, "--export", dir + "/" + kHostile + ".csv"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_NE(exported.out.find("to " + dir + "/" + kShown + ".csv"), std::string::npos) << exported.out;
  const RunResult imported = RunHalvernArgs({"--data", history, "--import", dir + "/" + kHostile + ".csv"});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_NE(imported.out.find("into " + dir + "/" + kShown + ".dat"), std::string::npos) << imported.out;
  const RunResult report = RunHalvernArgs({"--data", history, "--report", dir + "/" + kHostile + ".md"});
  ASSERT_EQ(report.exitCode, 0) << report.err;
  EXPECT_NE(report.out.find("to " + dir + "/" + kShown + ".md"), std::string::npos) << report.out;
  for (const RunResult* r : {&exported, &imported, &report}) {
    EXPECT_EQ(r->out.find('\x1b'), std::string::npos) << r->out;
    EXPECT_EQ(r->err.find('\x1b'), std::string::npos) << r->err;
  }
}

}  // namespace
