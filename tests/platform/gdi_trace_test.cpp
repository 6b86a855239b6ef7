/*
 * Checks that drawing through a device context with a trace attached leaves one text line per
 * shape in the trace file, in call order and with the coordinates the caller passed. A fixture
 * ties a small surface, a trace on a temporary file and a device context together; tests draw
 * through the context, close the trace and compare the lines read back with literal ones. Calls
 * that take many shapes at once are also replayed shape by shape on an untraced context, and both
 * surfaces must then hold the same pixels.
 */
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
    EXPECT_TRUE(trace_.Open(path_));
    // The last argument is the name that stands in brackets at the start of each traced line. The
    // context gets plain pointers to the surface and the trace, so both must outlive it.
    dc_ = std::make_unique<DeviceContext>(&surface_, Point{1, 39}, std::vector<Rect>{surface_.GetBounds()}, &trace_,
                                          "Regression Analyzer");
  }
  // Closes the trace before reading, so drawing after this call goes unrecorded until the trace is
  // opened again.
  std::vector<std::string> TracedLines() {
    trace_.Close();
    return testing_support::ReadLines(path_);
  }

  // The order of these members matters: the path is set before the constructor body opens the
  // trace on it, and dc_, being last, is destroyed before the surface and trace it points to.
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
  // A move writes no line but sets where the next one starts. LineTo moves the position too, so
  // the second traced line begins at 636 1, where the first ended. These points lie far off the 64
  // by 48 surface and are still traced as given.
  MoveTo(dc, 1, 1);
  LineTo(dc, 636, 1);
  LineTo(dc, 636, 438);
  Rectangle(dc, 355, 244, 630, 332);
  SelectObject(dc, dot);
  // Only shapes with an inside name the brush: the RoundRect below ends in "hollow", while the
  // LineTo before it ends with the pen's color.
  SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  MoveTo(dc, 41, 40);
  LineTo(dc, 300, 40);
  RoundRect(dc, 10, 20, 30, 40, 6, 8);
  SetTextColor(dc, RGB(0, 0, 127));
  SetBkColor(dc, RGB(192, 192, 192));
  // The count cuts the text: the first 10 characters are "Use  Left " with its trailing space, and
  // only those are traced.
  TextOut(dc, 373, 260, "Use  Left Mouse Button", 10);
  HDC memory = CreateCompatibleDC(dc);
  BitBlt(dc, 7, 8, 1, 1, memory, 0, 0, SRCCOPY);
  DeleteDC(memory);
  // The old pen and brush go back in first, since a GDI object must not be deleted while it is
  // selected into a context.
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
  EXPECT_EQ(TracedLines(), expected);
}

TEST_F(TraceTest, ManyRectanglesInOneCallWriteALineEach) {
  HDC dc = dc_.get();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 0, 128));
  HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  const Rect marks[] = {{8, 37, 9, 43}, {11, 30, 12, 36}, {14, 44, 15, 50}};
  EXPECT_TRUE(Rectangles(dc, marks, 3));
  // An empty list succeeds and a null or negative one is refused; none of the three may add a line
  // to the trace.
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
  EXPECT_EQ(TracedLines(), expected);
}

