/*
 * Checks lottery tickets from their text to the printed report: parsing one ticket or a list,
 * counting the numbers it shares with each draw, and the command that joins these steps. The
 * parsing tests compare sorted records and look for fragments of the error texts. The counting
 * tests use a small made-up history with known answers, then compare the result for the built-in
 * history with a plain recount. The command tests pass a history path that does not exist, so the
 * report rests on the built-in draws, and they read its output and exit code from string streams.
 */
#include "data/ticket_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/builtin_notice.h"
#include "data/draw_calendar.h"

namespace data {
namespace {

TEST(TicketCheck, ParsesSixDifferentNumbersInAnyOrderSeparatedByCommasBlanksOrBoth) {
  for (const char* text : {" 44,3 ,17,1, 9,40", "44 3 17 1 9 40", "44, 3 17,1\t9 ,40", "  44   3 17 1 9 40  "}) {
    std::string error;
    auto ticket = ParseTicket(text, &error);
    ASSERT_TRUE(ticket) << text << ": " << error;
    // The parsed ticket is in ascending order whatever order was typed, so all four texts give the
    // same record.
    EXPECT_EQ(*ticket, (DrawRecord{1, 3, 9, 17, 40, 44})) << text;
  }
}

TEST(TicketCheck, ReadsAListOfTicketsAndNamesTheLineOfAFault) {
  std::string error;
  // Covers both line endings, an empty line, an indented comment, and a comment that touches the
  // last number, as in 13#x.
  auto list = ReadTicketList(
      "# mine\n3,7,15,21,33,40\r\n\n1 2 5 12 42 44  # birthdays\n  # indented\n8,9,10,11,12,13#x\r\n", "t.txt", &error);
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(*list, (std::vector<DrawRecord>{{3, 7, 15, 21, 33, 40}, {1, 2, 5, 12, 42, 44}, {8, 9, 10, 11, 12, 13}}));
  // A comment does not hide a fault before it.
  EXPECT_FALSE(ReadTicketList("1 2 3 4 5  # five\n", "t.txt", &error));
  // Only the part before the first semicolon is compared, which leaves the wording after it free
  // to change.
  EXPECT_EQ(error.substr(0, error.find(';')), "t.txt:1: the ticket has 5 numbers");
  // The second line holds a raw escape byte. The message must spell it out as the four characters
  // \x1b, so that printing the error cannot send a control sequence to the terminal.
  EXPECT_FALSE(ReadTicketList("1,2,3,4,5,6\n1,2,\x1b[2J,4,5,6\n", "t.txt", &error));
  EXPECT_EQ(error.substr(0, error.find(';')), "t.txt:2: \"\\x1b[2J\" is not a number");
  EXPECT_NE(error.find("\n  line 2: \"1,2,\\x1b[2J,4,5,6\""), std::string::npos) << error;
  // A file of comments and blank lines is an error, not an empty list. The exact comparison also
  // shows that the text of the earlier failures has been replaced.
  EXPECT_FALSE(ReadTicketList("# none\n\n", "t.txt", &error));
  EXPECT_EQ(error, "t.txt: no tickets in the file (one a line, such as 3,7,15,21,33,40)");
}

// A file of tickets: one summary line each, the best match named by its date and its CSV draw index.
TEST(TicketCheck, ChecksEveryTicketOfAFile) {
  const std::string path = ::testing::TempDir() + "/halvern-tickets.txt";
  {
    // The inner scope closes the stream, so the tickets are written out before the command opens
    // the file.
    std::ofstream f(path, std::ios::binary);
    f << "3,7,15,21,33,40\n44 42 12 5 2 1\n";
  }
  std::ostringstream out, err;
  ASSERT_EQ(CheckCommand(path, "/nonexistent/halvern/history.dat", out, err), 0) << err.str();
  const std::string text = out.str();
  // The built-in history says what it is first.
  EXPECT_EQ(text.rfind(std::string(kBuiltinNoticeLine) + "\n2 tickets against 1260 draws", 0), 0u) << text;
  // This ticket was written in descending order but is reported in ascending order. Draw indexes
  // start at 0, so 1259 is the last of the 1260 draws.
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
  // A semicolon does not separate numbers, and an empty text is refused as an empty number rather
  // than for its count.
  const Case cases[] = {
      {"1,2,3,4,5", "has 5 numbers"},         {"1,2,3,4,5,6,7", "has 7 numbers"},
      {"1,2,3,4,5,45", "45 is not"},          {"0,2,3,4,5,6", "0 is not"},
      {"1,2,3,4,5,5", "5 is there twice"},    {"1,2,x,4,5,6", "\"x\" is not a number"},
      {"1,2,,4,5,6", "\"\" is not a number"}, {"", "\"\" is not a number"},
      {"1;2;3;4;5;6", "is not a number"},
  };
  for (const Case& c : cases) {
    // Declared anew for each case, so a message left by an earlier case cannot satisfy the search.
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
  auto history = DrawHistory::FromDraws(draws, &error);
  ASSERT_TRUE(history) << error;
  TicketMatches m = CheckTicket(*history, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(m.draws[6], 1);
  EXPECT_EQ(m.draws[5], 1);
  EXPECT_EQ(m.draws[3], 1);
  // Of the 208 draws, three share numbers with the ticket. The other 205 are the 204 untouched
  // ones and the draw of zeros.
  EXPECT_EQ(m.draws[0], 205);
  EXPECT_EQ(m.best, 6);
  EXPECT_EQ(m.bestDraws, std::vector<int>{3});
}

// The masks against a plain count of shared numbers, for tickets spread over the numbers and every draw
// of the built-in history (its unrecorded draw included).
TEST(TicketCheck, MasksCountAsAPlainComparisonDoes) {
  const DrawHistory& h = BuiltinHistory();
  std::vector<DrawRecord> tickets;
  for (int t = 0; t < 60; ++t) {
    DrawRecord ticket{};
    // Steps through 1 to 44 with wrap-around: t = 6 gives 43, 3, 7, 11, 15, 19. Hence the sort,
    // which the search for equal neighbours also needs.
    for (int i = 0; i < 6; ++i) ticket[std::size_t(i)] = std::uint8_t(1 + (t * 7 + i * (t % 5 + 3)) % 44);
    std::sort(ticket.begin(), ticket.end());
    if (std::adjacent_find(ticket.begin(), ticket.end()) == ticket.end()) tickets.push_back(ticket);
  }
  tickets.push_back({39, 40, 41, 42, 43, 44});
  ASSERT_GT(tickets.size(), 30u);
  const std::vector<TicketMatches> all = CheckTickets(h, tickets);
  ASSERT_EQ(all.size(), tickets.size());
  for (std::size_t t = 0; t < tickets.size(); ++t) {
    TicketMatches plain;
    for (int k = 0; k < h.DrawCount(); ++k) {
      int shared = 0;
      // Each j adds 0 or 1, and a stored 0 adds nothing, so an unrecorded draw counts as sharing
      // no numbers.
      for (int j = 1; j <= 6; ++j)
        shared += std::count(tickets[t].begin(), tickets[t].end(), h.DrawArchive(k, j)) && h.DrawArchive(k, j);
      ++plain.draws[std::size_t(shared)];
      // A better draw empties the list before the next line appends it, so the list holds just the
      // draws that reach the best count, in ascending order.
      if (shared > plain.best) plain.bestDraws.clear(), plain.best = shared;
      if (shared == plain.best) plain.bestDraws.push_back(k);
    }
    EXPECT_EQ(all[t].draws, plain.draws) << TicketText(tickets[t]);
    EXPECT_EQ(all[t].best, plain.best);
    EXPECT_EQ(all[t].bestDraws, plain.bestDraws);
  }
}

TEST(TicketCheck, FindsTheNewestBuiltInDrawWithItsDate) {
  std::ostringstream out, err;
  // The first argument here is the ticket itself, where the file test passes a path.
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
