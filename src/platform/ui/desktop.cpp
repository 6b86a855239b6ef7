/*
 * Composes the overlapping windows, with their captions, menu bars and buttons, onto one surface.
 * zorder_ runs from the bottom window to the top one, and each drawing routine first cuts its
 * target down to what higher windows and open pop-ups leave visible, so nothing has to be painted
 * back to front. Geometry is not stored: LayoutOf works it out from the window's attributes, and
 * painting and hit testing share the result. Pixels about to change are recorded through
 * MarkDirty. Client contents are not drawn here; Expose only invalidates them, while frames and
 * buttons are drawn at once.
 */
#include "platform/ui/desktop.h"

#include <algorithm>

#include "platform/gfx/font.h"
#include "platform/ui/application.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/push_button.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

Rect Inset(const Rect& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// Cuts a by one rectangle of b at a time and collects the pieces; the pieces stay disjoint as long
// as the rectangles within each region are.
Region IntersectRegions(const Region& a, const Region& b) {
  Region out;
  for (const Rect& r : b) {
    Region part = Intersect(a, r);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// The system-menu box: a white bar outlined in black, with a grey shadow, on the grey box.
void PaintSysBox(const Painter& p, const Rect& box, bool open) {
  p.Fill(box, open ? kDarkGray : kLightGray);
  // For a box from 0,0 to 18,18 the bar's outline covers columns 3 to 13 and rows 7 to 10; its
  // shadow falls on row 11 and column 14.
  int left = box.left + 3, right = box.right - 4, top = box.top + 7;
  p.Frame({left, top, right, top + 4}, kBlack);
  p.Fill({left + 1, top + 1, right - 1, top + 3}, kWhite);
  p.Hline(left + 1, right + 1, top + 4, kDarkGray);
  p.Vline(right, top + 1, top + 5, kDarkGray);
}

// The bevel of a raised face: white at the top and left, two grey lines at the bottom and right; pressed,
// one grey line at the top and left.
void PaintBevel(const Painter& p, const Rect& face, bool pressed) {
  if (pressed) {
    p.Hline(face.left, face.right, face.top, kButtonShadow);
    p.Vline(face.left, face.top, face.bottom, kButtonShadow);
  } else {
    // The white lines stop one pixel short so that the grey ones own the top right and bottom left
    // corners. The inner grey lines start one pixel further in, which gives the bevel its slanted
    // ends.
    p.Hline(face.left, face.right - 1, face.top, kButtonHighlight);
    p.Vline(face.left, face.top, face.bottom - 1, kButtonHighlight);
    p.Hline(face.left, face.right, face.bottom - 1, kButtonShadow);
    p.Hline(face.left + 1, face.right, face.bottom - 2, kButtonShadow);
    p.Vline(face.right - 1, face.top, face.bottom, kButtonShadow);
    p.Vline(face.right - 2, face.top + 1, face.bottom, kButtonShadow);
  }
}

// The minimize box: a raised grey box holding a black triangle pointing down.
void PaintMinBox(const Painter& p, const Rect& box, bool pressed) {
  p.Fill(box, kButtonFace);
  PaintBevel(p, box, pressed);
  int shift = pressed ? 1 : 0;
  int left = box.left + box.GetWidth() / 2 - 4 + shift, top = box.top + 7 + shift;
  // Each row loses a pixel at both ends: 7, 5, 3 and then 1 pixel wide.
  for (int row = 0; row < 4; ++row) p.Hline(left + row, left + 7 - row, top + row, kBlack);
}

// A push button in the Windows 3.x look: a black outline with its corner pixels left out, a white bevel
// at the top and left and a grey one at the bottom and right (gone and the caption moved by one pixel
// while pressed), the caption centred, and a dotted rectangle round the caption when it has the focus.
void PaintPushButton(const Painter& p, const PushButton& button, const Rect& r, bool focused) {
  // Too small for outline, bevel and caption, so only a plain face is filled.
  if (r.GetWidth() < 6 || r.GetHeight() < 6) {
    p.Fill(r, kButtonFace);
    return;
  }
  // The corners take the owner's background because ClientClip keeps the window's own painting out
  // of the button's whole rectangle; without this they would keep old pixels.
  Color parent = button.Owner().Background();
  p.Pixel(r.left, r.top, parent);
  p.Pixel(r.right - 1, r.top, parent);
  p.Pixel(r.left, r.bottom - 1, parent);
  p.Pixel(r.right - 1, r.bottom - 1, parent);
  p.Hline(r.left + 1, r.right - 1, r.top, kBlack);
  p.Hline(r.left + 1, r.right - 1, r.bottom - 1, kBlack);
  p.Vline(r.left, r.top + 1, r.bottom - 1, kBlack);
  p.Vline(r.right - 1, r.top + 1, r.bottom - 1, kBlack);
  Rect face = Inset(r, 1);
  // The default button gets a second black frame, and the face shrinks so that the bevel lies
  // inside it.
  if (button.IsDefault()) {
    p.Frame(face, kBlack);
    face = Inset(face, 1);
  }
  p.Fill(face, kButtonFace);
  PaintBevel(p, face, button.Pressed());
  const int shift = button.Pressed() ? 1 : 0;
  const Font& font = SystemFont();
  // Leaves out the bevel, one pixel at the left and top and two at the right and bottom, so a long
  // caption or the focus frame cannot draw over it.
  Rect inside{face.left + 1, face.top + 1, face.right - 2, face.bottom - 2};
  int width = font.TextWidth(button.GetText());
  // For a plain button from 0 to 80, inside runs from 2 to 77; a caption 40 wide starts at 2 + 35
  // / 2 = 19, or at 20 while pressed.
  int x = inside.left + (inside.GetWidth() - width) / 2 + shift;
  int y = r.top + (r.GetHeight() - font.GetHeight()) / 2 + shift;
  Painter text = p.Within(inside);
  text.PutText(x, y, button.GetText(), kBlack, kButtonFace);
  if (focused) text.DottedFrame({x - 2, y, x + width + 2, y + font.GetHeight()}, kBlack);
}

}  // namespace

// All rectangles are in desktop pixels. Parts the window lacks keep their default rectangle, which
// the painting code recognises with Empty().
FrameLayout LayoutOf(const Window& window) {
  const WindowAttr& a = window.Attr();
  FrameLayout l;
  l.window = {a.x, a.y, a.x + a.width, a.y + a.height};
  // A dialog's frame is wider because PaintFrame draws several nested lines there.
  Rect inner = Inset(l.window, window.Modal() ? kDialogFrameWidth : kBorderWidth);
  int y = inner.top;
  if (a.style & WS_CAPTION) {
    l.caption = {inner.left, y, inner.right, y + kCaptionHeight};
    l.captionText = l.caption;
    if (a.style & WS_SYSMENU) {
      l.sysBox = {l.caption.left, l.caption.top, l.caption.left + kBoxWidth, l.caption.bottom};
      // The extra pixel here, and the one beside the minimize box, is the column for the black
      // dividing line that PaintCaption draws.
      l.captionText.left = l.sysBox.right + 1;
    }
    if (a.style & WS_MINIMIZEBOX) {
      l.minBox = {l.caption.right - kBoxWidth, l.caption.top, l.caption.right, l.caption.bottom};
      l.captionText.right = l.minBox.left - 1;
    }
    // The added row holds the black line PaintFrame draws under the caption; the menu bar below
    // reserves one the same way.
    y += kCaptionHeight + 1;
  }
  if (a.menu) {
    l.menuBar = {inner.left, y, inner.right, y + kMenuBarHeight};
    y += kMenuBarHeight + 1;
  }
  // A window too low for its caption and menu gets a client area of height zero, not a negative
  // one.
  l.client = {inner.left, y, inner.right, std::max(y, inner.bottom)};
  return l;
}

// The inverse of LayoutOf for a modal window with a caption and no menu; a change to the frame or
// caption arithmetic there must be repeated here.
Rect DialogWindowRect(const Rect& client) {
  return {client.left - kDialogFrameWidth, client.top - kDialogFrameWidth - kCaptionHeight - 1,
          client.right + kDialogFrameWidth, client.bottom + kDialogFrameWidth};
}

std::vector<Rect> MenuBarItemRects(const Window& window) {
  const Menu* menu = window.GetMenu();
  if (!menu) return {};
  Rect bar = LayoutOf(window).menuBar;
  const MenuDef& def = menu->Def();
  const Font& font = SystemFont();
  // Indexed like the menu definition, since PaintMenuBar pairs rects[i] with def[i]; the two
  // passes below fill in different entries.
  std::vector<Rect> rects(def.size());
  int x = bar.left;
  for (std::size_t i = 0; i < def.size(); ++i) {
    if (def[i].helpFlushRight) continue;
    int width = font.TextWidth(def[i].text) + 2 * kMenuItemPadding;
    rects[i] = {x, bar.top, x + width, bar.bottom};
    x += width;
  }
  int right = bar.right;
  // Walks backwards so that the last flush-right item touches the bar's right end and the items
  // keep their order. The index is tested before it is decremented, so the unsigned value stays
  // valid in the body and an empty menu skips the loop.
  for (std::size_t i = def.size(); i-- > 0;) {
    if (!def[i].helpFlushRight) continue;
    int width = font.TextWidth(def[i].text) + 2 * kMenuItemPadding;
    rects[i] = {right - width, bar.top, right, bar.bottom};
    right -= width;
  }
  return rects;
}

Desktop::Desktop(Application& app) : app_(app), surface_(kDesktopWidth, kDesktopHeight, kDesktopColor) {}

void Desktop::MarkDirty(const Rect& area) {
  // Beyond this many separate rectangles one that holds them all is cheaper to look at.
  constexpr std::size_t kMostRects = 32;
  const Rect r = area.Intersect(surface_.GetBounds());
  if (r.Empty()) return;
  // Only containment in a single held rectangle counts; an area covered by several together is
  // still added.
  for (const Rect& held : drawn_)
    if (held.Intersect(r) == r) return;
  if (drawn_.size() < kMostRects) {
    drawn_.push_back(r);
    return;
  }
  // With 32 rectangles held, the next one not yet covered merges them all into a single bounding
  // rectangle, which may take in pixels that did not change.
  Rect all = r;
  for (const Rect& held : drawn_) all = all.Unite(held);
  drawn_.assign(1, all);
}

// The back of zorder_ is the top of the screen. The list holds plain pointers, so a window must be
// removed before it is destroyed.
void Desktop::Add(Window& window) { zorder_.push_back(&window); }

Region Desktop::Remove(Window& window) {
  // Must come before the erase: Uncovered returns an empty region for a window that is not in the
  // list.
  Region covered = Uncovered(window, LayoutOf(window).window);
  zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), &window), zorder_.end());
  return covered;
}

