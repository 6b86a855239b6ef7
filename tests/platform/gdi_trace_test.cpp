#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/trace.h"
#include "support/test_support.h"

namespace {

using namespace platform;

// A window DC whose drawing calls go to a trace file.
class TraceTest : public ::testing::Test {
 protected:
  TraceTest() : path_(testing_support::MakeTempDir() + "/trace.txt"), surface_(64, 48) {
    EXPECT_TRUE(trace_.open(path_));
    dc_ = std::make_unique<DeviceContext>(&surface_, Point{1, 39}, std::vector<Rect>{surface_.bounds()}, &trace_,
                                          "Regression Analyzer");
  }
  std::vector<std::string> lines() {
    trace_.close();
    return testing_support::ReadLines(path_);
  }

  std::string path_;
  Trace trace_;
  Surface surface_;
  std::unique_ptr<DeviceContext> dc_;
};

TEST_F(TraceTest, EachDrawingCallWritesOneLine) {
  HDC dc = dc_.get();
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
  HPEN dot = CreatePen(PS_DOT, 1, RGB(255, 0, 255));
  HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  MoveTo(dc, 1, 1);
  LineTo(dc, 636, 1);
  LineTo(dc, 636, 438);
  Rectangle(dc, 355, 244, 630, 332);
  SelectObject(dc, dot);
  SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  MoveTo(dc, 41, 40);
  LineTo(dc, 300, 40);
  RoundRect(dc, 10, 20, 30, 40, 6, 8);
  SetTextColor(dc, RGB(0, 0, 127));
  SetBkColor(dc, RGB(192, 192, 192));
  TextOut(dc, 373, 260, "Use  Left Mouse Button", 10);
  HDC memory = CreateCompatibleDC(dc);
  BitBlt(dc, 7, 8, 1, 1, memory, 0, 0, SRCCOPY);
  DeleteDC(memory);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(dot);
  DeleteObject(brush);

  const std::vector<std::string> expected = {
      "[Regression Analyzer] LineTo 1 1 636 1 solid 3 ff0000",
      "[Regression Analyzer] LineTo 636 1 636 438 solid 3 ff0000",
      "[Regression Analyzer] Rectangle 355 244 630 332 solid 3 ff0000 c0c0c0",
      "[Regression Analyzer] LineTo 41 40 300 40 dot 1 ff00ff",
      "[Regression Analyzer] RoundRect 10 20 30 40 6 8 dot 1 ff00ff hollow",
      "[Regression Analyzer] TextOut 373 260 00007f c0c0c0 \"Use  Left \"",
      "[Regression Analyzer] BitBlt 7 8 1 1",
  };
  EXPECT_EQ(lines(), expected);
}

TEST_F(TraceTest, ManyRectanglesInOneCallWriteALineEach) {
  HDC dc = dc_.get();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 0, 128));
  HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  const Rect marks[] = {{8, 37, 9, 43}, {11, 30, 12, 36}, {14, 44, 15, 50}};
  EXPECT_TRUE(Rectangles(dc, marks, 3));
  EXPECT_TRUE(Rectangles(dc, marks, 0));
  EXPECT_FALSE(Rectangles(dc, nullptr, 2));
  EXPECT_FALSE(Rectangles(dc, marks, -1));
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);

  const std::vector<std::string> expected = {
      "[Regression Analyzer] Rectangle 8 37 9 43 solid 1 800080 c0c0c0",
      "[Regression Analyzer] Rectangle 11 30 12 36 solid 1 800080 c0c0c0",
      "[Regression Analyzer] Rectangle 14 44 15 50 solid 1 800080 c0c0c0",
  };
  EXPECT_EQ(lines(), expected);
}

