// The Trend Graph: its span texts, end date and the accumulated trend line.
#include "archive/trend_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive/screen_script.h"
#include "data/draw_calendar.h"
#include "data/draw_history.h"
#include "shell/ids.h"
#include "support/golden.h"
#include "support/test_support.h"

using testing_support::Command;

namespace archive {
namespace {

using screen_script::Lines;
using testing_support::TraceOf;

// Checks the graph that follows one number over at most 600 draws, from the plain functions up to
// the drawn screen. TrendPoints turns a start draw and a number into one point per draw, and the
// screen tests look for those points again as red segments in the trace of a scripted run. The
// line starts from y 220, falls one pixel for a miss and rises about 6.33 pixels for a hit.
// GraphTrace opens the graph and RedLine picks the segments out of its trace.
TEST(SpanText, NamesTheDrawsToTheNewest) {
  EXPECT_EQ(SpanText(1260), "600  Draws");
  // The argument counts the draws from the start to the newest one; anything above 600 is cut to
  // 600.
  EXPECT_EQ(SpanText(601), "600  Draws");
  EXPECT_EQ(SpanText(600), "600  Draws");
  EXPECT_EQ(SpanText(2), "2  Draws");
  // The singular has one space, the plural two, and the screen tests search for these exact texts.
  EXPECT_EQ(SpanText(1), "1 Draw");
}

TEST(TrendPoints, NumberOneFromTheFirstDraw) {
  const auto points = TrendPoints(data::BuiltinHistory(), 0, 1);
  ASSERT_EQ(points.size(), 600u);
  EXPECT_EQ(points.front().x, 8);
  // Points are one pixel apart, so the 600th is at x 8 + 599 = 607. With 96 hits and 504 misses, y
  // is 220 + 504 - 96 x 6.33, or 116.
  EXPECT_EQ(points.back(), (platform::Point{607, 116}));
  // Starting from 220 lets the first draw be judged like the rest. Since y grows downwards, a
  // smaller y than before means the number was drawn.
  int rises = 0, previousY = 220;
  for (const auto& p : points) rises += p.y < previousY, previousY = p.y;
  EXPECT_EQ(rises, 96);
  auto byY = [](const platform::Point& a, const platform::Point& b) { return a.y < b.y; };
  EXPECT_EQ(std::min_element(points.begin(), points.end(), byY)->y, 94);
  EXPECT_EQ(std::max_element(points.begin(), points.end(), byY)->y, 227);
}

TEST(TrendPoints, AbsentNumbersFallOnePixelADraw) {
  // 41 is not drawn before draw 489; the zero record 482 lowers the line like any other miss.
  const auto points = TrendPoints(data::BuiltinHistory(), 0, 41);
  // At k = 488 this expects y 709, far below the lowest grid line at 382, so the points are not
  // clamped to the graph.
  for (int k = 0; k < 489; ++k) EXPECT_EQ(points[std::size_t(k)].y, 221 + k) << k;
  const auto last = TrendPoints(data::BuiltinHistory(), 1259, 1);
  ASSERT_EQ(last.size(), 1u);
  // A single hit gives 220 - 6.33 = 213.67, which is cut to 213.
  EXPECT_EQ(last[0], (platform::Point{8, 213}));
  // 660 is the last start that still has 600 draws ahead of it, 1260 - 660; later starts give
  // shorter lines.
  EXPECT_EQ(TrendPoints(data::BuiltinHistory(), 660, 1).size(), 600u);
  EXPECT_EQ(TrendPoints(data::BuiltinHistory(), 1258, 7).size(), 2u);
}

const std::string kCaption = "[Trend Graph] ";

// The Trend Graph for the start draw the navigation reaches, tested number 1.
std::vector<std::string> GraphTrace(const std::string& navigation, const std::string& after = "") {
  // The order matters: the navigation sets the start draw before the graph opens, while after acts
  // on the open graph. Both end up in one trace.
  return TraceOf(Command(shell::kCmdArchives) + navigation + Command(shell::kCmdOpenSecondLevel) + after);
}

std::vector<std::string> RedLine(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  // Only the trend line uses the red pen of width 4; the base line and the grid have width 1. The
  // 7 skips "LineTo ", so an entry begins with its coordinates.
  for (const std::string& line : trace)
    if (line.rfind(kCaption + "LineTo ", 0) == 0 && line.find(" solid 4 ff0000") != std::string::npos)
      out.push_back(line.substr(kCaption.size() + 7));
  return out;
}

TEST(TrendGraphScreen, FromTheFirstDraw) {
  const auto trace = GraphTrace("");
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 10 5 7f007f c0c0c0 \"600  Draws\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 140 5 7f007f c0c0c0 \"Friday November 18, 1983\""), 1u);
  // This is the date of draw 599, the last one plotted. It has two spaces after the weekday,
  // unlike the start date above.
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 140 20 7f007f c0c0c0 \"Tuesday  October 23, 1990\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 610 5 0000ff c0c0c0 \" 1\""), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "LineTo 10 220 610 220 solid 1 0000ff"), 1u);
  EXPECT_EQ(Lines(trace, kCaption + "TextOut 624 212 0000ff c0c0c0 \"0\""), 1u);
  for (int k = 1; k <= 9; ++k) {
    // Grid lines lie 18 pixels apart, so k = 9 reaches y 382 and y 58. Their labels sit 8 pixels
    // higher, hence the 212 in place of 220.
    const std::string down = std::to_string(220 + 18 * k), up = std::to_string(220 - 18 * k);
    EXPECT_EQ(Lines(trace, kCaption + "LineTo 8 " + down + " 610 " + down + " dot 1 ffff00"), 1u) << k;
    EXPECT_EQ(Lines(trace, kCaption + "LineTo 8 " + up + " 610 " + up + " dot 1 ffff00"), 1u) << k;
    EXPECT_EQ(Lines(trace, kCaption + "TextOut 613 " + std::to_string(212 - 18 * k) + " 0000ff c0c0c0 \"+ " +
                               std::to_string(k) + "\""),
              1u);
    EXPECT_EQ(Lines(trace, kCaption + "TextOut 616 " + std::to_string(212 + 18 * k) + " 0000ff c0c0c0 \"- " +
                               std::to_string(k) + "\""),
              1u);
  }
  const auto line = RedLine(trace);
  ASSERT_EQ(line.size(), 600u);
  // The first segment leaves from (7, 220), a pixel before the first point. That is why 600 points
  // give 600 segments and not 599.
  EXPECT_EQ(line.front().rfind("7 220 8 ", 0), 0u);
  EXPECT_NE(line.back().find(" 607 116 solid"), std::string::npos);
}