// Draws with many(dc) on the traced DC and with single(dc) on an untraced one with the same origin and
// clip, each with a solid pen of width and color, and checks that both surfaces come out alike.
template <class Many, class Single>
void ExpectDrawnAlike(Surface& surface, std::unique_ptr<DeviceContext>& traced, Trace& trace,
                      const std::vector<Rect>& clip, int width, Color color, Many many, Single single) {
  Surface other(surface.GetWidth(), surface.GetHeight());
  DeviceContext untraced(&other, Point{1, 39}, clip, nullptr, "Regression Analyzer");
  // Replaces the fixture's own context through the reference, so the one with the wanted clip
  // stays alive after this function returns. The surface must still be untouched here, because the
  // other one starts fresh.
  traced = std::make_unique<DeviceContext>(&surface, Point{1, 39}, clip, &trace, "Regression Analyzer");
  HPEN pen = CreatePen(PS_SOLID, width, color), otherPen = CreatePen(PS_SOLID, width, color);
  HGDIOBJ oldPen = SelectObject(traced.get(), pen), oldOtherPen = SelectObject(&untraced, otherPen);
  many(traced.get());
  single(&untraced);
  SelectObject(traced.get(), oldPen);
  SelectObject(&untraced, oldOtherPen);
  DeleteObject(pen);
  DeleteObject(otherPen);
  // Compares the whole pixel buffer, 64 * 48 = 3072 values for the fixture's surface, so a stray
  // pixel anywhere fails the test.
  const std::size_t size = std::size_t(surface.GetWidth()) * std::size_t(surface.GetHeight());
  EXPECT_EQ(std::vector<std::uint32_t>(surface.Data(), surface.Data() + size),
            std::vector<std::uint32_t>(other.Data(), other.Data() + size));
}

TEST_F(TraceTest, APathInOneCallDrawsAndTracesALineToEach) {
  // The clip holds the first four lines in one rectangle and cuts the last two.
  const Point points[] = {{6, 2}, {7, 3}, {8, -3}, {20, -3}, {20, 6}, {2, 8}};
  // With the origin at 1,39 the point 20,6 lands on 21,45: below the first clip rectangle, which
  // ends at row 44, and right of the second, which ends at column 20.
  ExpectDrawnAlike(
      surface_, dc_, trace_, {{0, 0, 64, 44}, {0, 44, 20, 48}}, 4, RGB(255, 0, 0),
      [&](HDC dc) {
        MoveTo(dc, 5, 1);
        EXPECT_TRUE(PolylineTo(dc, points, 4));
        // Goes on from where the first call stopped, so its first traced line runs from 20 -3, the
        // fourth point, to 20 6.
        EXPECT_TRUE(PolylineTo(dc, points + 4, 2));
        EXPECT_TRUE(PolylineTo(dc, points, 0));
        EXPECT_FALSE(PolylineTo(dc, nullptr, 2));
        EXPECT_FALSE(PolylineTo(dc, points, -1));
        EXPECT_EQ(MoveTo(dc, 2, 8), (Point{2, 8}));  // the current position ends at the last point
      },
      [&](HDC dc) {
        MoveTo(dc, 5, 1);
        for (const Point& p : points) LineTo(dc, p.x, p.y);
      });
  const std::vector<std::string> expected = {
      "[Regression Analyzer] LineTo 5 1 6 2 solid 4 ff0000",
      "[Regression Analyzer] LineTo 6 2 7 3 solid 4 ff0000",
      "[Regression Analyzer] LineTo 7 3 8 -3 solid 4 ff0000",
      "[Regression Analyzer] LineTo 8 -3 20 -3 solid 4 ff0000",
      "[Regression Analyzer] LineTo 20 -3 20 6 solid 4 ff0000",
      "[Regression Analyzer] LineTo 20 6 2 8 solid 4 ff0000",
  };
  EXPECT_EQ(TracedLines(), expected);
}

