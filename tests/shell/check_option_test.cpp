// `halvern --check TICKET`: the ticket against the stored history, found where --import and --export
// find it, and the faults of the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::RunHalvernArgs;
using testing_support::RunResult;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CheckOption, FindsTheNewestTellingDrawInTheBuiltInHistory) {
  RunResult r = RunHalvernArgs({"--check", "44, 1,2,5,42,12"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(Has(r.out, "Ticket 1 2 5 12 42 44 against 1260 draws")) << r.out;
  EXPECT_TRUE(Has(r.out, "  6 numbers: 1 draw\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "Best match, 6 numbers:\n  Tuesday February 18, 1997 (draw 1259)\n")) << r.out;
}

// The history of --data, as --import left it: a draw added there is found, and the built-in history
// is not touched.
TEST(CheckOption, ReadsTheHistoryFileThatImportWrote) {
  const std::string dir = MakeTempDir();
  const std::string data = dir + "/history.dat";
  ASSERT_EQ(RunHalvernArgs({"--data", data, "--export", dir + "/all.csv"}).exitCode, 0);
  testing_support::WriteFile(dir + "/more.csv",
                             testing_support::ReadFile(dir + "/all.csv") + "1260,1997-02-21,3,9,17,25,33,41\n");
  ASSERT_EQ(RunHalvernArgs({"--data", data, "--import", dir + "/more.csv"}).exitCode, 0);

  RunResult r = RunHalvernArgs({"--data", data, "--check", "3,9,17,25,33,41"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "against 1261 draws")) << r.out;
  EXPECT_TRUE(Has(r.out, "Best match, 6 numbers:\n  Friday February 21, 1997 (draw 1260)\n")) << r.out;
  EXPECT_TRUE(Has(RunHalvernArgs({"--check", "3,9,17,25,33,41"}).out, "against 1260 draws"));
}

// Where the built-in history stands in, --check, --report and --version say that its draws are
// generated examples; over a history file of the user's own none of them does.
TEST(CheckOption, TheStandInSaysWhatItIsAndAUsersHistoryDoesNot) {
  const std::string dir = MakeTempDir();
  const std::string none = dir + "/none.dat", data = dir + "/history.dat";
  const std::string said = "generated examples, not the lottery's results";
  ASSERT_EQ(RunHalvernArgs({"--data", none, "--export", dir + "/all.csv"}).exitCode, 0);
  ASSERT_EQ(RunHalvernArgs({"--data", data, "--import", dir + "/all.csv"}).exitCode, 0);
  const std::vector<std::vector<std::string>> commands = {
      {"--check", "1,2,5,12,42,44"}, {"--report", "-"}, {"--version"}};
  for (const auto& command : commands) {
    std::vector<std::string> standIn{"--data", none}, own{"--data", data};
    standIn.insert(standIn.end(), command.begin(), command.end());
    own.insert(own.end(), command.begin(), command.end());
    const RunResult builtin = RunHalvernArgs(standIn), mine = RunHalvernArgs(own);
    EXPECT_EQ(builtin.exitCode, 0) << command[0] << builtin.err;
    EXPECT_EQ(mine.exitCode, 0) << command[0] << mine.err;
    EXPECT_TRUE(Has(builtin.out, said)) << command[0] << ": " << builtin.out.substr(0, 300);
    EXPECT_FALSE(Has(mine.out, said)) << command[0] << ": " << mine.out.substr(0, 300);
  }
  // The report says it on its first line.
  const RunResult report = RunHalvernArgs({"--data", none, "--report", "-"});
  EXPECT_TRUE(Has(report.out.substr(0, report.out.find('\n')), said));
}

TEST(CheckOption, ABrokenHistoryFileIsReportedAndLeftInPlace) {
  const std::string dir = MakeTempDir();
  testing_support::WriteFile(dir + "/history.dat", "not a history");
  RunResult r = RunHalvernArgs({"--data", dir + "/history.dat", "--check", "1,2,3,4,5,6"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.err, dir + "/history.dat")) << r.err;
  EXPECT_EQ(testing_support::ReadFile(dir + "/history.dat"), "not a history");
}

TEST(CheckOption, FaultsOfTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const Case cases[] = {
      {{"--check", "1,2,3"}, "--check 1,2,3: "},
      {{"--check", "1,2,3,4,5,45"}, "--check 1,2,3,4,5,45: "},
      {{"--check", "1,1,2,3,4,5"}, "--check 1,1,2,3,4,5: "},
      {{"--check"}, "--check needs a value"},
      {{"--headless", "--check", "1,2,3,4,5,6"}, "--check cannot be combined with --headless"},
      {{"--check", "1,2,3,4,5,6", "--export", "x.csv"}, "--check cannot be combined with --export"},
      {{"--import", "x.csv", "--check", "1,2,3,4,5,6"}, "--check cannot be combined with --import"},
  };
  for (const Case& c : cases) {
    RunResult r = RunHalvernArgs(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.said;
    EXPECT_TRUE(Has(r.err, c.said)) << r.err;
    EXPECT_EQ(r.out, "") << c.said;
  }
}

// A name that is no ticket and no file is told as a missing file; a ticket-like text stays a ticket fault.
TEST(CheckOption, AMissingTicketFileIsToldAsMissing) {
  const std::string dir = MakeTempDir();
  for (const std::string& name : {std::string("missing.txt"), dir + "/tickets", std::string("tickets")}) {
    RunResult r = RunHalvernArgs({"--data", dir + "/history.dat", "--check", name});
    EXPECT_EQ(r.exitCode, 1) << name;
    EXPECT_EQ(r.err, "halvern: --check " + name + ": no such file\n");
    EXPECT_EQ(r.out, "");
  }
  RunResult numbers = RunHalvernArgs({"--check", "1 2 3"});
  EXPECT_EQ(numbers.exitCode, 2);
  EXPECT_FALSE(Has(numbers.err, "no such file")) << numbers.err;
}

TEST(CheckOption, HelpListsIt) {
  RunResult r = RunHalvernArgs({"--help"});
  EXPECT_TRUE(Has(r.out, "halvern [--data FILE] --check TICKET\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  --check TICKET ")) << r.out;
}

}  // namespace
