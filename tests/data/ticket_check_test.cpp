#include "data/ticket_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/draw_calendar.h"

namespace data {
namespace {

TEST(TicketCheck, ParsesSixDifferentNumbersInAnyOrderSeparatedByCommasBlanksOrBoth) {
  for (const char* text : {" 44,3 ,17,1, 9,40", "44 3 17 1 9 40", "44, 3 17,1\t9 ,40", "  44   3 17 1 9 40  "}) {
    std::string error;
    auto ticket = ParseTicket(text, &error);
    ASSERT_TRUE(ticket) << text << ": " << error;
    EXPECT_EQ(*ticket, (DrawRecord{1, 3, 9, 17, 40, 44})) << text;
  }
}

TEST(TicketCheck, ReadsAListOfTicketsAndNamesTheLineOfAFault) {
  std::string error;
  auto list = ReadTicketList("# mine\n3,7,15,21,33,40\r\n\n1 2 5 12 42 44\n", "t.txt", &error);
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(*list, (std::vector<DrawRecord>{{3, 7, 15, 21, 33, 40}, {1, 2, 5, 12, 42, 44}}));
  EXPECT_FALSE(ReadTicketList("1,2,3,4,5,6\n1,2,\x1b[2J,4,5,6\n", "t.txt", &error));
  EXPECT_EQ(error.substr(0, error.find(';')), "t.txt:2: \"\\x1b[2J\" is not a number");
  EXPECT_NE(error.find("\n  line 2: \"1,2,\\x1b[2J,4,5,6\""), std::string::npos) << error;
  EXPECT_FALSE(ReadTicketList("# none\n\n", "t.txt", &error));
  EXPECT_EQ(error, "t.txt: no tickets in the file (one a line, such as 3,7,15,21,33,40)");
}

// A file of tickets: one summary line each, the best match named by its date and its CSV draw index.
TEST(TicketCheck, ChecksEveryTicketOfAFile) {
  const std::string path = ::testing::TempDir() + "/halvern-tickets.txt";
  {
    std::ofstream f(path, std::ios::binary);
    f << "3,7,15,21,33,40\n44 42 12 5 2 1\n";
  }
  std::ostringstream out, err;
  ASSERT_EQ(CheckCommand(path, "/nonexistent/halvern/history.dat", out, err), 0) << err.str();
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("2 tickets against 1260 draws", 0), 0u) << text;
  EXPECT_NE(text.find("\n  1 2 5 12 42 44: 6: 1, 5: 0, 4: 0, 3: 26; best 6 on Tuesday February 18, 1997 (draw "
                      "1259)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n  3 7 15 21 33 40: 6: 0, 5: 0, 4: 3, "), std::string::npos) << text;
  EXPECT_NE(text.find("Best matches, 6 numbers:\n  1 2 5 12 42 44 on Tuesday February 18, 1997 (draw 1259)\n"),
            std::string::npos)
      << text;
  std::remove(path.c_str());
}

TEST(TicketCheck, RefusesWhatIsNotATicket) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"1,2,3,4,5", "has 5 numbers"},         {"1,2,3,4,5,6,7", "has 7 numbers"},
      {"1,2,3,4,5,45", "45 is not"},          {"0,2,3,4,5,6", "0 is not"},
      {"1,2,3,4,5,5", "5 is there twice"},    {"1,2,x,4,5,6", "\"x\" is not a number"},
      {"1,2,,4,5,6", "\"\" is not a number"}, {"", "\"\" is not a number"},
      {"1;2;3;4;5;6", "is not a number"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseTicket(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
  }
}

TEST(TicketCheck, CountsSharedNumbersOfEveryDraw) {
  std::vector<DrawRecord> draws(208, DrawRecord{31, 32, 33, 34, 35, 36});
  draws[3] = {1, 2, 3, 4, 5, 6};      // 6
  draws[10] = {1, 2, 3, 4, 5, 40};    // 5
  draws[11] = {0, 0, 0, 0, 0, 0};     // a draw without numbers shares none
  draws[20] = {1, 2, 3, 31, 32, 33};  // 3
  std::string error;
  auto history = DrawHistory::fromDraws(draws, &error);
  ASSERT_TRUE(history) << error;
  TicketMatches m = CheckTicket(*history, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(m.draws[6], 1);
  EXPECT_EQ(m.draws[5], 1);
  EXPECT_EQ(m.draws[3], 1);
  EXPECT_EQ(m.draws[0], 205);
  EXPECT_EQ(m.best, 6);
  EXPECT_EQ(m.bestDraws, std::vector<int>{3});
}

TEST(TicketCheck, FindsTheNewestBuiltInDrawWithItsDate) {
  std::ostringstream out, err;
  int code = CheckCommand("1,2,5,12,42,44", "/nonexistent/halvern/history.dat", out, err);
  EXPECT_EQ(code, 0) << err.str();
  EXPECT_NE(out.str().find("6 numbers: 1 draw\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Best match, 6 numbers:\n  Tuesday February 18, 1997 (draw 1259)"), std::string::npos)
      << out.str();
}

TEST(TicketCheck, BadTicketExitsTwoWithOneLine) {
  std::ostringstream out, err;
  EXPECT_EQ(CheckCommand("1,2,3", "/nonexistent/history.dat", out, err), 2);
  EXPECT_TRUE(out.str().empty());
  const std::string said = err.str();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
}  // namespace data
