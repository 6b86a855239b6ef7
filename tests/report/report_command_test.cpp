// `halvern --report` end to end in the process: formats by file name, periods, --to, and the faults of
// the command line; then the HTML page in headless Chromium: its title, its tables and their sorting.
#include "report/report_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "data/builtin_notice.h"
#include "report/report.h"
#include "report/writers.h"
#include "support/golden.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace report;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  int code;
  std::string out, err;
};
Outcome RunReport(const std::string& dir, const std::string& file, std::optional<std::string> period = {},
                  std::optional<std::string> to = {}) {
  std::ostringstream out, err;
  // No history file in the folder: the built-in history.
  const int code = ReportCommand({file, period, to, dir + "/history.dat", {}}, out, err);
  return {code, out.str(), err.str()};
}

TEST(ReportCommandTest, WritesEachFormatByItsFileName) {
  const std::string dir = testing_support::MakeTempDir();
  const Outcome md = RunReport(dir, "-");
  ASSERT_EQ(md.code, 0) << md.err;
  // The built-in history says what it is on the first line.
  EXPECT_EQ(
      md.out.rfind("> **" + std::string(data::kBuiltinNoticeLine) + "**\n\n# Halvern Analyzer report: 1260 draws", 0),
      0u);
  Report builtin = BuildReport(data::BuiltinHistory(), {kAllPeriods.begin(), kAllPeriods.end()});
  builtin.standIn = true;
  EXPECT_EQ(md.out, MarkdownReport(builtin));
  EXPECT_NE(md.out.find("How to read this: every draw is independent"), std::string::npos);

  // One tidy table, as Python's csv module reads it: one header, every row as wide, plain numbers.
  ASSERT_EQ(RunReport(dir, dir + "/r.csv").code, 0);
  const std::string script =
      "import csv, sys\n"
      "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
      "assert rows[0] == ['table', 'period', 'item', 'measure', 'value'], rows[0]\n"
      "assert all(len(r) == 5 for r in rows), [r for r in rows if len(r) != 5][:3]\n"
      "assert not any(r[4].endswith('%') or r[4].startswith('--') for r in rows)\n"
      "assert rows.count(rows[0]) == 1\n"
      "kinds = sorted(set(r[0] for r in rows[1:]))\n"
      "print(len(rows) - 1, ' '.join(kinds))\n";
  std::ofstream(dir + "/check.py") << script;
  const testing_support::ShellRun run =
      testing_support::RunShell("python3 " + dir + "/check.py " + dir + "/r.csv 2>&1");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string& py = run.output;
  EXPECT_NE(py.find("frequency"), std::string::npos) << py;
  EXPECT_NE(py.find("signals"), std::string::npos) << py;
  EXPECT_NE(py.find("pairs"), std::string::npos) << py;
  EXPECT_GT(std::stoi(py), 2000) << py;
  // A share reads as a plain figure under a measure that names its unit.
  const std::string csv = ReadAll(dir + "/r.csv");
  EXPECT_NE(csv.find("\nfrequency,208,1,Share (%),"), std::string::npos);
  EXPECT_NE(csv.find("\npairs,all,"), std::string::npos);

  ASSERT_EQ(RunReport(dir, dir + "/r.html").code, 0);
  const std::string html = ReadAll(dir + "/r.html");
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  // Self-contained: nothing is fetched from anywhere.
  EXPECT_EQ(html.find("src="), std::string::npos);
  EXPECT_EQ(html.find("href="), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos);
  EXPECT_EQ(std::count(html.begin(), html.end(), '\0'), 0);
}

