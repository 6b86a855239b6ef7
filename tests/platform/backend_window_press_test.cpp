// What a press on the desktop does to the real window, the one rule of the SDL and Win32 windows: the
// caption of a window that fills the desktop moves it, its border resizes it, everything else is the
// program's input.
#include <gtest/gtest.h>

#include "platform/backend/window_press.h"
#include "platform/ui/desktop.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui_fixture.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::WindowPress;

// Right and bottom lie one past the rectangle, so the centre is inside it whenever it is not
// empty.
Point Centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class WindowPressTest : public ui_test::UiTest {};

TEST_F(WindowPressTest, TheCaptionMovesAndTheBorderResizesAWindowThatFillsTheDesktop) {
  const platform::FrameLayout layout = platform::LayoutOf(*main);
  // These checks guard the table below: a window smaller than the desktop, without caption text or
  // without a border would make the points stand for something else.
  ASSERT_EQ(layout.window, (Rect{0, 0, platform::kDesktopWidth, platform::kDesktopHeight}));
  ASSERT_FALSE(layout.captionText.Empty());
  ASSERT_LT(layout.window.left, layout.caption.left) << "the test main window has no border";
  struct Case {
    // The bottom border is probed at bottom - 1, the last row inside the window; the two caption
    // boxes show that only the caption's text area moves it.
    const char* where;
    Point at;
    WindowPress press;
  };
  const Case cases[] = {
      {"caption text", Centre(layout.captionText), WindowPress::Move},
      {"left border", {layout.window.left, Centre(layout.client).y}, WindowPress::Frame},
      {"bottom border", {Centre(layout.client).x, layout.window.bottom - 1}, WindowPress::Frame},
      {"system-menu box", Centre(layout.sysBox), WindowPress::Program},
      {"minimize box", Centre(layout.minBox), WindowPress::Program},
      {"menu bar", Centre(layout.menuBar), WindowPress::Program},
      {"client area", Centre(layout.client), WindowPress::Program},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::PressOnDesktop(&app, c.at), c.press) << c.where;
}

TEST_F(WindowPressTest, EveryPressIsTheProgramsWithoutAnApplicationOrWhileAMenuIsOpen) {
  // Taken before the menu opens, so the same point is tried in both states and only the menu can
  // account for the answer.
  const Point caption = Centre(platform::LayoutOf(*main).captionText);
  EXPECT_EQ(platform::PressOnDesktop(nullptr, caption), WindowPress::Program);
  Click(Centre(platform::MenuBarItemRects(*main).front()));
  ASSERT_TRUE(app.GetMenus().IsActive());
  EXPECT_EQ(platform::PressOnDesktop(&app, caption), WindowPress::Program);
}

TEST_F(WindowPressTest, APressThatWouldMoveTheFocusIsTheProgramsEvenOnTheMainCaption) {
  const Point caption = Centre(platform::LayoutOf(*main).captionText);
  ASSERT_NE(OpenScreen(), nullptr);
  ASSERT_NE(app.FocusWindow(), main);
  // Proves that the press really reaches the main window's caption. Otherwise the Program answer
  // could come from the screen lying over that point, and the test would pass without trying the
  // focus rule.
  const platform::Hit hit = app.GetDesktop().HitTest(caption.x, caption.y);
  ASSERT_EQ(hit.window, main) << "the screen covers the main window's caption";
  EXPECT_EQ(platform::PressOnDesktop(&app, caption), WindowPress::Program);
}

}  // namespace