void Desktop::Expose(Region region) {
  region = Intersect(region, surface_.GetBounds());
  // Whatever lies below an open pop-up changed: it must not put back what it saved.
  for (const Rect& r : app_.GetMenus().Covered()) {
    if (!Intersect(region, r).empty()) app_.GetMenus().NoteDrawingBelow();
    region = Subtract(region, r);
  }
  // From the top window down, each takes its share of the region and then removes its whole
  // rectangle, so lower windows see only what is left.
  for (auto it = zorder_.rbegin(); it != zorder_.rend() && !region.empty(); ++it) {
    Window& window = **it;
    FrameLayout layout = LayoutOf(window);
    Region part = Intersect(region, layout.window);
    if (!part.empty()) {
      DrawFrame(window, part);
      Region client = Intersect(part, layout.client);
      if (!client.empty()) {
        // InvalidateRect gets one rectangle in client coordinates, so a client part made of
        // several pieces is widened to its bounds.
        Rect r = Bounds(client).Offset(-layout.client.left, -layout.client.top);
        window.InvalidateRect(&r, true);
      }
    }
    region = Subtract(region, layout.window);
  }
  // What no window claimed is bare desktop.
  if (!region.empty()) {
    MarkDirty(region);
    Painter(surface_, region).Fill(surface_.GetBounds(), kDesktopColor);
  }
}

