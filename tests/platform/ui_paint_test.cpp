#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/desktop.h"
#include "platform/ui_fixture.h"
#include "support/test_support.h"

namespace {

using namespace platform;
using namespace ui_test;

constexpr Color kRed = RGB(255, 0, 0);

// Fills rect (client coordinates) through a DC with a red brush and no outline.
void FillRed(HDC dc, const Rect& rect) {
  HBRUSH brush = CreateSolidBrush(kRed);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

// A window that paints nothing itself, or red all over when asked; it records its paint rectangles.
class Probe : public Window {
 public:
  Probe(Application& app, Window* parent, Rect frame) : Window(app, parent, "Probe") {
    Attr().x = frame.left;
    Attr().y = frame.top;
    Attr().width = frame.GetWidth();
    Attr().height = frame.GetHeight();
  }
  void Paint(HDC dc, const Rect& paintRect) override {
    paints.push_back(paintRect);
    if (red) FillRed(dc, ClientRect());
  }
  std::vector<Rect> paints;
  bool red = false;
};

TEST_F(UiTest, GetDcDrawsOnlyOnTheUncoveredClientAreaLessTheButtons) {
  TestScreen* screen = OpenScreen();
  ASSERT_TRUE(screen);
  app.DispatchPending();
  const Surface before = app.Screen();

  HDC dc = main->GetDC();
  FillRed(dc, {-50, -50, 1000, 1000});
  main->ReleaseDC(dc);

  const Surface& after = app.Screen();
  Rect screenFrame = LayoutOf(*screen).window;
  Rect client = LayoutOf(*main).client;
  std::vector<Rect> buttons;
  for (const auto& b : main->GetButtons()) buttons.push_back(b->GetRect().Offset(client.left, client.top));
  int changed = 0;
  for (int y = 0; y < kDesktopHeight; ++y) {
    for (int x = 0; x < kDesktopWidth; ++x) {
      bool onButton = false;
      for (const Rect& b : buttons) onButton = onButton || b.Contains(x, y);
      bool drawable = client.Contains(x, y) && !screenFrame.Contains(x, y) && !onButton;
      if (drawable) {
        ASSERT_EQ(after.Get(x, y), kRed) << x << "," << y;
        ++changed;
      } else {
        ASSERT_EQ(after.Get(x, y), before.Get(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(changed, 0);
}

TEST_F(UiTest, PaintIsClippedToTheInvalidRectangleAndErasesWhenAsked) {
  auto* probe = static_cast<Probe*>(app.MakeWindow(std::make_unique<Probe>(app, main, Rect{50, 50, 350, 250})));
  ASSERT_TRUE(probe);
  app.DispatchPending();
  ASSERT_EQ(probe->paints.size(), 1u);
  EXPECT_EQ(probe->paints[0], probe->ClientRect());  // a new window paints whole, erased
  Point o = probe->ClientOrigin();
  EXPECT_EQ(app.Screen().Get(o.x + 10, o.y + 10), kWindowBackground);

  // Red all over through a DC of its own, then two rectangles invalidated: one paint of their union.
  HDC dc = probe->GetDC();
  FillRed(dc, probe->ClientRect());
  probe->ReleaseDC(dc);
  Rect a{10, 10, 20, 20}, b{30, 15, 40, 25};
  probe->InvalidateRect(&a, false);
  probe->InvalidateRect(&b, true);
  EXPECT_EQ(probe->InvalidRect(), (Rect{10, 10, 40, 25}));
  app.DispatchPending();
  ASSERT_EQ(probe->paints.size(), 2u);
  EXPECT_EQ(probe->paints[1], (Rect{10, 10, 40, 25}));
  EXPECT_TRUE(probe->InvalidRect().Empty());
  const Surface& s = app.Screen();
  EXPECT_EQ(s.Get(o.x + 10, o.y + 10), kWindowBackground);  // erased
  EXPECT_EQ(s.Get(o.x + 39, o.y + 24), kWindowBackground);
  EXPECT_EQ(s.Get(o.x + 40, o.y + 24), kRed);  // outside the union
  EXPECT_EQ(s.Get(o.x + 9, o.y + 10), kRed);

  // Without erase, a paint that draws nothing leaves the pixels alone; a paint that draws stays inside.
  probe->InvalidateRect(&a, false);
  app.DispatchPending();
  probe->red = true;
  Rect c{100, 100, 110, 110};
  probe->InvalidateRect(&c, false);
  app.DispatchPending();
  EXPECT_EQ(s.Get(o.x + 10, o.y + 10), kWindowBackground);
  EXPECT_EQ(s.Get(o.x + 100, o.y + 100), kRed);
  EXPECT_EQ(s.Get(o.x + 109, o.y + 109), kRed);
}

TEST_F(UiTest, ClosingAWindowInvalidatesWhatItUncoveredWithErase) {
  TestScreen* screen = OpenScreen();
  ASSERT_TRUE(screen);
  app.DispatchPending();
  int paints = main->paints;
  Rect frame = LayoutOf(*screen).window;
  Point o = main->ClientOrigin();

  screen->CloseWindow();
  // Before the loop runs again: the main window needs paint exactly where the screen was.
  EXPECT_EQ(main->InvalidRect(), frame.Offset(-o.x, -o.y));
  app.DispatchPending();
  EXPECT_EQ(main->paints, paints + 1);
  EXPECT_TRUE(main->InvalidRect().Empty());
  // Erased to the class background where the main window draws nothing itself.
  EXPECT_EQ(app.Screen().Get(frame.left + 200, frame.top + 150), kWindowBackground);
  EXPECT_EQ(app.Screen().Get(frame.right - 1, frame.bottom - 1), kWindowBackground);
}

TEST_F(UiTest, PaintWaitsWhileInputIsQueued) {
  ListBackend backend;
  Point count = ButtonCentre(*main, kCountButton);
  // One burst of two clicks: the count area is invalidated by the first, and painted once after both.
  backend.bursts = {
      {Mouse(InputEvent::Type::MouseDown, count.x, count.y), Mouse(InputEvent::Type::MouseUp, count.x, count.y),
       Mouse(InputEvent::Type::MouseDown, count.x, count.y), Mouse(InputEvent::Type::MouseUp, count.x, count.y)}};
  std::vector<std::string> messages;
  int finalCount = 0;
  app.SetAfterMessage([&](const char* message) {
    messages.push_back(message);
    if (app.MainWindow()) finalCount = main->count;
  });
  RunApplication(app, backend);
  EXPECT_EQ(finalCount, 2);
  EXPECT_EQ(messages, (std::vector<std::string>{"WM_LBUTTONDOWN", "WM_LBUTTONUP", "WM_LBUTTONDOWN", "WM_LBUTTONUP",
                                                "WM_PAINT", "WM_CLOSE"}));
  EXPECT_GE(backend.presents, 1);
}

TEST_F(UiTest, NoPenBrushOrDcOutlivesAMessage) {
  std::vector<GdiCounts> counts;
  app.SetAfterMessage([&](const char*) { counts.push_back(LiveGdiObjects()); });
  // Paints, a screen, menus, the dialog (with its icon) and the return to the main window.
  Point screenButton = ButtonCentre(*main, kScreenButton);
  std::string script = "click " + std::to_string(screenButton.x) + " " + std::to_string(screenButton.y) + "\n" +
                       "click 295 300\n"  // the screen's Exit

                       "click 20 29\nclick 40 48\n"  // File, Open Dialog
                       "key Return\n"
                       "command 602\nkey F10\nkey Down\nkey Escape\nkey Escape\n";
  ScriptRun run = RunScript(app, script);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_GT(counts.size(), 20u);
  for (const GdiCounts& c : counts) {
    EXPECT_EQ(c.pens, 0);
    EXPECT_EQ(c.brushes, 0);
    EXPECT_EQ(c.memoryDCs, 0);
    EXPECT_EQ(c.windowDCs, 0);
  }
}

#ifndef NDEBUG
class LeakyPaint : public Window {
 public:
  LeakyPaint(Application& app, Window* parent) : Window(app, parent, "Leaky") {}
  void Paint(HDC dc, const Rect&) override { SelectObject(dc, CreatePen(PS_SOLID, 1, kRed)); }
};

TEST_F(UiTest, DebugBuildsStopAtAPenThatOutlivesItsMessage) {
  EXPECT_DEATH(
      {
        app.MakeWindow(std::make_unique<LeakyPaint>(app, main));
        app.DispatchPending();
      },
      "outlived the message");
}
#endif

TEST_F(UiTest, TraceNamesTheWindowAndLeavesOutThePlatformsOwnDrawing) {
  std::string path = testing_support::MakeTempDir() + "/trace.txt";
  ASSERT_TRUE(app.GetTrace().Open(path));
  TestScreen* screen = OpenScreen();  // chrome, buttons, erase: none of it traced
  ASSERT_TRUE(screen);
  app.DispatchPending();
  HDC dc = main->GetDC();
  TextOut(dc, 5, 6, "hi", 2);
  main->ReleaseDC(dc);
  app.GetTrace().Close();

  std::vector<std::string> lines = testing_support::ReadLines(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("[Test Screen] TextOut 20 20 ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("[Test Window] TextOut 5 6 ", 0), 0u) << lines[1];
}

}  // namespace

// What the desktop reports as drawn since the last present holds every pixel that changed: the real window
// copies nothing else. Each step starts from a clean report and is checked against the frame before it.
TEST_F(UiTest, EveryChangedPixelLiesInWhatTheDesktopReportsDrawn) {
  Desktop& desktop = app.GetDesktop();
  auto undrawn = [&](const Surface& before) {
    int outside = 0;
    const Surface& after = desktop.GetSurface();
    for (int y = 0; y < after.GetHeight(); ++y)
      for (int x = 0; x < after.GetWidth(); ++x) {
        if (after.Get(x, y) == before.Get(x, y)) continue;
        bool held = false;
        for (const Rect& r : desktop.GetDrawn()) held = held || r.Contains(x, y);
        if (!held) ++outside;
      }
    return outside;
  };
  const Point open = ButtonCentre(*main, kScreenButton);
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"press on a button", [&] { Down(open.x, open.y); }},
      {"release opens the screen", [&] { Up(open.x, open.y); }},
      {"the screen's Exit", [&] { Click(295, 300); }},
      {"a menu opened", [&] { Click(20, 29); }},
      {"the mouse over its items", [&] { Move(40, 48); }},
      {"the menu closed", [&] { Press(Key::Escape); }},
      {"a window drawn red through a DC",
       [&] {
         HDC dc = main->GetDC();
         FillRed(dc, {30, 40, 90, 70});
         main->ReleaseDC(dc);
       }},
      {"the desktop exposed",
       [&] {
         desktop.Expose(Region{{100, 100, 300, 200}});
         app.DispatchPending();
       }},
  };
  int changedSteps = 0;
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    const Surface before = desktop.GetSurface();
    desktop.ClearDirty();
    step();
    if (!(desktop.GetSurface() == before)) ++changedSteps;
    EXPECT_EQ(undrawn(before), 0);
  }
  // The steps do change the picture, so the check above has pixels to look at.
  EXPECT_GE(changedSteps, 5);
}
