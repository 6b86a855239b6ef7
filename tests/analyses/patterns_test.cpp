/*
 * Checks the Patterns screen, which marks the numbers of 208 draws and lets a click choose the
 * number shown in yellow. The picking functions are tested directly; the rest runs the headless
 * program through RunSteps, which keeps a separate trace and state report for each step.
 * HighlightCalls lists what a newly picked number redraws, and PaintCalls puts the fixed parts of
 * a full paint in front of it. The tests can therefore tell a full repaint from a highlight and
 * from no drawing at all.
 */
#include "analyses/patterns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "data/draw_history.h"
#include "shell/ids.h"
#include "support/golden.h"
#include "support/test_support.h"

using testing_support::Command;
using testing_support::Menu;

namespace {

using testing_support::MakeTempDir;
using testing_support::ReadLines;
using testing_support::RunHalvern;

TEST(PatternsPicking, BandOfEachNumber) {
  struct Case {
    int y;
    int number;  // 0: the click is ignored
  };
  // The picking area runs from y = 38 to 345, which is 44 bands of seven pixels. The number is (y
  // - 31) / 7 rounded down: 44 gives 1, 45 gives 2 and 150 gives 17.
  const Case cases[] = {{37, 0},   {38, 1},   {44, 1},   {45, 2},  {51, 2}, {52, 3}, {150, 17},
                        {338, 43}, {339, 44}, {345, 44}, {346, 0}, {-1, 0}, {0, 0},  {400, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(analyses::IsPatternsPick(c.y), c.number != 0);
    // The picked number is asked for only when the click is accepted; no result is expected of it
    // outside the area.
    if (c.number != 0) {
      EXPECT_EQ(analyses::PatternsPickedNumber(c.y), c.number);
    }
  }
  // Each band of seven starts one pixel below the top of its number's marks.
  for (int n = 2; n <= 44; ++n) {
    EXPECT_EQ(analyses::PatternsPickedNumber(7 * n + 31), n);
    EXPECT_EQ(analyses::PatternsPickedNumber(7 * n + 37), n);
    EXPECT_EQ(analyses::PatternsMarkTop(n) + 1, 7 * n + 31);
  }
}

// ---- The screen, through the headless program ----

const std::string kLabel = "[Patterns] ";
// Colors are six hexadecimal digits, as the trace lines write them. Grey is the background in each
// expected text and mark.
const std::string kGrey = "c0c0c0", kYellow = "ffff00", kPurple = "7f007f";

std::string Text(int x, int y, const std::string& fg, const std::string& text) {
  return kLabel + "TextOut " + std::to_string(x) + " " + std::to_string(y) + " " + fg + " " + kGrey + " \"" + text +
         "\"";
}
std::string Line(int x0, int y0, int x1, int y1, int width, const std::string& color) {
  return kLabel + "LineTo " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
         std::to_string(y1) + " solid " + std::to_string(width) + " " + color;
}
std::string Mark(int r, int m, const std::string& color) {
  // Each draw r has a column 3 pixels from the next, and each number m a row 7 pixels from the
  // next. A mark is 6 high, which leaves one pixel between neighbours: number 17 covers 149 to
  // 155.
  int x = 3 * r + 5, y = 7 * m + 30;
  return kLabel + "Rectangle " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 1) + " " +
         std::to_string(y + 6) + " solid 1 " + color + " " + kGrey;
}

std::vector<std::string> HighlightCalls(int indicated) {
  char number[8];
  // The number is padded to two places and followed by a blank, so 2 is written as " 2 ".
  std::snprintf(number, sizeof number, "%2d ", indicated);
  std::vector<std::string> calls{Text(604, 5, kYellow, number)};
  const data::DrawHistory& h = data::BuiltinHistory();
  // A highlight draws all 208 * 6 = 1248 marks again, not only those that change color. The order
  // is by draw, then by place within the draw, and the comparisons depend on it.
  for (int r = 1; r <= 208; ++r)
    for (int j = 1; j <= 6; ++j) {
      int m = h.WorkingTable(r, j);
      calls.push_back(Mark(r, m, m == indicated ? kYellow : kPurple));
    }
  return calls;
}

std::vector<std::string> PaintCalls(int indicated) {
  const std::string violet = "7f00ff", darkRed = "7f0000", darkBlue = "00007f", blue = "0000ff";
  // The frame is expected as four separate lines, so a highlight, which has only text and
  // rectangles, contains no LineTo at all.
  std::vector<std::string> calls{Line(1, 1, 636, 1, 3, violet), Line(636, 1, 636, 438, 3, violet),
                                 Line(636, 438, 1, 438, 3, violet), Line(1, 438, 1, 1, 3, violet)};
  for (int r = 1; r <= 208; ++r) calls.push_back(Line(3 * r + 5, 357, 3 * r + 5, 363, 1, darkRed));
  calls.push_back(Text(7, 370, darkBlue, "<-Two Years Back"));
  calls.push_back(Text(569, 370, darkBlue, "Present->"));
  calls.push_back(Text(270, 370, blue, "Two Year Draws"));
  calls.push_back(Text(480, 5, darkRed, "Indicated Number:"));
  for (auto& c : HighlightCalls(indicated)) calls.push_back(c);
  return calls;
}

// A left click at client (x, y).
std::string Click(int x, int y) { return "click " + std::to_string(x + 1) + " " + std::to_string(y + 39); }

// Runs the steps in one headless program, each with its own trace; returns each step's calls on the
// Patterns screen and the TestedNumber after each step.
struct Steps {
  // Indexed by step, with only the calls whose trace line carries the Patterns caption.
  std::vector<std::vector<std::string>> calls;
  // Indexed by step, read after the step has finished.
  std::vector<int> tested;
};
Steps RunSteps(const std::vector<std::string>& steps) {
  std::string dir = MakeTempDir();
  std::string script;
  for (std::size_t i = 0; i < steps.size(); ++i)
    script += "trace " + dir + "/t" + std::to_string(i) + "\n" + steps[i] + "\ntrace off\nstate\n";
  auto r = RunHalvern(script);
  // EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
  // that returns Steps.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Steps result;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    std::vector<std::string> mine;
    for (auto& l : ReadLines(dir + "/t" + std::to_string(i)))
      if (l.rfind(kLabel, 0) == 0) mine.push_back(l);
    result.calls.push_back(mine);
  }
  std::regex tested("TestedNumber=(-?[0-9]+)");
  // The matches are taken from the output of the whole run; they line up with the steps because
  // each step ends in exactly one "state" command.
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), tested); it != std::sregex_iterator(); ++it)
    result.tested.push_back(std::stoi((*it)[1]));
  EXPECT_EQ(result.tested.size(), steps.size()) << r.out;
  // A missing report has already failed the check above; the resize only keeps indexing by step
  // within bounds for the callers.
  result.tested.resize(steps.size());
  return result;
}