TEST(ReportCommandTest, PeriodAndDateShapeTheReport) {
  const std::string dir = testing_support::MakeTempDir();
  const Outcome six = RunReport(dir, "-", "12");
  ASSERT_EQ(six.code, 0);
  EXPECT_NE(six.out.find("## Frequency, Past 6 weeks (12 draws)"), std::string::npos);
  EXPECT_EQ(six.out.find("## Frequency, Past 2 years"), std::string::npos);

  const Outcome cut = RunReport(dir, "-", "all", "1990-01-02");
  ASSERT_EQ(cut.code, 0) << cut.err;
  std::string why;
  const data::DrawHistory before = *HistoryUpTo(data::BuiltinHistory(), 515, &why);
  Report expected = BuildReport(before, {kWholeHistory});
  expected.standIn = true;
  EXPECT_EQ(cut.out, MarkdownReport(expected));
  EXPECT_NE(cut.out.find("516 draws"), std::string::npos);
}

TEST(ReportCommandTest, RefusesWhatItCannotUse) {
  const std::string dir = testing_support::MakeTempDir();
  struct Case {
    std::string file;
    std::optional<std::string> period, to;
    int code;
    std::string says;
  };
  const Case cases[] = {
      {dir + "/r.txt", {}, {}, 2, "name a .html, .md or .csv file"},
      {"-", "13", {}, 2, "--period takes 208, 104, 52, 26, 12 or all"},
      {"-", {}, "1997-02-19", 2, "is not the date of a draw"},
      // Draws by their index from 0, as the CSV numbers them: the newest of 1260 draws is draw 1259.
      {"-", {}, "1997-02-21", 2, "the history ends at draw 1259, "},
      {"-", {}, "1983-11-25", 2, "at least 208 draws, and that date is draw 1\n"},
      {dir + "/no/such/folder/r.md", {}, {}, 1, "r.md"},
  };
  for (const Case& c : cases) {
    const Outcome run = RunReport(dir, c.file, c.period, c.to);
    EXPECT_EQ(run.code, c.code) << c.file;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  // A broken history file is said, not replaced by the built-in history.
  std::ofstream(dir + "/history.dat", std::ios::binary) << "not a history";
  const Outcome broken = RunReport(dir, "-");
  EXPECT_EQ(broken.code, 1);
  EXPECT_NE(broken.err.find("cannot be used"), std::string::npos);
  EXPECT_TRUE(broken.out.empty());
}

// ---- The page in a real browser ----

// Runs chromium headless with a fresh profile and no network use; false when it could not run.
bool Chromium(const std::vector<std::string>& args, const std::string& profile, std::string* out) {
  std::vector<std::string> all = {"chromium",
                                  "--headless",
                                  "--disable-gpu",
                                  "--no-first-run",
                                  "--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--user-data-dir=" + profile};
  if (geteuid() == 0) all.push_back("--no-sandbox");
  all.insert(all.end(), args.begin(), args.end());
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    const int devNull = ::open("/dev/null", O_WRONLY);
    dup2(devNull, 2);
    close(pipeFds[0]);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  char buf[65536];
  ssize_t n;
  while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) out->append(buf, std::size_t(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The texts of column `column` of the table with this id, in the order of its rows in the page.
std::vector<std::string> ColumnOf(const std::string& dom, const std::string& id, int column) {
  const auto start = dom.find("<table class=\"sortable\" id=\"table-" + id + "\"");
  const auto end = dom.find("</table>", start);
  std::vector<std::string> cells;
  if (start == std::string::npos) return cells;
  const std::string table = dom.substr(start, end - start);
  const std::regex row("<tr>(.*?)</tr>");
  const std::regex cell("<td[^>]*>([^<]*)</td>");
  for (auto r = std::sregex_iterator(table.begin(), table.end(), row); r != std::sregex_iterator(); ++r) {
    const std::string text = (*r)[1];
    int i = 0;
    for (auto c = std::sregex_iterator(text.begin(), text.end(), cell); c != std::sregex_iterator(); ++c, ++i)
      if (i == column) cells.push_back((*c)[1]);
  }
  return cells;
}

TEST(ReportBrowserTest, ThePageShowsItsTablesAndSortsThem) {
  const std::string dir = testing_support::MakeTempDir();
  ASSERT_EQ(RunReport(dir, dir + "/report.html").code, 0);
  const std::string html = ReadAll(dir + "/report.html");

  // The screenshot: the page as the README shows it.
  const std::string shot = dir + "/report.png";
  std::string ignored;
  ASSERT_TRUE(Chromium(
      {"--window-size=1100,1500", "--hide-scrollbars", "--screenshot=" + shot, "file://" + dir + "/report.html"},
      dir + "/profile-shot", &ignored))
      << "chromium did not run; scripts/install-deps installs it";
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  ASSERT_TRUE(testing_support::ReadPngPixels(shot, width, height, pixels));
  EXPECT_EQ(width, 1100);
  EXPECT_EQ(height, 1500);
  // The chart's light-grey ground is on the first screen of the page.
  EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0xffc0c0c0u) + std::count(pixels.begin(), pixels.end(), 0xc0c0c0u),
            0);
  if (const char* keep = std::getenv("HALVERN_REPORT_SHOT"))
    fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);

  // The page as the browser built it, first as written, then after a click on the "Drawn" heading of
  // the 2-year table (the page's own script does the sorting).
  std::string dom;
  ASSERT_TRUE(Chromium({"--dump-dom", "file://" + dir + "/report.html"}, dir + "/profile-dom", &dom));
  const std::regex title("<title>([^<]*)</title>");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(dom, m, title));
  EXPECT_EQ(m[1].str().rfind("Halvern Analyzer report: 1260 draws", 0), 0u);
  const std::vector<std::string> numbers = ColumnOf(dom, "frequency-208", 0);
  ASSERT_EQ(numbers.size(), 44u);
  EXPECT_EQ(numbers.front(), "1");
  EXPECT_EQ(numbers.back(), "44");
  EXPECT_EQ(ColumnOf(dom, "pairs-all", 1).size(), 20u);
  EXPECT_EQ(ColumnOf(dom, "odd-even", 0).size(), 7u);
  EXPECT_EQ(ColumnOf(dom, "skips", 0).size(), 44u);

  std::string clicked = html;
  clicked.insert(clicked.rfind("</body>"),
                 "<script>const h = document.querySelectorAll('#table-frequency-208 th')[1]; h.click(); h.click();"
                 "document.querySelectorAll('#table-pairs-all th')[1].click();</script>\n");
  std::ofstream(dir + "/clicked.html", std::ios::binary) << clicked;
  std::string sorted;
  ASSERT_TRUE(Chromium({"--dump-dom", "file://" + dir + "/clicked.html"}, dir + "/profile-sort", &sorted));
  const std::vector<std::string> drawn = ColumnOf(sorted, "frequency-208", 1);
  const std::vector<std::string> order = ColumnOf(sorted, "frequency-208", 0);
  ASSERT_EQ(drawn.size(), 44u);
  ASSERT_EQ(order.size(), 44u);
  EXPECT_NE(order, numbers);  // the rows moved
  // Two clicks: most often drawn first, and every row kept its own cells.
  std::vector<int> counts;
  for (const std::string& d : drawn) counts.push_back(std::stoi(d));
  EXPECT_TRUE(std::is_sorted(counts.rbegin(), counts.rend()));
  const std::vector<std::string> before = ColumnOf(dom, "frequency-208", 1);
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(drawn[i], before[std::size_t(std::stoi(order[i]) - 1)]);
  // Pairs sort by both numbers, not by the first alone or as text ("10 - 2" after "9 - 40").
  std::vector<std::pair<int, int>> pairs;
  for (const std::string& p : ColumnOf(sorted, "pairs-all", 1))
    pairs.push_back({std::stoi(p), std::stoi(p.substr(p.find('-') + 1))});
  ASSERT_EQ(pairs.size(), 20u);
  EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end()));
}

