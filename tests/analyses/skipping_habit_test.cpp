/*
 * Checks what the skipping habit table draws and what stays on the screen afterwards. Small
 * builders format the expected trace lines; RoutineCalls joins them into one redraw of the table,
 * and PaintCalls puts the frame and grid before that. RunSteps plays commands in a single run of
 * the program, so the chosen number and period carry over from step to step, and returns the calls
 * of each step for comparison. The screenshot test looks at pixels instead, since a correct list
 * of calls doesn't prove that old values are gone.
 */
#include "analyses/skipping_habit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/draw_history.h"
#include "shell/ids.h"
#include "support/golden.h"
#include "support/test_support.h"

using testing_support::Command;

namespace {

using analysis::CountSkips;
using analysis::SkipTable;
using testing_support::MakeTempDir;
using testing_support::ReadLines;
using testing_support::ReadShot;
using testing_support::RunHalvern;

const std::string kLabel = "[Skipping Habit Table] ";

std::string Hex(int r, int g, int b) {
  // Six digits and the terminating null fit, as long as each component stays within 0 to 255.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x", r, g, b);
  return buf;
}
const std::string kBlackHex = Hex(0, 0, 0), kRedHex = Hex(255, 0, 0), kBlueHex = Hex(0, 0, 255),
                  kDarkBlueHex = Hex(0, 0, 127), kYellowHex = Hex(255, 255, 0), kPurpleHex = Hex(127, 0, 127),
                  kGreyHex = Hex(192, 192, 192);

std::string Line(int x0, int y0, int x1, int y1, int width, const std::string& color) {
  return kLabel + "LineTo " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
         std::to_string(y1) + " solid " + std::to_string(width) + " " + color;
}
std::string Text(int x, int y, const std::string& fg, const std::string& text) {
  // The text has a grey background, so blanks in it paint over what was there before.
  return kLabel + "TextOut " + std::to_string(x) + " " + std::to_string(y) + " " + fg + " " + kGreyHex + " \"" + text +
         "\"";
}
std::string Box(int l, int t, int r, int b) {
  // Pen and brush are both grey: the box is invisible on the background and serves to erase.
  return kLabel + "Rectangle " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " " +
         std::to_string(b) + " solid 1 " + kGreyHex + " " + kGreyHex;
}
std::string Padded(int value, int width) {
  std::string s = std::to_string(value);
  // Aligns to the right, so 7 in width 3 gives two blanks and the digit. The max keeps a value
  // wider than the field from turning into a huge unsigned length; such a value is returned whole.
  return std::string(std::size_t(std::max(0, width - int(s.size()))), ' ') + s;
}

std::string PeriodLabel(int period) {
  // The blanks are part of the expected text and count in the comparison. Those at the end cover
  // the remains of a longer label drawn earlier.
  auto blanks = [](int n) { return std::string(std::size_t(n), ' '); };
  switch (period) {
    case 1:
      return blanks(2) + "Past 2 Years - 208 Draws" + blanks(12);
    case 2:
      return blanks(5) + "Past Year - 104 Draws" + blanks(14);
    case 3:
      return blanks(2) + "Past 6 Months - 52 Draws" + blanks(12);
    case 4:
      return blanks(2) + "Past 3 Months - 26 Draws" + blanks(12);
    case 5:
      return blanks(2) + "Past 6 Weeks - 12 Draws" + blanks(13);
    default:
      return blanks(2) + "Draws since November 18, 1983";
  }
}

// What the table routine draws for number and period with the built-in history.
std::vector<std::string> RoutineCalls(int number, int period) {
  // The counts come from the same function the program's analysis offers, so these tests check the
  // drawing and not the counting.
  SkipTable counts = CountSkips(data::BuiltinHistory(), number, period);
  std::vector<std::string> calls{Text(610, 7, kYellowHex, Padded(number, 2) + "  ")};
  for (int r = 0; r <= 9; ++r)
    for (int c = 0; c <= 9; ++c) {
      // Each cell is erased before its value is drawn, even if no value follows. For row 1, column
      // 2 the box runs from (227, 103) to (252, 113) and the text starts at (227, 100).
      calls.push_back(Box(40 * c + 147, 30 * r + 73, 40 * c + 172, 30 * r + 83));
      // The row gives the tens of the skip length and the column the units, so row 1, column 2
      // shows the count for 12.
      int v = counts[std::size_t(10 * r + c)];
      if (v > 0) calls.push_back(Text(40 * c + 147, 30 * r + 70, kPurpleHex, Padded(v, 3)));
    }
  // Ten blanks clear the place of the draw count, which a preceding period 6 may have left there.
  calls.push_back(Text(200, 7, kBlueHex, std::string(10, ' ')));
  calls.push_back(Text(240, 7, kBlueHex, PeriodLabel(period)));
  // Drawn after the label although it stands to its left, so it is the last call of a redraw for
  // period 6.
  if (period == 6) calls.push_back(Text(200, 7, kYellowHex, "1260"));
  return calls;
}

std::vector<std::string> PaintCalls(int number, int period) {
  std::vector<std::string> calls{Line(1, 1, 636, 1, 3, kRedHex), Line(636, 1, 636, 438, 3, kRedHex),
                                 Line(636, 438, 1, 438, 3, kRedHex), Line(1, 438, 1, 1, 3, kRedHex)};
  for (int k = 0; k <= 9; ++k) {
    calls.push_back(Text(40 * k + 156, 40, kBlackHex, std::to_string(k)));
    // Column 0 needs its digit, but row 0 has no label, and the edges at this position are among
    // the thick red lines below.
    if (k == 0) continue;
    calls.push_back(Text(111, 30 * k + 70, kBlackHex, std::to_string(10 * k)));
    calls.push_back(Line(102, 30 * k + 63, 536, 30 * k + 63, 2, kBlueHex));
    calls.push_back(Line(40 * k + 139, 36, 40 * k + 139, 360, 2, kBlueHex));
  }
  // Drawn after the blue grid, so the red lines lie on top where they cross it.
  for (auto [x0, y0, x1, y1] : std::vector<std::array<int, 4>>{{98, 32, 539, 32},
                                                               {98, 62, 539, 62},
                                                               {98, 363, 539, 363},
                                                               {98, 35, 98, 363},
                                                               {138, 35, 138, 363},
                                                               {539, 35, 539, 363}})
    calls.push_back(Line(x0, y0, x1, y1, 5, kRedHex));
  calls.push_back(Text(500, 7, kDarkBlueHex, "Tested Number:"));
  for (auto& c : RoutineCalls(number, period)) calls.push_back(c);
  return calls;
}

// Runs the steps in one headless program, each with its own trace, and returns each step's calls on the
// Skipping Habit Table, with the output of the run.
struct Steps {
  std::vector<std::vector<std::string>> calls;
  std::string out;
};
Steps RunSteps(const std::vector<std::string>& steps, const std::string& extraEnd = "") {
  std::string dir = MakeTempDir();
  std::string script;
  // Each step writes to a trace file of its own, which is how the calls can later be told apart by
  // step. A step may hold several commands; the last one needs no newline, since it is added here.
  for (std::size_t i = 0; i < steps.size(); ++i)
    script += "trace " + dir + "/t" + std::to_string(i) + "\n" + steps[i] + "\ntrace off\n";
  // Runs after the last trace is closed, so it adds nothing to the calls of a step.
  script += extraEnd;
  auto r = RunHalvern(script);
  // An ASSERT can't be used here, because it returns without a value and this function returns
  // Steps.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Steps result{{}, r.out};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    std::vector<std::string> mine;
    // Keeps only lines that begin with the label; rfind with position 0 tests the start and
    // nothing else.
    for (auto& l : ReadLines(dir + "/t" + std::to_string(i)))
      if (l.rfind(kLabel, 0) == 0) mine.push_back(l);
    result.calls.push_back(mine);
  }
  return result;
}