TEST(PatternsScreen, PaintDrawsTheFixedPartsThenTheHighlight) {
  auto run = RunSteps({"command " + std::to_string(shell::kCmdPatterns)});
  EXPECT_EQ(run.calls[0], PaintCalls(1));
}

TEST(PatternsScreen, ClicksPickTheRowAnywhereAcross) {
  // The x values reach from 0 to 637 to show that only y decides. The y values 37 and 346 lie just
  // outside the area, and after them the reported number stays what it was.
  auto run = RunSteps({"command " + std::to_string(shell::kCmdPatterns), Click(300, 37), Click(300, 45), Click(0, 38),
                       Click(637, 345), Click(5, 44), Click(300, 346), Click(620, 150)});
  EXPECT_EQ(run.tested, (std::vector<int>{1, 1, 2, 1, 44, 1, 1, 17}));
  // Ignored clicks draw nothing; a picked number redraws only the highlight, at once.
  EXPECT_THAT(run.calls[1], testing::IsEmpty());
  EXPECT_THAT(run.calls[6], testing::IsEmpty());
  EXPECT_EQ(run.calls[2], HighlightCalls(2));
  EXPECT_EQ(run.calls[3], HighlightCalls(1));
  EXPECT_EQ(run.calls[4], HighlightCalls(44));
  EXPECT_EQ(run.calls[7], HighlightCalls(17));
}

