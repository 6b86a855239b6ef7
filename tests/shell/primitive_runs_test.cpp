// PanelRun and LineRun draw what DrawPanel and DrawLine called once for each would draw: the same pixels
// and the same trace lines in the same order, with the DC's pen, brush and current position put back and
// no object left alive.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/trace.h"
#include "shell/primitives.h"
#include "support/test_support.h"

namespace {

using namespace platform;

struct Drawn {
  std::vector<std::uint32_t> pixels;
  std::vector<std::string> trace;
};

// Runs draw on a traced window DC over a 96 × 64 desktop (client origin (1, 3), the clip cut in two so
// that some shapes cross it) and returns the pixels and the trace; checks that draw leaves the DC's
// objects, position and the live object counts as it found them.
Drawn DrawOnDc(const std::function<void(HDC)>& draw) {
  const std::string path = testing_support::MakeTempDir() + "/trace.txt";
  Trace trace;
  EXPECT_TRUE(trace.Open(path));
  Surface surface(96, 64, RGB(0, 128, 128));
  DeviceContext dc(&surface, Point{1, 3}, std::vector<Rect>{{0, 0, 50, 64}, {50, 0, 96, 40}}, &trace, "Patterns");
  MoveTo(&dc, 7, 9);
  const HPEN pen = dc.GetPen();
  const HBRUSH brush = dc.GetBrush();
  const GdiCounts before = LiveGdiObjects();
  draw(&dc);
  EXPECT_EQ(LiveGdiObjects(), before);
  EXPECT_EQ(dc.GetPen(), pen);
  EXPECT_EQ(dc.GetBrush(), brush);
  EXPECT_EQ(dc.Position(), (Point{7, 9}));
  EXPECT_TRUE(trace.Close());
  return {std::vector<std::uint32_t>(surface.Data(), surface.Data() + 96 * 64), testing_support::ReadLines(path)};
}

struct Panel {
  Rect r;
  Color color;
};

TEST(PrimitiveRuns, PanelRunDrawsWhatOneDrawPanelEachDraws) {
  const Color purple = RGB(128, 0, 128), yellow = RGB(255, 255, 0), red = RGB(255, 0, 0), blue = RGB(0, 0, 255),
              green = RGB(0, 255, 0);
  // Overlapping marks in runs of one colour and changes of colour, more panels of a colour than the run
  // holds at a time, more colours than it keeps pens for, one across the clip's cut and one off the edge.
  std::vector<Panel> panels{{{10, 4, 11, 10}, purple}, {{10, 7, 11, 13}, yellow}, {{13, 4, 14, 10}, purple},
                            {{12, 6, 20, 12}, purple}, {{46, 30, 55, 45}, red},   {{60, 20, 70, 30}, blue},
                            {{80, 50, 99, 70}, green}, {{14, 5, 15, 11}, yellow}, {{30, 30, 20, 20}, purple}};
  for (int i = 0; i < 150; ++i) panels.push_back({{2 + i % 40, 14 + i % 30, 3 + i % 40, 20 + i % 30}, purple});
  panels.push_back({{15, 15, 16, 21}, yellow});
  for (int width : {1, 2}) {
    const Drawn single = DrawOnDc([&](HDC dc) {
      for (const Panel& p : panels) shell::DrawPanel(dc, p.r.left, p.r.top, p.r.right, p.r.bottom, width, p.color);
    });
    const Drawn run = DrawOnDc([&](HDC dc) {
      shell::PanelRun marks(dc, width);
      for (const Panel& p : panels) marks.Draw(p.r.left, p.r.top, p.r.right, p.r.bottom, p.color);
    });
    EXPECT_EQ(run.trace, single.trace) << "pen width " << width;
    EXPECT_EQ(run.trace.size(), panels.size());
    EXPECT_TRUE(run.pixels == single.pixels) << "pen width " << width;
  }
}

TEST(PrimitiveRuns, LineRunDrawsWhatOneDrawLineEachDraws) {
  struct Case {
    PenStyle style;
    int width;
  };
  // Ticks down columns, one across the clip's cut, a slanting one and one off the edge; then more ticks
  // than the run holds at a time, crossing back over each other so that their order shows, all inside
  // one clip rectangle.
  std::vector<Rect> lines{{5, 2, 5, 30}, {8, 2, 8, 30}, {40, 10, 60, 10}, {3, 40, 90, 60}, {90, 5, 90, 70}};
  for (int i = 0; i < 300; ++i)
    lines.push_back(i % 3 == 2 ? Rect{2, 10 + i % 40, 44, 10 + i % 40} : Rect{2 + i % 42, 8, 2 + i % 42, 50});
  for (const Case& c : {Case{PS_SOLID, 1}, Case{PS_SOLID, 3}, Case{PS_DOT, 1}}) {
    const Color color = RGB(128, 0, 0);
    const Drawn single = DrawOnDc([&](HDC dc) {
      for (const Rect& l : lines) shell::DrawLine(dc, l.left, l.top, l.right, l.bottom, c.style, c.width, color);
    });
    const Drawn run = DrawOnDc([&](HDC dc) {
      shell::LineRun ticks(dc, c.style, c.width, color);
      for (const Rect& l : lines) ticks.Draw(l.left, l.top, l.right, l.bottom);
    });
    EXPECT_EQ(run.trace, single.trace) << "width " << c.width;
    EXPECT_EQ(run.trace.size(), lines.size());
    EXPECT_TRUE(run.pixels == single.pixels) << "width " << c.width;
  }
  // A run that draws nothing leaves the position alone too.
  DrawOnDc([](HDC dc) { shell::LineRun none(dc, PS_SOLID, 1, RGB(0, 0, 0)); });
}

}  // namespace
