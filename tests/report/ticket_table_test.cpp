// `halvern --report … --tickets FILE`: the table of the tickets' matches in every format, with the same
// figures --check FILE gives for the same tickets, and the faults of the tickets file.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "data/ticket_check.h"
#include "report/report_command.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kTickets = std::string(HALVERN_SOURCE_DIR) + "/tests/report/fixtures/tickets.txt";

struct Outcome {
  int code;
  std::string out, err;
};

Outcome Report(const std::string& dir, const std::string& file, const std::string& tickets,
               std::optional<std::string> to = {}) {
  std::ostringstream out, err;
  const int code = report::ReportCommand({file, {}, to, dir + "/history.dat", tickets}, out, err);
  return {code, out.str(), err.str()};
}

Outcome Check(const std::string& dir, const std::string& tickets) {
  std::ostringstream out, err;
  const int code = data::CheckCommand(tickets, dir + "/history.dat", out, err);
  return {code, out.str(), err.str()};
}

using Rows = std::vector<std::vector<std::string>>;

// --check FILE's line of each ticket, "  1 2 5 12 42 44: 6: 1, 5: 0, 4: 3, 3: 40; best 6 on …", as the
// report's row: ticket, the four counts, the best match and its draws.
Rows CheckRows(const std::string& text) {
  const std::regex line(R"(^  ([0-9 ]+): 6: (\d+), 5: (\d+), 4: (\d+), 3: (\d+); best (\d)(?: on (.*))?$)");
  Rows rows;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) continue;
    rows.push_back({m[1], m[2], m[3], m[4], m[5], m[6], m[7].matched ? std::string(m[7]) : "no draw"});
  }
  return rows;
}

// The body rows of the Markdown table under "## Tickets".
Rows MarkdownRows(const std::string& text) {
  Rows rows;
  const auto start = text.find("\n## Tickets\n");
  if (start == std::string::npos) return rows;
  std::istringstream in(text.substr(start));
  int tableLine = 0;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("|", 0) != 0) {
      if (tableLine > 0) break;
      continue;
    }
    if (++tableLine <= 2) continue;  // the header and the alignment line
    std::vector<std::string> cells;
    std::istringstream row(l.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell.substr(1, cell.size() - 2));
    rows.push_back(cells);
  }
  return rows;
}

// The tickets' rows of the tidy CSV (table,period,item,measure,value), one a ticket: its item and then
// its values in the order of their measures.
Rows CsvRows(const std::string& text) {
  Rows rows;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("tickets,", 0) != 0) continue;
    std::vector<std::string> fields{""};
    bool quoted = false;
    for (std::size_t i = 0; i < l.size(); ++i) {
      if (l[i] == '"' && quoted && i + 1 < l.size() && l[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (l[i] == '"') {
        quoted = !quoted;
      } else if (l[i] == ',' && !quoted) {
        fields.emplace_back();
      } else {
        fields.back() += l[i];
      }
    }
    if (fields.size() != 5) return {};
    if (rows.empty() || rows.back()[0] != fields[2]) rows.push_back({fields[2]});
    rows.back().push_back(fields[4]);
  }
  return rows;
}

// The first seven columns of each row: the ticket, its counts and its best matches, as --check gives them.
Rows CheckColumns(Rows rows) {
  for (auto& row : rows) row.resize(std::min<std::size_t>(row.size(), 7));
  return rows;
}

// The rows of the HTML table with id "table-tickets".
Rows HtmlRows(const std::string& text) {
  Rows rows;
  const auto start = text.find("<table class=\"sortable\" id=\"table-tickets\"");
  if (start == std::string::npos) return rows;
  const std::string table = text.substr(start, text.find("</table>", start) - start);
  const std::regex row("<tr>(.*?)</tr>"), cell("<td[^>]*>([^<]*)</td>");
  for (auto r = std::sregex_iterator(table.begin(), table.end(), row); r != std::sregex_iterator(); ++r) {
    const std::string cells = (*r)[1];
    std::vector<std::string> texts;
    for (auto c = std::sregex_iterator(cells.begin(), cells.end(), cell); c != std::sregex_iterator(); ++c)
      texts.push_back((*c)[1]);
    if (!texts.empty()) rows.push_back(texts);
  }
  return rows;
}