TEST(PatternsScreen, NewNumberTurnsYellowAndTheOldOneBackToPurple) {
  auto run = RunSteps({"command " + std::to_string(shell::kCmdPatterns), Click(300, 45)});
  const data::DrawHistory& h = data::BuiltinHistory();
  int yellow = 0, purple = 0, ones = 0, twos = 0;
  for (int r = 1; r <= 208; ++r)
    for (int j = 1; j <= 6; ++j) {
      int m = h.WorkingTable(r, j);
      if (m == 1) {
        ++ones;
        // The comparison adds 0 or 1 for each draw, so the sum is the number of draws whose mark
        // was found in the new color, however often a mark was drawn.
        purple += std::count(run.calls[1].begin(), run.calls[1].end(), Mark(r, 1, kPurple)) > 0;
      }
      if (m == 2) {
        ++twos;
        yellow += std::count(run.calls[1].begin(), run.calls[1].end(), Mark(r, 2, kYellow)) > 0;
      }
    }
  // Without these two checks the equalities below would also hold for a history in which neither
  // number occurs.
  ASSERT_GT(ones, 0);
  ASSERT_GT(twos, 0);
  EXPECT_EQ(purple, ones);
  EXPECT_EQ(yellow, twos);
  // Lines belong to the frame and the draw ticks, so their absence shows that the fixed parts were
  // not painted again.
  for (const auto& call : run.calls[1]) EXPECT_THAT(call, testing::Not(testing::HasSubstr("LineTo")));
}

TEST(PatternsScreen, IgnoredClickStaysIgnoredAtTheNextRepaint) {
  // The help dialog covers the screen; when it closes the screen repaints with the number it had.
  auto run = RunSteps({"command " + std::to_string(shell::kCmdPatterns), Click(300, 45), Click(300, 346),
                       Menu(shell::kCmdHelpPatterns) + "key Return"});
  // The ignored click at 346 must change neither the reported number nor the one the later repaint
  // shows.
  EXPECT_EQ(run.tested, (std::vector<int>{1, 2, 2, 2}));
  EXPECT_THAT(run.calls[3], testing::Contains(Text(604, 5, kYellow, " 2 ")));
  EXPECT_THAT(run.calls[3], testing::Not(testing::Contains(testing::HasSubstr("\"44 \""))));
}

TEST(PatternsScreen, UnrecordedDrawHasNoMarks) {
  // 260 draws, the newest 208 of them shown; draw 250 (row 199) is not recorded.
  std::vector<data::DrawRecord> draws(260, data::DrawRecord{1, 2, 3, 4, 5, 6});
  // The index counts from 0. The oldest draw shown is 260 - 208 = 52 in row 1, which puts 250 in
  // row 199, at x = 3 * 199 + 5 = 602.
  draws[250] = data::DrawRecord{};
  std::string error;
  auto history = data::DrawHistory::FromDraws(draws, &error);
  ASSERT_TRUE(history) << error;
  std::string dir = MakeTempDir();
  const auto& image = history->Image();
  testing_support::WriteFile(dir + "/history.dat", std::string(image.begin(), image.end()));

  // The trace starts after the screen has opened, so the file holds only the redraw caused by the
  // click. Tracing the opening as well would count the marks twice.
  auto r = RunHalvern(Command(shell::kCmdPatterns) + "trace " + dir + "/t\n" + Click(300, 45) + "\n",
                      {"--data", dir + "/history.dat"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int marks = 0;
  for (const auto& l : ReadLines(dir + "/t")) {
    if (l.find("Rectangle") == std::string::npos) continue;
    ++marks;
    EXPECT_THAT(l, testing::Not(testing::HasSubstr("Rectangle 602 ")));  // the column of row 199
  }
  // All 208 rows but one have six marks, which makes 1242.
  EXPECT_EQ(marks, 207 * 6);
}

TEST(PatternsScreen, GoldenIndicatedSeventeen) {
  // A click at y = 150 picks number 17, since (150 - 31) / 7 = 17.
  EXPECT_EQ(testing_support::GoldenOfScript(Command(shell::kCmdPatterns) + Click(300, 150), "patterns"), "");
}

}  // namespace