TEST_F(TraceTest, SeparateLinesInOneCallDrawAndTraceAMoveAndLineToEach) {
  // Two points make a line, so these eight are four lines. The count passed to Lines is in lines,
  // not points: 3 uses the first six points, and ends + 6 is where the fourth line starts.
  const Point ends[] = {{10, -20}, {10, -4}, {11, -20}, {11, -4}, {4, -12}, {30, -12}, {2, 9}, {40, 0}};
  ExpectDrawnAlike(
      surface_, dc_, trace_, {surface_.GetBounds()}, 2, RGB(0, 0, 255),
      [&](HDC dc) {
        EXPECT_TRUE(Lines(dc, ends, 3));      // held by the one clip rectangle
        EXPECT_TRUE(Lines(dc, ends + 6, 1));  // leaves the surface
        EXPECT_TRUE(Lines(dc, ends, 0));
        EXPECT_FALSE(Lines(dc, nullptr, 1));
        EXPECT_FALSE(Lines(dc, ends, -1));
        EXPECT_EQ(MoveTo(dc, 40, 0), (Point{40, 0}));  // the current position ends at the last line's end
      },
      [&](HDC dc) {
        for (std::size_t i = 0; i < std::size(ends); i += 2) {
          MoveTo(dc, ends[i].x, ends[i].y);
          LineTo(dc, ends[i + 1].x, ends[i + 1].y);
        }
      });
  const std::vector<std::string> expected = {
      "[Regression Analyzer] LineTo 10 -20 10 -4 solid 2 0000ff",
      "[Regression Analyzer] LineTo 11 -20 11 -4 solid 2 0000ff",
      "[Regression Analyzer] LineTo 4 -12 30 -12 solid 2 0000ff",
      "[Regression Analyzer] LineTo 2 9 40 0 solid 2 0000ff",
  };
  EXPECT_EQ(TracedLines(), expected);
}

TEST_F(TraceTest, TextIsQuotedWithBackslashAndQuoteEscaped) {
  struct Case {
    const char* text;
    // Number of characters to draw, which may be fewer than the text holds: "17 draws" with 2 is
    // traced as "17".
    int count;
    const char* line;
  };
  // The raw strings show each line just as it stands in the file. A quote or backslash gets a
  // backslash before it, the tab becomes \x09, and an empty text still writes a line with empty
  // quotes. The colors are those of a context where none was set, black on white.
  const Case cases[] = {
      {"say \"hi\"", 8, R"([Regression Analyzer] TextOut 0 0 000000 ffffff "say \"hi\"")"},
      {"C:\\data", 7, R"([Regression Analyzer] TextOut 0 0 000000 ffffff "C:\\data")"},
      {"  7", 3, R"([Regression Analyzer] TextOut 0 0 000000 ffffff "  7")"},
      {"17 draws", 2, R"([Regression Analyzer] TextOut 0 0 000000 ffffff "17")"},
      {"", 0, R"([Regression Analyzer] TextOut 0 0 000000 ffffff "")"},
      {"tab\there", 8, R"([Regression Analyzer] TextOut 0 0 000000 ffffff "tab\x09here")"},
  };
  for (const Case& c : cases) TextOut(dc_.get(), 0, 0, c.text, c.count);
  const std::vector<std::string> got = TracedLines();
  // Stops here on a wrong number of lines, since the loop below uses the index of a line for the
  // case as well.
  ASSERT_EQ(got.size(), std::size(cases));
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], cases[i].line);
}

TEST_F(TraceTest, NothingIsRecordedWithoutAnOpenTraceOrThroughAnUntracedDc) {
  DeviceContext untraced(&surface_, {0, 0}, {surface_.GetBounds()}, nullptr, "Chrome", DcCounting::NotCounted);
  LineTo(&untraced, 5, 5);
  MoveTo(dc_.get(), 0, 0);  // moving is not drawing
  LineTo(dc_.get(), 2, 2);
  trace_.Close();
  // The context still points to the closed trace; drawing through it goes on without adding a
  // line.
  LineTo(dc_.get(), 3, 3);
  EXPECT_EQ(testing_support::ReadLines(path_),
            std::vector<std::string>{"[Regression Analyzer] LineTo 0 0 2 2 solid 1 000000"});
  // Opening again appends.
  ASSERT_TRUE(trace_.Open(path_));
  Rectangle(dc_.get(), 1, 2, 3, 4);
  // Two lines: the LineTo from before the trace was closed and the Rectangle from after it was
  // opened again.
  EXPECT_EQ(TracedLines().size(), 2u);
  // The folders in this path do not exist, so opening fails and must leave the trace inactive.
  EXPECT_FALSE(trace_.Open(testing_support::MakeTempDir() + "/no/such/folder/trace.txt"));
  EXPECT_FALSE(trace_.IsActive());
}

}  // namespace
