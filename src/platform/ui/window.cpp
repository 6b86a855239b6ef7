/*
 * Keeps a window's invalid area and its buttons, and hands out the device contexts it is drawn
 * through. InvalidateRect gathers areas, BeginPaint takes and clears them, and EndPaint goes
 * through ReleaseDC just as a context from GetDC does. dcs_ holds a context until its release. A
 * window that is not created yet, or is destroyed, gets contexts with an empty clip.
 */
#include "platform/ui/window.h"

#include <algorithm>
#include <cassert>

#include "platform/gdi/device_context.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/push_button.h"

namespace platform {

Window::Window(Application& app, Window* parent, std::string caption)
    : app_(app), parent_(parent), caption_(std::move(caption)) {}

Window::~Window() {
  // A DC the program never released goes with its window.
  for (HDC dc : dcs_) delete dc;
}

PushButton* Window::AddButton(int id, std::string text, int x, int y, int width, int height, bool isDefault) {
  buttons_.push_back(
      std::make_unique<PushButton>(*this, id, std::move(text), Rect{x, y, x + width, y + height}, isDefault));
  // buttons_ holds pointers, so this address stays valid when later additions make the vector
  // grow.
  PushButton* button = buttons_.back().get();
  if (created_ && !destroyed_) app_.GetDesktop().DrawButton(*button);
  return button;
}

Rect Window::ClientRect() const {
  Rect client = LayoutOf(*this).client;
  return {0, 0, client.GetWidth(), client.GetHeight()};
}

Point Window::ClientOrigin() const {
  Rect client = LayoutOf(*this).client;
  return {client.left, client.top};
}

void Window::InvalidateRect(const Rect* rect, bool erase) {
  if (!created_ || destroyed_) return;
  Rect area = rect ? rect->Intersect(ClientRect()) : ClientRect();
  if (area.Empty()) return;
  invalid_ = invalid_.Unite(area);
  // Erasing is sticky: a later call without erase does not cancel an earlier one that asked for
  // it.
  eraseBackground_ = eraseBackground_ || erase;
}

HDC Window::GetDC() {
  Region clip;
  if (created_ && !destroyed_) clip = app_.GetDesktop().ClientClip(*this);
  if (!clip.empty()) {
    app_.GetMenus().NoteDrawingBelow();
    app_.GetDesktop().MarkDirty(clip);
  }
  Trace* trace = app_.GetTrace().IsActive() ? &app_.GetTrace() : nullptr;
  // The clip is moved away here, so MarkDirty has to read it first. With an empty clip the caller
  // still gets a context and must release it.
  HDC dc = new DeviceContext(&app_.GetDesktop().GetSurface(), ClientOrigin(), std::move(clip), trace, caption_);
  dcs_.push_back(dc);
  return dc;
}

void Window::ReleaseDC(HDC dc) {
  auto it = std::find(dcs_.begin(), dcs_.end(), dc);
  assert(it != dcs_.end() && "ReleaseDC of a DC this window did not hand out");
  if (it == dcs_.end()) return;
  // Off the list before the delete, or the destructor would delete it a second time.
  dcs_.erase(it);
  // Drawn through until now, even across a present that came while it was held.
  if (!dc->Clip().empty()) app_.GetDesktop().MarkDirty(dc->Clip());
  delete dc;
}

HDC Window::BeginPaint(Rect& paintRect) {
  paintRect = invalid_;
  bool erase = eraseBackground_;
  // Cleared before the painting, so that an InvalidateRect made meanwhile stays for the next
  // paint.
  invalid_ = {};
  eraseBackground_ = false;

  Point origin = ClientOrigin();
  Region clip;
  // paintRect is in client coordinates, the clip in desktop ones: with the client area at (10,
  // 40), a rectangle from (0, 0) to (50, 20) becomes (10, 40) to (60, 60).
  if (created_ && !destroyed_)
    clip = Intersect(app_.GetDesktop().ClientClip(*this), paintRect.Offset(origin.x, origin.y));
  if (!clip.empty()) {
    app_.GetMenus().NoteDrawingBelow();
    app_.GetDesktop().MarkDirty(clip);
    // Put off until the paint draws: most paints start with a panel over the erased area.
    if (erase) app_.GetDesktop().GetSurface().DeferFill(clip, Background());
  }
  Trace* trace = app_.GetTrace().IsActive() ? &app_.GetTrace() : nullptr;
  HDC dc = new DeviceContext(&app_.GetDesktop().GetSurface(), origin, std::move(clip), trace, caption_);
  dcs_.push_back(dc);
  return dc;
}

void Window::EndPaint(HDC dc) { ReleaseDC(dc); }

void Window::CloseWindow() { app_.DestroyWindow(*this); }

Color Window::Background() const { return kWindowBackground; }

void Window::Paint(HDC, const Rect&) {}
bool Window::Command(int) { return false; }
void Window::LButtonDown(int, int) {}
void Window::Destroyed() {}

}  // namespace platform
