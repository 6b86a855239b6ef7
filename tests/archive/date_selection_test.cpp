// The date-selection screens: their navigation limits as pure functions, and, through the headless
// program, the opening draws, every command's clamping, the month grids and the date display's texts.
#include "archive/date_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "archive/screen_script.h"
#include "shell/ids.h"
#include "support/golden.h"
#include "support/test_support.h"

using testing_support::Command;

namespace archive {
namespace {

using screen_script::CursorAfter;
using screen_script::Lines;
using screen_script::StateOf;
using testing_support::TraceOf;

struct ArchiveCase {
  int command;
  int cursor;
  int expected;
};

// With 1260 draws the valid indices run from 0 to 1259. A step that would pass an end stops on it
// instead of being refused: eight back from 5 gives 0, eight ahead from 1252 gives 1259. Commands
// that do not navigate, such as kCmdAbout, return the cursor unchanged.
TEST(NavigateArchive, ClampsAtBothEndsOfTheHistory) {
  const ArchiveCase cases[] = {
      {shell::kCmdOneDrawBack, 0, 0},           {shell::kCmdOneDrawBack, 5, 4},
      {shell::kCmdOneDrawAhead, 1259, 1259},    {shell::kCmdOneDrawAhead, 1258, 1259},
      {shell::kCmdEightDrawsBack, 5, 0},        {shell::kCmdEightDrawsBack, 7, 0},
      {shell::kCmdEightDrawsBack, 8, 0},        {shell::kCmdEightDrawsBack, 9, 1},
      {shell::kCmdEightDrawsAhead, 1250, 1258}, {shell::kCmdEightDrawsAhead, 1251, 1259},
      {shell::kCmdEightDrawsAhead, 1252, 1259}, {shell::kCmdFirstEnteredDraw, 700, 0},
      {shell::kCmdLastEnteredDraw, 3, 1259},    {shell::kCmdGoBackFirst, 99, 0},
      {shell::kCmdGoBackFirst, 100, 0},         {shell::kCmdGoBackFirst, 101, 1},
      {shell::kCmdGoBackFirst + 1, 200, 0},     {shell::kCmdGoBackFirst + 2, 700, 200},
      {shell::kCmdGoBackLast, 999, 0},          {shell::kCmdGoBackLast, 1000, 0},
      {shell::kCmdGoBackLast, 1001, 1},         {shell::kCmdGoForwardFirst, 1158, 1258},
      {shell::kCmdGoForwardFirst, 1159, 1259},  {shell::kCmdGoForwardFirst, 1160, 1259},
      {shell::kCmdGoForwardFirst + 1, 0, 200},  {shell::kCmdGoForwardFirst + 2, 760, 1259},
      {shell::kCmdGoForwardLast, 258, 1258},    {shell::kCmdGoForwardLast, 259, 1259},
      {shell::kCmdOpenSecondLevel, 600, 600},   {shell::kCmdAbout, 600, 600},
  };
  for (const ArchiveCase& c : cases)
    EXPECT_EQ(NavigateArchive(c.command, c.cursor, 1260), c.expected) << c.command << " from " << c.cursor;
}

// An entry selection is a row from 1 to 209 paired with a draw index from 1052 to 1260. Row 209 is
// the draw after the newest recorded one, so one draw ahead may reach it, while
// kCmdLastEnteredDraw goes to row 208 even when the selection already stands on 209.
TEST(NavigateEntry, KeepsRowAndCursorTogetherWithinTheNewestDrawsAndTheNext) {
  // The number of recorded draws, which is also the index the next draw will get.
  const int base = 1260;
  struct Case {
    int command;
    int position;
    EntrySelection expected;
  };
  // Eight draws back from row 100 gives row 92 and index 1260 - 209 + 92 = 1143. Rows 8 and 9 both
  // end at row 1, the first by clamping and the second exactly. The last two cases show commands
  // this selector does not take, which must leave row and index alone.
  const Case cases[] = {
      {shell::kCmdOneDrawBack, 1, {1, 1052}},         {shell::kCmdOneDrawBack, 2, {1, 1052}},
      {shell::kCmdOneDrawAhead, 208, {209, 1260}},    {shell::kCmdOneDrawAhead, 209, {209, 1260}},
      {shell::kCmdEightDrawsBack, 8, {1, 1052}},      {shell::kCmdEightDrawsBack, 3, {1, 1052}},
      {shell::kCmdEightDrawsBack, 9, {1, 1052}},      {shell::kCmdEightDrawsBack, 100, {92, 1143}},
      {shell::kCmdEightDrawsAhead, 201, {209, 1260}}, {shell::kCmdEightDrawsAhead, 205, {209, 1260}},
      {shell::kCmdEightDrawsAhead, 200, {208, 1259}}, {shell::kCmdLastEnteredDraw, 1, {208, 1259}},
      {shell::kCmdLastEnteredDraw, 209, {208, 1259}}, {shell::kCmdFirstEnteredDraw, 50, {50, 1101}},
      {shell::kCmdGoBackFirst, 50, {50, 1101}},
  };
  for (const Case& c : cases) {
    // The starting index is derived from the row by the same relation the expected pairs follow; a
    // pair that broke it would test a state the selector is never shown to reach here.
    const EntrySelection from{c.position, base - 209 + c.position};
    EXPECT_EQ(NavigateEntry(c.command, from, base), c.expected) << c.command << " from " << c.position;
  }
}

// A zero day becomes five blanks in a calendar cell, but a zero draw number is printed as a digit,
// which is how an unrecorded draw appears. MenuStep gives 0 for the identifier just past the "Go
// Back" range, so such a command has no step.
TEST(DateSelectionTexts, CellsAndNumbersAreFourOrFiveCharacters) {
  EXPECT_EQ(CalendarCellText(18), " 18 ");
  EXPECT_EQ(CalendarCellText(4), "  4 ");
  EXPECT_EQ(CalendarCellText(0), "     ");
  EXPECT_EQ(DrawNumberText(0), "  0 ");
  EXPECT_EQ(DrawNumberText(44), " 44 ");
  EXPECT_EQ(MenuStep(shell::kCmdGoBackFirst + 2), 500);
  EXPECT_EQ(MenuStep(shell::kCmdGoForwardLast), 1000);
  EXPECT_EQ(MenuStep(shell::kCmdGoBackLast + 1), 0);
}

// ---- Through the headless program -------------------------------------------------------------

constexpr const char* kChartSelector = "Frequency Chart - Select Date";
// These captions must match the window captions exactly: they pick one window's lines out of the
// trace by the name in square brackets. Two helpers below also paste them unescaped into regular
// expressions, so a caption with parentheses or other special characters would need escaping
// there.
constexpr const char* kEntrySelector = "Enter New or Change Old Data - Select Date";
constexpr const char* kTrendSelector = "Archives - Trend Graph Select Date";

// The script in open has no line end of its own; the test adds it. The caption names the window
// that must do the drawing, and largeDate includes its padding blanks, which are compared too.
struct OpeningCase {
  std::string open;
  const char* caption;
  int cursor;
  const char* largeDate;
};

// The chart and entry selectors open at the newest recorded draw, index 1259, and the trend
// selector at the oldest, index 0, since the one picks an end date and the other a start date.
TEST(DateSelectionScreens, OpenAtTheirStartingDraw) {
  const OpeningCase cases[] = {
      {"command " + std::to_string(shell::kCmdFrequencyChart), kChartSelector, 1259,
       "             Tuesday February 18, 1997             "},
      {"command " + std::to_string(shell::kCmdEnterData), kEntrySelector, 1259,
       "             Tuesday February 18, 1997             "},
      {"command " + std::to_string(shell::kCmdArchives), kTrendSelector, 0,
       "             Friday November 18, 1983             "},
  };
  for (const OpeningCase& c : cases) {
    std::vector<std::string> trace = TraceOf(std::string(c.open) + "\n");
    std::string large = std::string("[") + c.caption + "] TextOut 320 96 ffff00 c0c0c0 \"" + c.largeDate + "\"";
    // Exactly one match is wanted, so a date painted twice on opening fails as well as one that is
    // missing.
    EXPECT_EQ(Lines(trace, large), 1u) << c.caption;
    EXPECT_EQ(CursorAfter(std::string(c.open) + "\n"), c.cursor) << c.caption;
  }
  // The entry selector also keeps a row: 208 with base 1260 agrees with the cursor, 1260 - 209 +
  // 208 = 1259.
  auto entry = StateOf(Command(shell::kCmdEnterData));
  EXPECT_EQ(entry.at("ViewState"), "7");
  EXPECT_EQ(entry.at("EntryPosition"), "208");
  EXPECT_EQ(entry.at("EntryBase"), "1260");
}

// Runs the limits through the whole program, where a starting draw can be reached only by
// commands. Each script opens a selector and walks to a position at or beside a limit before the
// step under test.
TEST(DateSelectionScreens, EveryCommandIsClampedAtItsEnds) {
  struct Case {
    std::string script;
    int cursor;
  };
  // Pairs of cases sit on either side of a limit. From 1259, back 100 and one more gives 1158, and
  // forward 100 ends at 1258 unclamped; without the extra step it is 1159 + 100 = 1259, exactly
  // the end. The last case stays inside the range: 0 + 200 + 500 - 500 = 200.
  const Case cases[] = {
      // Frequency Chart selector, opening at 1259.
      {Command(shell::kCmdFrequencyChart) + Command(shell::kCmdOneDrawAhead), 1259},
      {Command(shell::kCmdFrequencyChart) + Command(shell::kCmdLastEnteredDraw), 1259},
      {Command(shell::kCmdFrequencyChart) + Command(shell::kCmdEightDrawsAhead), 1259},
      {Command(shell::kCmdFrequencyChart) + Command(shell::kCmdGoForwardLast), 1259},
      {Command(shell::kCmdFrequencyChart) + Command(shell::kCmdEightDrawsBack) + Command(shell::kCmdEightDrawsAhead),
       1259},  // from 1251
      {Command(shell::kCmdFrequencyChart) + Command(shell::kCmdEightDrawsBack) + Command(shell::kCmdOneDrawAhead) +
           Command(shell::kCmdEightDrawsAhead),
       1259},  // from 1252
      {Command(shell::kCmdFrequencyChart) + Command(shell::kCmdGoBackFirst) + Command(shell::kCmdGoForwardFirst),
       1259},  // from 1159
      {Command(shell::kCmdFrequencyChart) + Command(shell::kCmdGoBackFirst) + Command(shell::kCmdOneDrawBack) +
           Command(shell::kCmdGoForwardFirst),
       1258},  // from 1158
      {Command(shell::kCmdFrequencyChart) + Command(shell::kCmdFirstEnteredDraw) + Command(shell::kCmdOneDrawBack), 0},
      {Command(shell::kCmdFrequencyChart) + "click 86 369\nclick 86 369\n", 1257},  // the "1 Draw Back" button
      // Trend Graph selector, opening at 0.
      {Command(shell::kCmdArchives) + Command(shell::kCmdOneDrawBack), 0},
      {Command(shell::kCmdArchives) + Command(shell::kCmdEightDrawsBack), 0},
      {Command(shell::kCmdArchives) + Command(shell::kCmdGoBackFirst), 0},
      {Command(shell::kCmdArchives) + Command(shell::kCmdFirstEnteredDraw), 0},
      {Command(shell::kCmdArchives) + Command(shell::kCmdOneDrawAhead) + Command(shell::kCmdOneDrawAhead) +
           Command(shell::kCmdOneDrawAhead) + Command(shell::kCmdOneDrawAhead) + Command(shell::kCmdOneDrawAhead) +
           Command(shell::kCmdEightDrawsBack),
       0},
      {Command(shell::kCmdArchives) + Command(shell::kCmdGoForwardLast) + Command(shell::kCmdOneDrawBack) +
           Command(shell::kCmdGoBackLast),
       0},  // from 999
      {Command(shell::kCmdArchives) + Command(shell::kCmdGoForwardLast) + Command(shell::kCmdGoBackLast),
       0},  // from 1000
      {Command(shell::kCmdArchives) + Command(shell::kCmdLastEnteredDraw) + Command(shell::kCmdOneDrawAhead), 1259},
      {Command(shell::kCmdArchives) + Command(shell::kCmdGoForwardFirst + 1) + Command(shell::kCmdGoForwardFirst + 2) +
           Command(shell::kCmdGoBackFirst + 2),
       200},
  };
  for (const Case& c : cases) EXPECT_EQ(CursorAfter(c.script), c.cursor) << c.script;
}

// Covers the entry selector's narrower range, where both the row and the draw cursor must stop
// together. All scripts run after the selector has opened at row 208.
TEST(DateSelectionScreens, EntrySelectorStaysWithinTheNewestDrawsAndTheNext) {
  // Takes a line without its line end and adds one for each copy, unlike Command, whose results
  // are joined directly.
  auto repeat = [](const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += line + "\n";
    return s;
  };
  struct Case {
    std::string script;
    int position;
  };
  // Eight goes into 208 exactly 26 times, so 25 steps back reach row 8 and the 26th would reach
  // row 0, which is clamped to 1. From row 1, 25 steps ahead reach 201 and one more lands exactly
  // on 209; from 202 the same step would give 210 and is held at 209.
  const Case cases[] = {
      {Command(shell::kCmdOneDrawAhead), 209},
      {Command(shell::kCmdOneDrawAhead) + Command(shell::kCmdOneDrawAhead), 209},
      {Command(shell::kCmdOneDrawAhead) + Command(shell::kCmdLastEnteredDraw), 208},
      {repeat("command " + std::to_string(shell::kCmdEightDrawsBack), 25), 8},
      {repeat("command " + std::to_string(shell::kCmdEightDrawsBack), 25) + Command(shell::kCmdEightDrawsBack), 1},
      {repeat("command " + std::to_string(shell::kCmdEightDrawsBack), 26) + Command(shell::kCmdOneDrawBack), 1},
      {repeat("command " + std::to_string(shell::kCmdEightDrawsBack), 25) + Command(shell::kCmdOneDrawBack) +
           Command(shell::kCmdEightDrawsBack),
       1},  // from 7
      {repeat("command " + std::to_string(shell::kCmdEightDrawsBack), 26) +
           repeat("command " + std::to_string(shell::kCmdEightDrawsAhead), 25),
       201},
      {repeat("command " + std::to_string(shell::kCmdEightDrawsBack), 26) +
           repeat("command " + std::to_string(shell::kCmdEightDrawsAhead), 25) + Command(shell::kCmdEightDrawsAhead),
       209},
      {repeat("command " + std::to_string(shell::kCmdEightDrawsBack), 26) +
           repeat("command " + std::to_string(shell::kCmdEightDrawsAhead), 25) + Command(shell::kCmdOneDrawAhead) +
           Command(shell::kCmdEightDrawsAhead),
       209},
      {Command(shell::kCmdEightDrawsAhead), 209},
      {Command(shell::kCmdEightDrawsBack) + Command(shell::kCmdLastEnteredDraw), 208},
      // The entry selector has no "First Entered Draw" and no "Go Back" / "Go Forward" menus.
      {Command(shell::kCmdFirstEnteredDraw) + Command(shell::kCmdGoBackFirst) + Command(shell::kCmdGoForwardLast), 208},
  };
  for (const Case& c : cases) {
    auto s = StateOf(Command(shell::kCmdEnterData) + c.script);
    const int position = std::stoi(s.at("EntryPosition"));
    EXPECT_EQ(position, c.position) << c.script;
    // The cursor is checked against the position the program reports, so the two cannot drift
    // apart unnoticed. The base must stay at 1260, because navigation alone enters no draw.
    EXPECT_EQ(std::stoi(s.at("DrawCursor")), 1260 - 209 + position) << c.script;
    EXPECT_EQ(s.at("EntryBase"), "1260");
  }
  // Row 1 is index 1052, Friday February 24, 1995.
  std::vector<std::string> trace =
      TraceOf(Command(shell::kCmdEnterData) + repeat("command " + std::to_string(shell::kCmdEightDrawsBack), 26));
  // The 26 steps back end on row 1, so this also ties the first row to its calendar date.
  EXPECT_GE(Lines(trace, "TextOut 320 96 ffff00 c0c0c0 \"             Friday February 24, 1995             \""), 1u);
}

// A step that leaves the cursor where it was must still repaint. Returning early when the draw has
// not changed would look harmless but would break this test.
TEST(DateSelectionScreens, ANavigationCommandAtItsLimitStillRedrawsTheDisplay) {
  std::vector<std::string> trace = TraceOf(Command(shell::kCmdArchives) + "trace off\n");
  // The count from opening alone is the baseline, which keeps the test independent of how often
  // the selector paints the date when it opens.
  const std::size_t once = Lines(trace, "TextOut 320 96");
  trace = TraceOf(Command(shell::kCmdArchives) + Command(shell::kCmdOneDrawBack) + Command(shell::kCmdEightDrawsBack));
  // One more painting is due for each of the two commands, although the cursor stays at 0
  // throughout.
  EXPECT_EQ(Lines(trace, "TextOut 320 96"), once + 2);
}

TEST(DateSelectionScreens, NavigationIsIgnoredWhileTheSecondScreenIsOpen) {
  // With the Frequency Chart open the selector's commands change nothing and draw nothing.
  auto s =
      StateOf(Command(shell::kCmdFrequencyChart) + Command(shell::kCmdOpenSecondLevel) +
              Command(shell::kCmdOneDrawBack) + Command(shell::kCmdFirstEnteredDraw) + Command(shell::kCmdGoBackFirst));
  // State 11 is the open chart here and state 5 the selector beneath it. The cursor must still be
  // at the draw the chart was opened for, 1259, after three commands that would otherwise have
  // moved it.
  EXPECT_EQ(s.at("ViewState"), "11");
  EXPECT_EQ(s.at("DrawCursor"), "1259");
  // The trace is directed to a file only after the chart has opened, so the file can hold nothing
  // but what the two later navigation commands draw.
  std::string dir = testing_support::MakeTempDir();
  auto r =
      testing_support::RunHalvern(Command(shell::kCmdFrequencyChart) + Command(shell::kCmdOpenSecondLevel) + "trace " +
                                  dir + "/t\n" + Command(shell::kCmdOneDrawBack) + Command(shell::kCmdGoForwardFirst));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(testing_support::ReadFile(dir + "/t").empty());
  // After "Exit" the selector takes them again, from the same draw.
  s = StateOf(Command(shell::kCmdFrequencyChart) + Command(shell::kCmdOpenSecondLevel) +
              Command(shell::kCmdExitSecondLevel) + Command(shell::kCmdOneDrawBack));
  EXPECT_EQ(s.at("ViewState"), "5");
  // One draw back from 1259, so opening and leaving the chart did not move the cursor.
  EXPECT_EQ(s.at("DrawCursor"), "1258");
}

// The 42 cells of the display: (frame colour, text) in row-major order.
std::vector<std::pair<std::string, std::string>> Cells(const std::vector<std::string>& trace,
                                                       const std::string& caption) {
  // Relies on the order of the trace: a cell's frame is drawn before its text, so the colour of
  // the last frame line seen belongs to the next cell text. Drawing the text first would shift the
  // colours by one cell.
  std::vector<std::pair<std::string, std::string>> cells;
  const std::regex frame("\\[" + caption + "\\] LineTo (\\d+) (\\d+) (\\d+) (\\d+) solid 3 (\\w+)");
  // Only black text on the grey background matches. That leaves out the weekday names, the prompt
  // and the six draw numbers, some of which share a height with a calendar row.
  const std::regex text("\\[" + caption + "\\] TextOut (\\d+) (\\d+) 000000 c0c0c0 \"(.*)\"");
  std::string colour;
  std::vector<std::pair<std::string, std::string>> all;
  for (const std::string& line : trace) {
    std::smatch m;
    if (std::regex_match(line, m, frame)) {
      colour = m[5];
    } else if (std::regex_match(line, m, text)) {
      const int x = std::stoi(m[1]), y = std::stoi(m[2]);
      // Cell texts start at x = 28 and repeat every 40 pixels, and their rows run from y = 96 in
      // steps of 36. The month header is black on grey too, but it stands at y = 24 and is dropped
      // here.
      if (y >= 96 && (x - 28) % 40 == 0 && (y - 60) % 36 == 0) all.emplace_back(colour, m[3]);
    }
  }
  // Only the last display counts.
  if (all.size() >= 42) cells.assign(all.end() - 42, all.end());
  // With fewer than 42 cell texts the result is empty, which the caller's size check reports
  // before any cell is indexed.
  return cells;
}

// What one month must look like. Columns count from 0 for Sunday, rows from 1; firstColumn is the
// weekday of the 1st, length the days in the month, and the marked row and column locate the
// selected day.
struct MonthCase {
  std::string script;
  const char* caption;
  const char* header;
  int firstColumn;
  int length;
  int markedRow, markedColumn;
};

// Compares all 42 cells, including the empty ones before the 1st and after the last day, so a day
// left over from a month shown earlier would be caught.
TEST(DateDisplay, DrawsTheMonthGridWithTheSelectedDayBoxedRed) {
  const MonthCase cases[] = {
      {Command(shell::kCmdArchives), kTrendSelector, "        November  1983        ", 2, 30, 3, 5},
      // Index 123, the last weekly draw: 100 + 8 + 8 + 7.
      {Command(shell::kCmdArchives) + Command(shell::kCmdGoForwardFirst) + Command(shell::kCmdEightDrawsAhead) +
           Command(shell::kCmdEightDrawsAhead) + Command(shell::kCmdOneDrawAhead) + Command(shell::kCmdOneDrawAhead) +
           Command(shell::kCmdOneDrawAhead) + Command(shell::kCmdOneDrawAhead) + Command(shell::kCmdOneDrawAhead) +
           Command(shell::kCmdOneDrawAhead) + Command(shell::kCmdOneDrawAhead),
       kTrendSelector, "          March  1986          ", 6, 31, 5, 5},
      {Command(shell::kCmdFrequencyChart), kChartSelector, "        February  1997        ", 6, 28, 4, 2},
  };
  for (const MonthCase& c : cases) {
    std::vector<std::string> trace = TraceOf(c.script);
    EXPECT_GE(Lines(trace, std::string("TextOut 82 24 000000 c0c0c0 \"") + c.header + "\""), 1u) << c.header;
    auto cells = Cells(trace, c.caption);
    // Must stop the test when it fails, because the loops below index the cells without checking.
    ASSERT_EQ(cells.size(), 42u) << c.header;
    for (int r = 1; r <= 6; ++r) {
      for (int col = 0; col <= 6; ++col) {
        // Numbers the cells so that the 1st falls in firstColumn of row 1. For November 1983,
        // which starts on a Tuesday, row 1 column 2 gives 0 + 2 - 3 + 2 = 1, and the marked row 3
        // column 5 gives 14 + 5 - 3 + 2 = 18. March 1986 starts on a Saturday and needs the sixth
        // row for its days 30 and 31.
        const int day = 7 * (r - 1) + col - (c.firstColumn + 1) + 2;
        const bool inMonth = day >= 1 && day <= c.length;
        const auto& cell = cells[std::size_t(7 * (r - 1) + col)];
        EXPECT_EQ(cell.second, inMonth ? CalendarCellText(day) : "     ") << c.header << " r" << r << " c" << col;
        // True for a single cell of the grid; the other 41 must have a frame in the background
        // colour, which also shows that an earlier selection's red box is gone.
        const bool marked = r == c.markedRow && col == c.markedColumn;
        EXPECT_EQ(cell.first, marked ? "ff0000" : "c0c0c0") << c.header << " r" << r << " c" << col;
      }
    }
  }
}

TEST(DateDisplay, WritesTheSixNumbersOfTheSelectedDraw) {
  // Returns the draw numbers as "x:text", so both the position of each box and its contents are
  // compared. A calendar row is also written at y = 168, and only the blue text colour tells the
  // draw numbers from it.
  auto numbers = [](const std::vector<std::string>& trace, const std::string& caption) {
    std::vector<std::string> out;
    const std::regex text("\\[" + caption + "\\] TextOut (\\d+) 168 0000ff c0c0c0 \"(.*)\"");
    for (const std::string& line : trace) {
      std::smatch m;
      if (std::regex_match(line, m, text)) out.push_back(m[1].str() + ":" + m[2].str());
    }
    // Each navigation step writes six more numbers, so only the last six describe the final draw.
    if (out.size() > 6) out.erase(out.begin(), out.end() - 6);
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(numbers(TraceOf(Command(shell::kCmdArchives)), kTrendSelector),
            (V{"342: 11 ", "390: 14 ", "438: 21 ", "486: 25 ", "534: 28 ", "582: 33 "}));
  EXPECT_EQ(numbers(TraceOf(Command(shell::kCmdArchives) + Command(shell::kCmdOneDrawAhead)), kTrendSelector),
            (V{"342:  5 ", "390: 11 ", "438: 15 ", "486: 22 ", "534: 26 ", "582: 32 "}));
  EXPECT_EQ(numbers(TraceOf(Command(shell::kCmdFrequencyChart)), kChartSelector),
            (V{"342:  1 ", "390:  2 ", "438:  5 ", "486: 12 ", "534: 42 ", "582: 44 "}));
  // Both an unrecorded draw and the draw still to be entered are shown as six zeros, not as empty
  // boxes.
  const V zeros{"342:  0 ", "390:  0 ", "438:  0 ", "486:  0 ", "534:  0 ", "582:  0 "};
  // Index 482 is not recorded: 500 - 8 - 8 - 1 - 1 = 482, on both archive selectors.
  const std::string to482 = Command(shell::kCmdFirstEnteredDraw) + Command(shell::kCmdGoForwardFirst + 2) +
                            Command(shell::kCmdEightDrawsBack) + Command(shell::kCmdEightDrawsBack) +
                            Command(shell::kCmdOneDrawBack) + Command(shell::kCmdOneDrawBack);
  // Confirms that the walk really ends at 482 before its zeros are believed. It begins with
  // kCmdFirstEnteredDraw so that the same script works from the chart selector's opening draw,
  // 1259, and from the trend selector's, 0.
  EXPECT_EQ(CursorAfter(Command(shell::kCmdFrequencyChart) + to482), 482);
  EXPECT_EQ(numbers(TraceOf(Command(shell::kCmdFrequencyChart) + to482), kChartSelector), zeros);
  EXPECT_EQ(numbers(TraceOf(Command(shell::kCmdArchives) + to482), kTrendSelector), zeros);
  // The next draw, row 209 of the WorkingTable.
  std::vector<std::string> next = TraceOf(Command(shell::kCmdEnterData) + Command(shell::kCmdOneDrawAhead));
  EXPECT_EQ(numbers(next, kEntrySelector), zeros);
  EXPECT_GE(Lines(next, "TextOut 320 96 ffff00 c0c0c0 \"             Friday February 21, 1997             \""), 1u);
}

// Checks the painting order from the trace: the red frame comes before the texts and the weekday
// names before the large date. Each selector also has its own prompt, placed at its own x.
TEST(DateDisplay, PaintDrawsTheCalendarLinesBeforeTheDisplay) {
  std::vector<std::string> trace = TraceOf(Command(shell::kCmdFrequencyChart));
  const std::string p = std::string("[") + kChartSelector + "] ";
  // Finds the first trace line equal to the whole text, with the caption in front. A missing line
  // gives the trace's size, so a comparison fails when its left-hand line is absent, and comparing
  // with the size checks for presence alone.
  auto at = [&](const std::string& line) { return std::find(trace.begin(), trace.end(), p + line) - trace.begin(); };
  const auto first = at("LineTo 1 1 636 1 solid 3 ff0000");
  EXPECT_LT(first, long(trace.size()));
  EXPECT_LT(first, at("TextOut 330 60 00007f c0c0c0 \"Halvern Numbers Drawn on:\""));
  EXPECT_LT(at("TextOut 330 60 00007f c0c0c0 \"Halvern Numbers Drawn on:\""),
            at("TextOut 330 276 00007f c0c0c0 \"Select End-Date for the Chart using Calendar\""));
  EXPECT_LT(at("LineTo 20 14 20 301 solid 2 0000ff"), at("LineTo 300 14 300 301 solid 2 0000ff"));
  EXPECT_LT(at("LineTo 21 14 300 14 solid 2 0000ff"), at("LineTo 21 302 300 302 solid 2 0000ff"));
  EXPECT_LT(at("LineTo 60 50 60 300 solid 2 0000ff"), long(trace.size()));
  EXPECT_LT(at("LineTo 336 158 371 158 solid 3 ff00ff"), long(trace.size()));
  EXPECT_LT(at("TextOut 267 60 ffff00 c0c0c0 \"Sat\""),
            at("TextOut 320 96 ffff00 c0c0c0 \"             Tuesday February 18, 1997             \""));
  // Sunday at x = 27 and Saturday at x = 267 are the two ends of seven columns 40 pixels apart,
  // one pixel left of the cell texts.
  EXPECT_GE(Lines(trace, "TextOut 27 60 ffff00 c0c0c0 \"Sun\""), 1u);
  EXPECT_GE(Lines(TraceOf(Command(shell::kCmdEnterData)),
                  "TextOut 350 276 00007f c0c0c0 \"Please use Calendar to Select the Date\""),
            1u);
  EXPECT_GE(Lines(TraceOf(Command(shell::kCmdArchives)),
                  "TextOut 324 276 00007f c0c0c0 \"Select Start-Date for the Graph using Calendar\""),
            1u);
}

// The large date is padded with blanks that reach past the right panel; they must leave the panel's
// magenta border and the red frame standing. Client (630..636, 96..111) is desktop x + 1, y + 39.
TEST(DateDisplay, TheLargeDateLeavesTheRightPanelBorderStanding) {
  // This needs real pixels: the trace records the text call, but not which border pixels its
  // background covers.
  const std::string shot = testing_support::MakeTempDir() + "/select.png";
  ASSERT_EQ(testing_support::RunHalvern(Command(shell::kCmdFrequencyChart) + "screenshot " + shot + "\n").exitCode, 0);
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  // The width read here is used to index the pixels, so the test cannot go on if reading fails.
  ASSERT_TRUE(testing_support::ReadPngPixels(shot, w, h, pixels));
  // Converts client coordinates to a place in the row-by-row picture and masks off the top byte,
  // leaving the 24 bits of colour to compare.
  auto at = [&](int x, int y) { return pixels[std::size_t(y + 39) * std::size_t(w) + std::size_t(x + 1)] & 0xffffff; };
  // Covers the 16 pixel rows of the large date, since padding that overran the border would erase
  // it at just these heights.
  for (int y = 96; y < 112; ++y) {
    EXPECT_EQ(at(632, y), 0xff00ffu) << "panel border at y " << y;
    EXPECT_EQ(at(636, y), 0xff0000u) << "frame at y " << y;
  }
}

// Compares the whole picture right after opening, without any navigation. An empty result is what
// counts as a match in the golden tests here.
TEST(DateSelectionGolden, ChartSelectorAtTheNewestDraw) {
  EXPECT_EQ(
      testing_support::GoldenOfScript("command " + std::to_string(shell::kCmdFrequencyChart), "chart_date_select"), "");
}

// One step ahead of the opening row 208 selects row 209, so the picture shows a date whose draw
// has no numbers yet.
TEST(DateSelectionGolden, EntrySelectorAtTheNextDraw) {
  EXPECT_EQ(
      testing_support::GoldenOfScript(
          Command(shell::kCmdEnterData) + "command " + std::to_string(shell::kCmdOneDrawAhead), "entry_date_select"),
      "");
}

// The steps add up to 100 + 8 + 8 + 7 = index 123. This month fills all six rows of the calendar,
// which the other two pictures do not show.
TEST(DateSelectionGolden, TrendSelectorInMarch1986) {
  EXPECT_EQ(
      testing_support::GoldenOfScript(Command(shell::kCmdArchives) + Command(shell::kCmdGoForwardFirst) +
                                          Command(shell::kCmdEightDrawsAhead) + Command(shell::kCmdEightDrawsAhead) +
                                          Command(shell::kCmdOneDrawAhead) + Command(shell::kCmdOneDrawAhead) +
                                          Command(shell::kCmdOneDrawAhead) + Command(shell::kCmdOneDrawAhead) +
                                          Command(shell::kCmdOneDrawAhead) + Command(shell::kCmdOneDrawAhead) +
                                          "command " + std::to_string(shell::kCmdOneDrawAhead),
                                      "trend_date_select"),
      "");
}

}  // namespace
}  // namespace archive