// The page's own width against the width it is shown at: a 390-pixel phone (the page in a frame of that
// width, since the browser's window cannot be made that narrow) and a 1280-pixel screen. Wide tables and
// the chart scroll inside their own boxes, so the page never does.
TEST(ReportBrowserTest, ThePageFitsAPhoneAndAScreen) {
  const std::string dir = testing_support::MakeTempDir();
  ASSERT_EQ(RunReport(dir, dir + "/report.html").code, 0);
  const std::string measure =
      "<script>window.onload = () => { const d = document.documentElement;"
      " document.title = 'W ' + d.scrollWidth + ' ' + d.clientWidth; };</script>";
  std::string html = ReadAll(dir + "/report.html");
  html.insert(html.rfind("</body>"), measure);
  std::ofstream(dir + "/measured.html") << html;
  std::ofstream(dir + "/phone.html")
      << "<!DOCTYPE html><html><head><title>-</title></head><body style=\"margin:0\">"
         "<iframe id=\"f\" src=\"report.html\" style=\"width:390px;height:800px;border:0\"></iframe><script>"
         "document.getElementById('f').onload = () => { const d = document.getElementById('f')"
         ".contentDocument.documentElement; document.title = 'W ' + d.scrollWidth + ' ' + d.clientWidth; };"
         "</script></body></html>";
  struct Case {
    std::string page, window;
    int width;  // the page's width without a scroll bar, at most
  };
  for (const Case& c : {Case{"phone.html", "500,900", 390}, Case{"measured.html", "1280,900", 1280}}) {
    std::string dom;
    ASSERT_TRUE(Chromium({"--window-size=" + c.window, "--allow-file-access-from-files", "--virtual-time-budget=5000",
                          "--dump-dom", "file://" + dir + "/" + c.page},
                         dir + "/profile-" + c.page, &dom));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(dom, m, std::regex("<title>W (\\d+) (\\d+)</title>"))) << c.page;
    const int scroll = std::stoi(m[1]), client = std::stoi(m[2]);
    EXPECT_LE(client, c.width) << c.page;
    EXPECT_GT(client, c.width - 40) << c.page;
    EXPECT_LE(scroll, client) << c.page << ": the page is wider than its window";
  }
}