// Client pixel (x, y) of a 640-wide desktop screenshot.
std::uint32_t ClientPixel(const std::vector<std::uint32_t>& shot, int x, int y) {
  // The client area starts 1 pixel right and 39 down in the shot, so (0, 0) is element 39 * 640 +
  // 1 = 24961. There is no range check: the caller must stay inside the picture.
  return shot[std::size_t(y + 39) * 640 + std::size_t(x + 1)];
}

TEST(SkippingHabitTable, PaintDrawsTheGridThenTheTable) {
  auto run = RunSteps({"command " + std::to_string(shell::kCmdSkippingHabit)});
  EXPECT_EQ(run.calls[0], PaintCalls(1, 1));
}

TEST(SkippingHabitTable, NumberAndPeriodCommandsRedrawOnlyTheTable) {
  // Number UP and DN, then number 17, then the period of 52 draws.
  auto run = RunSteps(
      {"command " + std::to_string(shell::kCmdSkippingHabit), "command " + std::to_string(shell::kCmdNumberBase + 17),
       "command " + std::to_string(shell::kCmdNumberUp),
       Command(shell::kCmdNumberDown) + "command " + std::to_string(shell::kCmdNumberDown),
       "command " + std::to_string(shell::kCmdPeriodFirst + 2), "command " + std::to_string(shell::kCmdPeriodLast),
       "command " + std::to_string(shell::kCmdPeriodFirst + 3)},
      "state\n");
  // Stops the test before the indexing below if a step is lacking.
  ASSERT_EQ(run.calls.size(), 7u);
  // Equality with RoutineCalls alone, without the lines of PaintCalls, shows that the grid wasn't
  // drawn again. The period is still 1 from the opening.
  EXPECT_EQ(run.calls[1], RoutineCalls(17, 1));
  EXPECT_EQ(run.calls[2], RoutineCalls(18, 1));
  // The fourth step sends two DN commands within one trace, so the redraws for 17 and 16 are
  // expected back to back.
  auto twice = RoutineCalls(17, 1);
  auto sixteen = RoutineCalls(16, 1);
  twice.insert(twice.end(), sixteen.begin(), sixteen.end());
  EXPECT_EQ(run.calls[3], twice);
  // Period p is selected by kCmdPeriodFirst + p - 1, so + 2 gives period 3.
  EXPECT_EQ(run.calls[4], RoutineCalls(16, 3));
  // Period 6 adds the yellow draw count ahead of its label; the next period blanks it first.
  EXPECT_EQ(run.calls[5], RoutineCalls(16, 6));
  EXPECT_EQ(run.calls[5].back(), Text(200, 7, kYellowHex, "1260"));
  EXPECT_EQ(run.calls[6], RoutineCalls(16, 4));
  // The state must agree with what was drawn last, after all seven steps.
  EXPECT_THAT(run.out, testing::HasSubstr("ViewState=9 TestedNumber=16 TimePeriod=4"));
}