TEST_F(TraceTest, APathInOneCallDrawsAndTracesALineToEach) {
  // The same path by one LineTo a point on a second DC, untraced. The clip holds the first four lines
  // in one rectangle and cuts the last two.
  Surface single(64, 48);
  const std::vector<Rect> clip{{0, 0, 64, 44}, {0, 44, 20, 48}};
  DeviceContext other(&single, Point{1, 39}, clip, nullptr, "Regression Analyzer");
  dc_ = std::make_unique<DeviceContext>(&surface_, Point{1, 39}, clip, &trace_, "Regression Analyzer");
  HDC dc = dc_.get();
  const Point points[] = {{6, 2}, {7, 3}, {8, -3}, {20, -3}, {20, 6}, {2, 8}};
  HPEN pen = CreatePen(PS_SOLID, 4, RGB(255, 0, 0));
  HPEN otherPen = CreatePen(PS_SOLID, 4, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldOtherPen = SelectObject(&other, otherPen);
  MoveTo(dc, 5, 1);
  MoveTo(&other, 5, 1);
  EXPECT_TRUE(PolylineTo(dc, points, 4));
  EXPECT_TRUE(PolylineTo(dc, points + 4, 2));
  for (const Point& p : points) LineTo(&other, p.x, p.y);
  EXPECT_TRUE(PolylineTo(dc, points, 0));
  EXPECT_FALSE(PolylineTo(dc, nullptr, 2));
  EXPECT_FALSE(PolylineTo(dc, points, -1));
  EXPECT_EQ(MoveTo(dc, 0, 0), (Point{2, 8}));  // the current position ends at the last point
  SelectObject(dc, oldPen);
  SelectObject(&other, oldOtherPen);
  DeleteObject(pen);
  DeleteObject(otherPen);

  EXPECT_EQ(std::vector<std::uint32_t>(surface_.data(), surface_.data() + 64 * 48),
            std::vector<std::uint32_t>(single.data(), single.data() + 64 * 48));
  const std::vector<std::string> expected = {
      "[Regression Analyzer] LineTo 5 1 6 2 solid 4 ff0000",
      "[Regression Analyzer] LineTo 6 2 7 3 solid 4 ff0000",
      "[Regression Analyzer] LineTo 7 3 8 -3 solid 4 ff0000",
      "[Regression Analyzer] LineTo 8 -3 20 -3 solid 4 ff0000",
      "[Regression Analyzer] LineTo 20 -3 20 6 solid 4 ff0000",
      "[Regression Analyzer] LineTo 20 6 2 8 solid 4 ff0000",
  };
  EXPECT_EQ(lines(), expected);
}

TEST_F(TraceTest, TextIsQuotedWithBackslashAndQuoteEscaped) {
  struct Case {
    const char* text;
    int count;
    const char* line;
  };
  const Case cases[] = {
      {"say \"hi\"", 8, R"([Regression Analyzer] TextOut 0 0 000000 ffffff "say \"hi\"")"},
      {"C:\\data", 7, R"([Regression Analyzer] TextOut 0 0 000000 ffffff "C:\\data")"},
      {"  7", 3, R"([Regression Analyzer] TextOut 0 0 000000 ffffff "  7")"},
      {"17 draws", 2, R"([Regression Analyzer] TextOut 0 0 000000 ffffff "17")"},
      {"", 0, R"([Regression Analyzer] TextOut 0 0 000000 ffffff "")"},
      {"tab\there", 8, R"([Regression Analyzer] TextOut 0 0 000000 ffffff "tab\x09here")"},
  };
  for (const Case& c : cases) TextOut(dc_.get(), 0, 0, c.text, c.count);
  const std::vector<std::string> got = lines();
  ASSERT_EQ(got.size(), std::size(cases));
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], cases[i].line);
}

TEST_F(TraceTest, NothingIsRecordedWithoutAnOpenTraceOrThroughAnUntracedDc) {
  DeviceContext untraced(&surface_, {0, 0}, {surface_.bounds()}, nullptr, "Chrome", DcCounting::NotCounted);
  LineTo(&untraced, 5, 5);
  MoveTo(dc_.get(), 0, 0);  // moving is not drawing
  LineTo(dc_.get(), 2, 2);
  trace_.close();
  LineTo(dc_.get(), 3, 3);
  EXPECT_EQ(testing_support::ReadLines(path_),
            std::vector<std::string>{"[Regression Analyzer] LineTo 0 0 2 2 solid 1 000000"});
  // Opening again appends.
  ASSERT_TRUE(trace_.open(path_));
  Rectangle(dc_.get(), 1, 2, 3, 4);
  EXPECT_EQ(lines().size(), 2u);
  EXPECT_FALSE(trace_.open(testing_support::MakeTempDir() + "/no/such/folder/trace.txt"));
  EXPECT_FALSE(trace_.active());
}

}  // namespace