// Printed, a table that runs onto another page names itself again there: its title is in the table's
// head, which the browser repeats on every page.
TEST(ReportBrowserTest, PrintedTablesNameThemselvesOnEveryPage) {
  if (!testing_support::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext missing; scripts/install-deps installs it";
  const std::string dir = testing_support::MakeTempDir();
  ASSERT_EQ(RunReport(dir, dir + "/report.html").code, 0);
  std::string ignored;
  ASSERT_TRUE(
      Chromium({"--no-pdf-header-footer", "--print-to-pdf=" + dir + "/report.pdf", "file://" + dir + "/report.html"},
               dir + "/profile-pdf", &ignored));
  const testing_support::ShellRun text = testing_support::RunShell("pdftotext -layout " + dir + "/report.pdf -");
  ASSERT_EQ(text.exitCode, 0);
  std::vector<std::string> pages;
  std::size_t from = 0;
  for (std::size_t ff; (ff = text.output.find('\f', from)) != std::string::npos; from = ff + 1)
    pages.push_back(text.output.substr(from, ff - from));
  ASSERT_GT(pages.size(), 5u);
  // A word of a table's column headings (repeated on every page that holds its rows) and the start of
  // its title, which must stand on each of those pages too.
  struct Heading {
    std::string column, title;
  };
  const Heading headings[] = {
      {"Longest", "Skips and 'OVERDUE' ratings"},
      {"Reg.factor", "Regression factor and correlation, "},
      {"Difference", "Frequency, "},
  };
  for (const Heading& h : headings) {
    int spans = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      if (pages[p].find(h.column) == std::string::npos) continue;
      ++spans;
      EXPECT_NE(pages[p].find(h.title), std::string::npos) << h.title << " on page " << p + 1;
    }
    EXPECT_GE(spans, 2) << h.title << ": expected tables that run over more than one page";
  }
}

}  // namespace
