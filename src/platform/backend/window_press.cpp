/*
 * Sorts a desktop press by ruling out, test after test, what belongs to the program; only presses
 * passing them all reach the real window.
 */
#include "platform/backend/window_press.h"

#include "platform/ui/application.h"
#include "platform/ui/desktop.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/window.h"

namespace platform {

WindowPress PressOnDesktop(Application* app, Point at) {
  if (!app || app->GetMenus().IsActive()) return WindowPress::Program;
  const Desktop& desktop = app->GetDesktop();
  const Hit hit = desktop.HitTest(at.x, at.y);
  if (!hit.window || (hit.area != HitArea::Caption && hit.area != HitArea::Frame)) return WindowPress::Program;
  // The match is exact: a window one pixel smaller or shifted leaves the press to the program.
  if (LayoutOf(*hit.window).window != Rect{0, 0, kDesktopWidth, kDesktopHeight}) return WindowPress::Program;
  // A blocked window passes even without the focus; an unblocked one must have it.
  if (app->FocusWindow() != hit.window && !desktop.Blocked(*hit.window)) return WindowPress::Program;
  return hit.area == HitArea::Caption ? WindowPress::Move : WindowPress::Frame;
}

}  // namespace platform