Hit Desktop::HitTest(int x, int y) const {
  Hit hit;
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it) {
    Window* window = *it;
    FrameLayout l = LayoutOf(*window);
    // The topmost window under the point ends the search, even where only its frame is hit;
    // nothing falls through to a window below.
    if (!l.window.Contains(x, y)) continue;
    hit.window = window;
    if (l.client.Contains(x, y)) {
      hit.area = HitArea::Client;
      const auto& buttons = window->GetButtons();
      // Searched in reverse because PaintFrame draws the buttons in forward order: where two
      // overlap, the one drawn last gets the hit.
      for (auto b = buttons.rbegin(); b != buttons.rend(); ++b) {
        if ((*b)->GetRect().Offset(l.client.left, l.client.top).Contains(x, y)) {
          hit.area = HitArea::Button;
          hit.button = b->get();
          break;
        }
      }
    } else if (l.menuBar.Contains(x, y)) {
      hit.area = HitArea::MenuBar;
    } else if (l.sysBox.Contains(x, y)) {
      // Both boxes lie inside the caption rectangle, so they have to be tested before it. The
      // dividing line under the caption belongs to neither and counts as frame.
      hit.area = HitArea::SysMenuBox;
    } else if (l.minBox.Contains(x, y)) {
      hit.area = HitArea::MinimizeBox;
    } else if (l.caption.Contains(x, y)) {
      hit.area = HitArea::Caption;
    } else {
      hit.area = HitArea::Frame;
    }
    return hit;
  }
  return hit;
}