TEST(TicketTableTest, EveryFormatShowsWhatCheckFindsForTheSameTickets) {
  const std::string dir = testing_support::MakeTempDir();
  const Outcome check = Check(dir, kTickets);
  ASSERT_EQ(check.code, 0) << check.err;
  const Rows expected = CheckRows(check.out);
  ASSERT_EQ(expected.size(), 4u) << check.out;
  // The newest draw of the built-in history is the first ticket; its best match names it.
  EXPECT_EQ(expected[0][0], "1 2 5 12 42 44");
  EXPECT_EQ(expected[0][1], "1");
  EXPECT_EQ(expected[0][6], "Tuesday February 18, 1997 (draw 1259)");

  const Outcome md = Report(dir, "-", kTickets);
  ASSERT_EQ(md.code, 0) << md.err;
  EXPECT_EQ(CheckColumns(MarkdownRows(md.out)), expected) << md.out.substr(md.out.find("## Tickets"));
  // Then what a fair history of as many draws gives one ticket: 1,260 draws, 489 of them of the 6-of-40
  // game (one without numbers), the rest of the 6-of-44 game.
  const Rows all = MarkdownRows(md.out);
  ASSERT_EQ(all[0].size(), 11u);
  EXPECT_EQ(all[0][10], "22.1");  // 488 · C(4,3)C(36,3)/C(40,6) + 771 · C(6,3)C(38,3)/C(44,6)

  ASSERT_EQ(Report(dir, dir + "/r.csv", kTickets).code, 0);
  EXPECT_EQ(CheckColumns(CsvRows(testing_support::ReadFile(dir + "/r.csv"))), expected);

  ASSERT_EQ(Report(dir, dir + "/r.html", kTickets).code, 0);
  const std::string html = testing_support::ReadFile(dir + "/r.html");
  EXPECT_EQ(CheckColumns(HtmlRows(html)), expected);
  EXPECT_NE(html.find("<h2>Tickets</h2>"), std::string::npos);

  // Without --tickets there is no such table.
  std::ostringstream plain, err;
  ASSERT_EQ(report::ReportCommand({"-", {}, {}, dir + "/history.dat", {}}, plain, err), 0);
  EXPECT_EQ(plain.str().find("## Tickets"), std::string::npos);
  EXPECT_EQ(md.out.rfind(plain.str().substr(0, 200), 0), 0u);
}

// With --to the tickets are checked against the history as it stood then: the newest draw is not in it.
TEST(TicketTableTest, TicketsAreCheckedAgainstTheReportedHistory) {
  const std::string dir = testing_support::MakeTempDir();
  const Outcome cut = Report(dir, "-", kTickets, "1997-02-14");
  ASSERT_EQ(cut.code, 0) << cut.err;
  const Rows rows = MarkdownRows(cut.out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][1], "0");
  EXPECT_NE(rows[0][5], "6");
  EXPECT_EQ(rows[0][6].find("draw 1259"), std::string::npos) << rows[0][6];
}

// A faulty tickets file is said as --check FILE says it, with the same exit code, and no report is written.
TEST(TicketTableTest, AFaultyTicketsFileIsSaidAsCheckSaysIt) {
  const std::string dir = testing_support::MakeTempDir();
  testing_support::WriteFile(dir + "/bad.txt", "1,2,5,12,42,44\n# fine so far\n3,7,15,21,33\n");
  testing_support::WriteFile(dir + "/empty.txt", "# nothing but a comment\n\n");
  fs::create_directory(dir + "/folder");
  struct Case {
    std::string file, says;
  };
  const Case cases[] = {
      {dir + "/bad.txt", dir + "/bad.txt:3: the ticket has 5 numbers"},
      {dir + "/empty.txt", dir + "/empty.txt: no tickets in the file"},
      {dir + "/folder", dir + "/folder: cannot be read"},
  };
  for (const Case& c : cases) {
    const Outcome run = Report(dir, dir + "/r.md", c.file);
    EXPECT_EQ(run.code, 1) << c.file;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir + "/r.md")) << c.file;
    if (c.file != dir + "/folder") {  // --check takes a name that is no file for a ticket
      const Outcome check = Check(dir, c.file);
      EXPECT_EQ(check.code, run.code) << c.file;
      EXPECT_EQ(check.err, run.err);
    }
  }
  const Outcome missing = Report(dir, "-", dir + "/no-such-file.txt");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no-such-file.txt: cannot be read"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");
}

// The option on the command line: it reaches the report, and it goes only with --report.
TEST(TicketTableTest, TheCommandLineOption) {
  const testing_support::RunResult withReport =
      testing_support::RunHalvernArgs({"--report", "-", "--tickets", kTickets});
  EXPECT_EQ(withReport.exitCode, 0) << withReport.err;
  EXPECT_EQ(MarkdownRows(withReport.out).size(), 4u);

  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"--tickets", kTickets}, "--tickets goes with --report"},
      {{"--check", kTickets, "--tickets", kTickets}, "--tickets goes with --report"},
      {{"--report", "-", "--tickets"}, "--tickets needs a value"},
      {{"--report", "-", "--tickets", ""}, "--tickets needs a file name"},
  };
  for (const Case& c : cases) {
    const testing_support::RunResult r = testing_support::RunHalvernArgs(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_NE(testing_support::RunHalvernArgs({"--help"}).out.find("  --tickets FILE "), std::string::npos);
}

}  // namespace
