// `halvern --import/--merge FILE [--dry-run] [--date-order O] [--first-date D] [--oldest-first|--newest-first]`
// on the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::RunHalvernArgs;
using testing_support::RunResult;

TEST(ImportOption, RefusesCombinationsThatMeanNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* said;
  };
  // Each row pairs a command line with the exact text expected after the program's name. The files
  // named are not created here, so the refusal has to come from the options alone. In the last row
  // January 18 falls between two draw days, and the message offers both neighbours.
  const Case cases[] = {
      {{"--dry-run"}, "--dry-run goes with --import or --merge"},
      {{"--date-order", "DMY"}, "--date-order goes with --import or --merge"},
      {{"--merge", "a.csv", "--date-order", "DM"}, "--date-order takes DMY, MDY or YMD, not \"DM\""},
      // An escape sequence reaches the terminal escaped, never raw.
      {{"--merge", "a.csv", "--date-order", "\x1b[2J"}, "--date-order takes DMY, MDY or YMD, not \"\\x1b[2J\""},
      {{"--import", "a.csv", "--start-over"}, "--start-over goes with --merge"},
      {{"--import", "a.csv", "--merge", "b.csv"}, "--import and --merge cannot be combined"},
      {{"--merge", "a.csv", "--import", "b.csv"}, "--import and --merge cannot be combined"},
      {{"--merge", "a.csv", "--export", "b.csv"}, "--merge and --export cannot be combined"},
      {{"--merge", "a.csv", "--headless"}, "--merge cannot be combined with --headless"},
      {{"--newest-first"}, "--newest-first goes with --import or --merge"},
      {{"--first-date", "1997-01-17"}, "--first-date goes with --import or --merge"},
      {{"--import", "a.csv", "--first-date", "1997-01-17"},
       "--first-date goes with --merge: an --import starts with the first draw"},
      {{"--merge", "a.csv", "--oldest-first", "--newest-first"},
       "--oldest-first and --newest-first cannot be combined"},
      {{"--merge", "a.csv", "--first-date", "17.01.1997"},
       "--first-date \"17.01.1997\" takes a date written YYYY-MM-DD"},
      {{"--merge", "a.csv", "--first-date", "1997-01-18"},
       "--first-date \"1997-01-18\" names January 18, 1997, no draw day; the nearest draw days are Friday January "
       "17, 1997 and Tuesday January 21, 1997"},
  };
  for (const Case& c : cases) {
    RunResult r = RunHalvernArgs(c.args);
    // A command line that makes no sense exits with 2, unlike the merge refused for want of a
    // first date further down, which exits with 1.
    EXPECT_EQ(r.exitCode, 2) << c.said;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix: the message must open the error output, and more text may follow it.
    EXPECT_EQ(r.err.rfind(std::string("halvern: ") + c.said + "\n", 0), 0u) << r.err;
  }
}

// A dry run with an asked date order reads the file that way and writes no history.
TEST(ImportOption, DryRunMergeWithADateOrderChangesNothing) {
  const std::string dir = MakeTempDir();
  const std::string history = dir + "/history.dat";
  // The date can be read two ways, as April 11 or as 4 November, so the result shows whether the
  // asked order was used.
  testing_support::WriteFile(dir + "/one.csv", "Date,n1,n2,n3,n4,n5,n6\n04/11/1986,1,2,3,4,5,6\n");
  // The order is given in lower case here, although the refusal message lists it in capitals; both
  // spellings have to work.
  RunResult r = RunHalvernArgs({"--data", history, "--merge", dir + "/one.csv", "--dry-run", "--date-order", "mdy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("  dates: month/day/year (as asked)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Draws 126 to 126: Friday April 11, 1986"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(history));
}

// A file without dates is merged where --first-date puts it, in the order stated, and the report says so.
TEST(ImportOption, ADatelessFileIsMergedFromTheStatedFirstDate) {
  const std::string dir = MakeTempDir();
  const std::string history = dir + "/history.dat";
  testing_support::WriteFile(dir + "/two.txt", "1 2 3 4 5 6\n7 8 9 10 11 12\n");
  // The direction alone does not place the lines: without a first date the merge is refused, and
  // the message names the option to add.
  RunResult refused = RunHalvernArgs({"--data", history, "--merge", dir + "/two.txt", "--newest-first"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("add --first-date YYYY-MM-DD"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(history));
  // With the newest line first, the last line of the file is the oldest and takes the start date.
  RunResult r = RunHalvernArgs(
      {"--data", history, "--merge", dir + "/two.txt", "--dry-run", "--first-date", "1997-01-17", "--newest-first"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("  placed by the start date given (Friday January 17, 1997), the lines running newest first "
                       "as stated\n"),
            std::string::npos)
      << r.out;
  // So January 17 gets 7 to 12, the second line of the file; read oldest first it would get 1 to
  // 6. The numbers left of the arrow are the ones being replaced.
  EXPECT_NE(r.out.find("Friday January 17, 1997: 11 14 17 19 22 30 -> 7 8 9 10 11 12\n"), std::string::npos) << r.out;
}

}  // namespace