Window* Desktop::TopModal() const {
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it)
    if ((*it)->Modal()) return *it;
  return nullptr;
}

// A window is blocked when it lies below the topmost modal one. With main, dialog and a plain
// window stacked in that order and only the dialog modal, main is blocked and the plain window is
// not. A window missing from zorder_ compares as the end and is not blocked.
bool Desktop::Blocked(const Window& window) const {
  Window* modal = TopModal();
  if (!modal || modal == &window) return false;
  auto self = std::find(zorder_.begin(), zorder_.end(), &window);
  auto top = std::find(zorder_.begin(), zorder_.end(), modal);
  return self < top;
}

Region Desktop::Uncovered(const Window& window, const Rect& area) const {
  Region region = Intersect(Region{area}, surface_.GetBounds());
  auto self = std::find(zorder_.begin(), zorder_.end(), &window);
  if (self == zorder_.end()) return {};
  // Only windows above this one can hide it. Open pop-ups lie over every window, so they are
  // subtracted whatever the z-order.
  for (auto it = self + 1; it != zorder_.end() && !region.empty(); ++it)
    region = Subtract(region, LayoutOf(**it).window);
  for (const Rect& r : app_.GetMenus().Covered()) region = Subtract(region, r);
  return region;
}

// The visible client area without the buttons, so that a window painting through this clip does
// not overwrite them.
Region Desktop::ClientClip(const Window& window) const {
  Rect client = LayoutOf(window).client;
  Region region = Uncovered(window, client);
  for (const auto& button : window.GetButtons())
    region = Subtract(region, button->GetRect().Offset(client.left, client.top));
  return region;
}

void Desktop::DrawFrame(Window& window) { DrawFrame(window, Uncovered(window, LayoutOf(window).window)); }

void Desktop::DrawFrame(Window& window, const Region& clip) {
  if (!window.Created() || window.IsDestroyed()) return;
  // The clip can narrow the visible part but not widen it, so a caller may pass a region that
  // other windows partly cover.
  Region visible = IntersectRegions(Uncovered(window, LayoutOf(window).window), clip);
  if (visible.empty()) return;
  // Has to precede the next line, which moves the region away.
  MarkDirty(visible);
  PaintFrame(window, Painter(surface_, std::move(visible)));
}

void Desktop::DrawCaption(Window& window) {
  if (!window.Created() || window.IsDestroyed()) return;
  // A dialog's frame takes the caption's colour too.
  if (window.Modal()) return DrawFrame(window);
  FrameLayout l = LayoutOf(window);
  Painter p(surface_, Uncovered(window, l.caption));
  if (p.Empty()) return;
  MarkDirty(p.Clip());
  PaintCaption(window, l, p);
}

void Desktop::DrawMenuBar(Window& window) {
  if (!window.Created() || window.IsDestroyed() || !window.GetMenu()) return;
  FrameLayout l = LayoutOf(window);
  Painter p(surface_, Uncovered(window, l.menuBar));
  // Noted even when the bar is wholly covered; otherwise RefreshMenuBars would try again on each
  // call. Once uncovered, the bar is painted in its current state through Expose.
  window.menuDrawn_ = window.GetMenu()->GetChanges();
  if (p.Empty()) return;
  MarkDirty(p.Clip());
  PaintMenuBar(window, l, p);
}

void Desktop::DrawButton(PushButton& button) {
  Window& owner = button.Owner();
  if (!owner.Created() || owner.IsDestroyed()) return;
  Rect client = LayoutOf(owner).client;
  Painter p(surface_, Uncovered(owner, button.GetRect().Offset(client.left, client.top).Intersect(client)));
  if (p.Empty()) return;
  MarkDirty(p.Clip());
  PaintButton(button, p);
}

void Desktop::RefreshMenuBars() {
  for (Window* window : zorder_) {
    const Menu* menu = window->GetMenu();
    // Comparing change counts lets several menu changes since the last drawing cost one redraw.
    if (menu && menu->GetChanges() != window->menuDrawn_) DrawMenuBar(*window);
  }
}