TEST(TrendGraphScreen, SpansThatReachTheNewestDraw) {
  struct Case {
    std::string navigation;
    const char* span;
    int start;
    std::size_t segments;
  };
  const Case cases[] = {
      // 1000 - 200 - 100 - 8 - 8 - 8 - 8 - 8 = 660
      {Command(shell::kCmdGoForwardLast) + Command(shell::kCmdGoBackFirst + 1) + Command(shell::kCmdGoBackFirst) +
           Command(shell::kCmdEightDrawsBack) + Command(shell::kCmdEightDrawsBack) +
           Command(shell::kCmdEightDrawsBack) + Command(shell::kCmdEightDrawsBack) + Command(shell::kCmdEightDrawsBack),
       "600  Draws", 660, 600},
      {Command(shell::kCmdLastEnteredDraw) + Command(shell::kCmdOneDrawBack), "2  Draws", 1258, 2},
      {Command(shell::kCmdLastEnteredDraw), "1 Draw", 1259, 1},
  };
  for (const Case& c : cases) {
    const auto trace = GraphTrace(c.navigation);
    EXPECT_EQ(Lines(trace, kCaption + "TextOut 10 5 7f007f c0c0c0 \"" + c.span + "\""), 1u) << c.span;
    // The end date is the same in all three cases, because each span runs up to draw 1259.
    EXPECT_EQ(Lines(trace, kCaption + "TextOut 140 20 7f007f c0c0c0 \"Tuesday  February 18, 1997\""), 1u) << c.span;
    EXPECT_EQ(Lines(trace, kCaption + "TextOut 140 5 7f007f c0c0c0 \"" + data::DateText(c.start) + "\""), 1u) << c.span;
    EXPECT_EQ(RedLine(trace).size(), c.segments) << c.span;
  }
  EXPECT_EQ(RedLine(GraphTrace(Command(shell::kCmdLastEnteredDraw))),
            (std::vector<std::string>{"7 220 8 213 solid 4 ff0000"}));
  // Reads the cursor from the state line without opening the graph, which checks the navigation
  // sum on its own.
  EXPECT_EQ(screen_script::CursorAfter(Command(shell::kCmdArchives) + cases[0].navigation), 660);
}

TEST(TrendGraphScreen, NumberDownFromOneRedrawsFor44) {
  // Tracing stops only after the graph for 1 is drawn, so this run gives the 600 segments to
  // compare with.
  const auto trace = GraphTrace("", "trace off\n");
  const auto after = GraphTrace("", Command(shell::kCmdNumberDown));
  // Going down from 1 wraps round to 44.
  EXPECT_EQ(Lines(after, kCaption + "TextOut 610 5 0000ff c0c0c0 \"44\""), 1u);
  EXPECT_EQ(RedLine(after).size(), 1200u);  // the graph for 1, then for 44 over the same span
  EXPECT_EQ(RedLine(trace).size(), 600u);
}

// Uses no navigation, so it covers the same graph as FromTheFirstDraw.
TEST(TrendGraphGolden, NumberOneFromTheFirstDraw) {
  EXPECT_EQ(testing_support::GoldenOfScript(
                Command(shell::kCmdArchives) + "command " + std::to_string(shell::kCmdOpenSecondLevel), "trend_graph"),
            "");
}

}  // namespace
}  // namespace archive