TEST(SkippingHabitTable, CellsThatFallToZeroAreBlankedOnScreen) {
  // Find a cell that has a value for 1 over the past 2 years and none over the past 6 weeks.
  SkipTable before = CountSkips(data::BuiltinHistory(), 1, 1), after = CountSkips(data::BuiltinHistory(), 1, 5);
  std::vector<int> vanishing;
  for (int s = 0; s < 100; ++s)
    if (before[std::size_t(s)] > 0 && after[std::size_t(s)] == 0) vanishing.push_back(s);
  // With no such cell the loop below would pass without checking anything.
  ASSERT_FALSE(vanishing.empty());

  std::string dir = MakeTempDir();
  // After the first shot the periods go 5, 1, 6, 5: the cells are emptied, filled again and
  // emptied once more, and period 6 leaves its draw count for the last redraw to erase.
  auto r = RunHalvern(Command(shell::kCmdSkippingHabit) + "screenshot " + dir + "/before.png\n" +
                      Command(shell::kCmdPeriodFirst + 4) + Command(shell::kCmdPeriodFirst) +
                      Command(shell::kCmdPeriodLast) + Command(shell::kCmdPeriodFirst + 4) + "screenshot " + dir +
                      "/after.png\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto shotBefore = ReadShot(dir + "/before.png"), shotAfter = ReadShot(dir + "/after.png");
  ASSERT_FALSE(shotBefore.empty());
  ASSERT_FALSE(shotAfter.empty());
  // Counts the pixels that differ from the background grey; right and bottom are exclusive.
  auto inkIn = [&](const std::vector<std::uint32_t>& shot, int left, int top, int right, int bottom) {
    int ink = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) ink += ClientPixel(shot, x, y) != 0xc0c0c0;
    return ink;
  };
  for (int s : vanishing) {
    SCOPED_TRACE(s);
    int r0 = s / 10, c0 = s % 10;
    // The value's text cell, between the grid lines around it.
    int left = 40 * c0 + 142, right = 40 * c0 + 176, top = 30 * r0 + 66, bottom = 30 * r0 + 90;
    // Proves that the area really covers the drawn value; otherwise the zero expected next would
    // mean little.
    EXPECT_GT(inkIn(shotBefore, left, top, right, bottom), 0);
    EXPECT_EQ(inkIn(shotAfter, left, top, right, bottom), 0);
  }
  // Period 6 wrote the yellow draw count at (200, 7); period 5 erased it.
  int yellow = 0;
  for (int y = 7; y < 23; ++y)
    for (int x = 200; x < 240; ++x) yellow += ClientPixel(shotAfter, x, y) == 0xffff00;
  EXPECT_EQ(yellow, 0);
}

TEST(SkippingHabitTable, GoldenPeriodSixNumberSeventeen) {
  // Period 6 with a two-digit number covers the yellow draw count and the longest span of draws in
  // the compared picture.
  EXPECT_EQ(testing_support::GoldenOfScript(Command(shell::kCmdSkippingHabit) + Command(shell::kCmdNumberBase + 17) +
                                                "command " + std::to_string(shell::kCmdPeriodLast),
                                            "skipping_habit"),
            "");
}

}  // namespace