void Desktop::PaintFrame(Window& window, const Painter& p) {
  FrameLayout l = LayoutOf(window);
  p.Frame(l.window, kBlack);
  if (window.Modal()) {
    // The band follows the focus like the caption does, which is why DrawCaption redraws the whole
    // frame for a modal window.
    Color band = app_.FocusWindow() == &window ? kActiveCaption : kInactiveCaption;
    p.Frame(Inset(l.window, 1), band);
    p.Frame(Inset(l.window, 2), band);
    p.Frame(Inset(l.window, 3), kBlack);
  }
  if (!l.caption.Empty()) {
    PaintCaption(window, l, p);
    p.Hline(l.caption.left, l.caption.right, l.caption.bottom, kBlack);
  }
  if (!l.menuBar.Empty()) {
    PaintMenuBar(window, l, p);
    p.Hline(l.menuBar.left, l.menuBar.right, l.menuBar.bottom, kBlack);
  }
  // The client background is left alone here; only the buttons are drawn, cut to the client area.
  Painter client = p.Within(l.client);
  for (const auto& button : window.GetButtons()) PaintButton(*button, client);
}

void Desktop::PaintCaption(Window& window, const FrameLayout& l, const Painter& p) {
  bool active = app_.FocusWindow() == &window;
  Color bg = active ? kActiveCaption : kInactiveCaption;
  Color fg = active ? kActiveCaptionText : kInactiveCaptionText;
  const Font& font = SystemFont();
  Rect area = l.captionText;
  p.Fill(area, bg);
  // Centred; a caption too long for the bar starts at its left and is cut at its right.
  const std::string& text = app_.CaptionText(window);
  int width = font.TextWidth(text);
  // In an area from 20 to 220, a text 100 wide starts at 70. One 260 wide would start at -10, so
  // the maximum puts it at 22.
  int x = std::max(area.left + 2, area.left + (area.GetWidth() - width) / 2);
  p.Within(area).PutText(x, area.top + (area.GetHeight() - font.GetHeight()) / 2, text, fg, bg);
  if (!l.sysBox.Empty()) {
    p.Vline(l.sysBox.right, l.caption.top, l.caption.bottom, kBlack);
    const MenuTracker& menus = app_.GetMenus();
    PaintSysBox(p, l.sysBox, menus.GetWindow() == &window && menus.BarItem() == MenuTracker::kSystemItem);
  }
  if (!l.minBox.Empty()) {
    p.Vline(l.minBox.left - 1, l.caption.top, l.caption.bottom, kBlack);
    PaintMinBox(p, l.minBox, app_.MinimizePressed(window));
  }
}

void Desktop::PaintMenuBar(Window& window, const FrameLayout& l, const Painter& p) {
  const Menu* menu = window.GetMenu();
  if (!menu) return;
  // Also noted here because PaintFrame reaches this method without going through DrawMenuBar.
  window.menuDrawn_ = menu->GetChanges();
  p.Fill(l.menuBar, kMenuColor);
  const MenuTracker& menus = app_.GetMenus();
  int highlighted = menus.GetWindow() == &window ? menus.BarItem() : MenuTracker::kNoItem;
  std::vector<Rect> rects = MenuBarItemRects(window);
  const MenuDef& def = menu->Def();
  const Font& font = SystemFont();
  for (std::size_t i = 0; i < def.size(); ++i) {
    bool lit = int(i) == highlighted;
    // Only an item without a pop-up can look grayed; one that opens a pop-up has no state looked
    // up.
    bool grayed = def[i].popup.empty() && menu->GetState(def[i].id) == MenuItemState::Grayed;
    Color bg = lit ? kHighlight : kMenuColor;
    // Gray wins over the highlight for the text, while the background still shows the highlight.
    Color fg = grayed ? kGrayText : lit ? kHighlightText : kMenuText;
    Painter item = p.Within(rects[i]);
    if (lit) item.Fill(rects[i], bg);
    item.PutText(rects[i].left + kMenuItemPadding, rects[i].top + (rects[i].GetHeight() - font.GetHeight()) / 2,
                 def[i].text, fg, bg);
  }
}

void Desktop::PaintButton(PushButton& button, const Painter& p) {
  Rect client = LayoutOf(button.Owner()).client;
  Rect r = button.GetRect().Offset(client.left, client.top);
  // Only the clip is cut to the client area; the full rectangle goes on to PaintPushButton, so a
  // button reaching past the edge is cut off instead of being squeezed.
  Painter clip = p.Within(r.Intersect(client));
  if (clip.Empty()) return;
  PaintPushButton(clip, button, r, app_.ShowsFocus(button));
}

}  // namespace platform
