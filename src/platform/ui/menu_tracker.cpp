/*
 * Runs a window's menus while they are in use, from mouse and key events to the chosen command.
 * The state is the tracked window, its current bar item and levels_, a stack of open pop-ups with
 * the cascaded ones on top. Open starts a stack, OpenSub adds to it, and OpenLevel saves the
 * pixels a pop-up will hide before drawing it. CloseLevelsFrom takes levels off from the top and
 * brings back what lay below. Choose ends tracking through Cancel before it sends the command, so
 * the command never runs with a pop-up still on the surface.
 */
#include "platform/ui/menu_tracker.h"

#include <algorithm>
#include <cctype>

#include "platform/gfx/font.h"
#include "platform/ui/application.h"
#include "platform/ui/backend.h"
#include "platform/ui/desktop.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

// Open levels hold pointers to these lists, so the lists must outlive them; as globals they do.
const std::vector<MenuItemDef> kMainSystemMenu = {{"Minimize", SC_MINIMIZE, {}, false},
                                                  {"Close\tAlt+F4", SC_CLOSE, {}, false}};
const std::vector<MenuItemDef> kDialogSystemMenu = {{"Close\tAlt+F4", SC_CLOSE, {}, false}};

constexpr int kArrowSpace = 12;  // room for the arrow of an item that opens a further pop-up
constexpr int kAcceleratorGap = 24;

bool IsSystemCommand(int id) { return id == SC_MINIMIZE || id == SC_CLOSE; }

// An item text "Name\tShortcut" splits into the name and the shortcut shown flush right.
std::pair<std::string_view, std::string_view> SplitText(const std::string& text) {
  // The views point into text, which has to outlive them. "Close\tAlt+F4" gives "Close" and
  // "Alt+F4"; without a tab the shortcut is empty.
  std::string_view all = text;
  std::size_t tab = all.find('\t');
  if (tab == std::string_view::npos) return {all, {}};
  return {all.substr(0, tab), all.substr(tab + 1)};
}

}  // namespace

const std::vector<MenuItemDef>& SystemMenuOf(const Window& window) {
  return (window.Attr().style & WS_MINIMIZEBOX) ? kMainSystemMenu : kDialogSystemMenu;
}

const std::vector<MenuItemDef>* MenuTracker::BarItems() const {
  if (!window_ || !window_->GetMenu()) return nullptr;
  return &window_->GetMenu()->Def();
}

int MenuTracker::BarCount() const {
  const auto* items = BarItems();
  return items ? int(items->size()) : 0;
}

int MenuTracker::BarItemAt(const Window& window, int x, int y) const {
  FrameLayout l = LayoutOf(window);
  if (l.sysBox.Contains(x, y)) return kSystemItem;
  if (!l.menuBar.Contains(x, y)) return kNoItem;
  std::vector<Rect> rects = MenuBarItemRects(window);
  for (std::size_t i = 0; i < rects.size(); ++i)
    if (rects[i].Contains(x, y)) return int(i);
  return kNoItem;
}

void MenuTracker::EnterBar(Window& window) {
  // Clears earlier tracking even when the new window turns out to have neither menu nor system
  // menu, in which case nothing is tracked afterwards.
  Cancel();
  bool hasMenu = window.GetMenu() && !window.GetMenu()->Def().empty();
  bool hasSystem = (window.Attr().style & WS_SYSMENU) != 0;
  if (!hasMenu && !hasSystem) return;
  window_ = &window;
  SetBarItem(hasMenu ? 0 : kSystemItem);
}

void MenuTracker::Open(Window& window, int index, bool highlightFirst) {
  // A different window needs the full Cancel, so that its caption or bar is redrawn without the
  // highlight; within one window closing the pop-ups is enough.
  if (window_ && window_ != &window) Cancel();
  CloseLevelsFrom(0);
  window_ = &window;
  // Comes before OpenLevel, so that the pixels saved there already show the bar with its new item.
  // An item without a pop-up gets only this highlight.
  SetBarItem(index);
  if (index == kSystemItem) {
    OpenLevel(SystemMenuOf(window), LayoutOf(window).sysBox, true, highlightFirst);
    return;
  }
  const auto* items = BarItems();
  if (!items || index < 0 || index >= int(items->size())) return;
  const MenuItemDef& item = (*items)[std::size_t(index)];
  if (!item.popup.empty()) OpenLevel(item.popup, MenuBarItemRects(window)[std::size_t(index)], true, highlightFirst);
}

void MenuTracker::Cancel() {
  CloseLevelsFrom(0);
  // Window and bar item are copied, then cleared before the redraw, so that code asking the
  // tracker during it finds no current item. stale_ is reset only after the levels are closed,
  // because CloseLevelsFrom still reads it.
  Window* window = window_;
  int bar = barItem_;
  window_ = nullptr;
  barItem_ = kNoItem;
  stale_ = false;
  if (!window || window->IsDestroyed()) return;
  Desktop& desktop = app_.GetDesktop();
  if (bar == kSystemItem) desktop.DrawCaption(*window);
  if (bar >= 0) desktop.DrawMenuBar(*window);
}

void MenuTracker::SetBarItem(int index) {
  int old = barItem_;
  barItem_ = index;
  // The new index is already stored here, so the redraws below see the new state; without a window
  // there is nothing to draw.
  if (old == index || !window_) return;
  Desktop& desktop = app_.GetDesktop();
  if (old == kSystemItem || index == kSystemItem) desktop.DrawCaption(*window_);
  if (old >= 0 || index >= 0) desktop.DrawMenuBar(*window_);
}

void MenuTracker::MoveBar(int step) {
  std::vector<int> order;
  if (window_->Attr().style & WS_SYSMENU) order.push_back(kSystemItem);
  for (int i = 0; i < BarCount(); ++i) order.push_back(i);
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), barItem_);
  int pos = at == order.end() ? 0 : int(at - order.begin());
  // Adding the size keeps the left operand of % from going negative. With the order system menu,
  // 0, 1 and a step of -1 from the system menu, (0 - 1 + 3) % 3 = 2 picks bar item 1.
  int next = order[std::size_t((pos + step + int(order.size())) % int(order.size()))];
  // Has to be read before the levels close, since it decides whether the next item opens its
  // pop-up too.
  bool wasOpen = PopupOpen();
  CloseLevelsFrom(0);
  if (wasOpen) {
    Open(*window_, next, true);
  } else {
    SetBarItem(next);
  }
}

// The order matters: DrawLevel fills the second and third rectangles as the shadow. The right
// strip starts lower and the bottom strip further right than the pop-up, which leaves two corners
// that belong to the windows below.
Region MenuTracker::Shape(const Level& level) const {
  const Rect& r = level.rect;
  return {r,
          {r.right, r.top + kPopupShadow, r.right + kPopupShadow, r.bottom + kPopupShadow},
          {r.left + kPopupShadow, r.bottom, r.right, r.bottom + kPopupShadow}};
}

Region MenuTracker::Covered() const {
  Region covered;
  for (const Level& level : levels_) {
    Region shape = Shape(level);
    covered.insert(covered.end(), shape.begin(), shape.end());
  }
  return covered;
}

void MenuTracker::OpenLevel(const std::vector<MenuItemDef>& items, Rect anchor, bool below, bool highlightFirst) {
  const Font& font = SystemFont();
  int nameWidth = 0, shortcutWidth = 0;
  bool cascades = false;
  for (const MenuItemDef& item : items) {
    auto [name, shortcut] = SplitText(item.text);
    nameWidth = std::max(nameWidth, font.TextWidth(name));
    // The gap is counted only for items with a shortcut, so a pop-up without any stays narrow.
    if (!shortcut.empty()) shortcutWidth = std::max(shortcutWidth, font.TextWidth(shortcut) + kAcceleratorGap);
    cascades = cascades || !item.popup.empty();
  }
  int width = 2 + 2 * kPopupTextIndent + nameWidth + shortcutWidth + (cascades ? kArrowSpace : 0);
  int height = 2 + int(items.size()) * kMenuItemHeight;

  // Below a bar item, or beside the item of the pop-up it cascades from; kept on the desktop.
  int x = below ? anchor.left : anchor.right - 2;
  // For a cascaded pop-up the one pixel up makes up for its top border, so its first item lines up
  // with the item it came from.
  int y = below ? anchor.bottom : anchor.top - 1;
  // A cascaded pop-up that would pass the right edge flips to the left side, again overlapping its
  // parent by two pixels: for a parent from 500 to 620 and a width of 150, x = 618 is too far
  // right and becomes 500 - 150 + 2 = 352.
  if (x + width + kPopupShadow > kDesktopWidth)
    x = below ? kDesktopWidth - kPopupShadow - width : anchor.left - width + 2;
  if (y + height + kPopupShadow > kDesktopHeight) y = kDesktopHeight - kPopupShadow - height;
  // A pop-up larger than the desktop keeps its top left corner visible.
  x = std::max(x, 0);
  y = std::max(y, 0);

  Level level;
  level.items = &items;
  level.rect = {x, y, x + width, y + height};
  level.highlight = highlightFirst && !items.empty() ? 0 : -1;
  const Surface& screen = app_.GetDesktop().GetSurface();
  // Covers the shadow as well, and is cut to the surface so that the copy below reads no pixel
  // outside it.
  level.savedRect = Rect{x, y, x + width + kPopupShadow, y + height + kPopupShadow}.Intersect(screen.GetBounds());
  level.saved = Surface(level.savedRect.GetWidth(), level.savedRect.GetHeight());
  for (int row = 0; row < level.savedRect.GetHeight(); ++row)
    for (int col = 0; col < level.savedRect.GetWidth(); ++col)
      level.saved.Set(col, row, screen.Get(level.savedRect.left + col, level.savedRect.top + row));
  // The pixels must be saved before DrawLevel paints over them. Growing levels_ may move its
  // elements, so references to a level do not survive this call.
  levels_.push_back(std::move(level));
  DrawLevel(levels_.size() - 1);
}

void MenuTracker::OpenSub(std::size_t level, bool highlightFirst) {
  const Level& parent = levels_[level];
  if (parent.highlight < 0) return;
  const MenuItemDef& item = (*parent.items)[std::size_t(parent.highlight)];
  if (item.popup.empty()) return;
  // The pop-up of this item is already open; leaving it alone avoids redrawing it on every mouse
  // move over the item.
  if (levels_.size() > level + 1 && levels_[level + 1].items == &item.popup) return;
  CloseLevelsFrom(level + 1);
  Rect r = ItemRect(level, parent.highlight);
  // The anchor joins the parent's left and right edges with the item's top and bottom. It is
  // passed by value, so it stays valid when OpenLevel grows levels_.
  OpenLevel(item.popup, {parent.rect.left, r.top, parent.rect.right, r.bottom}, false, highlightFirst);
}

void MenuTracker::CloseLevelsFrom(std::size_t first) {
  if (levels_.size() <= first) return;
  Surface& screen = app_.GetDesktop().GetSurface();
  Region gone;
  // Goes from the top down, because a level's saved pixels may include parts of the levels opened
  // before it.
  while (levels_.size() > first) {
    Level& level = levels_.back();
    Region shape = Shape(level);
    if (!stale_) {
      // Put back only what the pop-up itself covered: the corners beside its shadow are not its own.
      for (const Rect& part : Intersect(shape, level.savedRect))
        for (int y = part.top; y < part.bottom; ++y)
          for (int x = part.left; x < part.right; ++x)
            screen.Set(x, y, level.saved.Get(x - level.savedRect.left, y - level.savedRect.top));
    }
    gone.insert(gone.end(), shape.begin(), shape.end());
    levels_.pop_back();
  }
  app_.GetDesktop().MarkDirty(gone);
  // When stale_ is set the saved pixels were not put back, so the windows have to redraw the area.
  // Expose runs after the levels are popped, so that they no longer count as covering it. The flag
  // stays set while levels remain, as their saved pixels are not used either.
  if (stale_) {
    if (levels_.empty()) stale_ = false;
    // What changed below shows again through the windows' own repaint; the pop-ups left are drawn anew.
    app_.GetDesktop().Expose(gone);
    for (std::size_t i = 0; i < levels_.size(); ++i) DrawLevel(i);
  }
}

Rect MenuTracker::ItemRect(std::size_t level, int item) const {
  const Rect& r = levels_[level].rect;
  int top = r.top + 1 + item * kMenuItemHeight;
  return {r.left + 1, top, r.right - 1, top + kMenuItemHeight};
}

// Items that open a pop-up and the system commands do not depend on the window's menu. Id 0 and
// ids the menu does not know count as disabled.
bool MenuTracker::ItemEnabled(const MenuItemDef& item) const {
  if (!item.popup.empty() || IsSystemCommand(item.id)) return true;
  if (item.id == 0 || !window_ || !window_->GetMenu()) return false;
  return window_->GetMenu()->GetState(item.id) == MenuItemState::Enabled;
}

void MenuTracker::DrawLevel(std::size_t index) {
  Desktop& desktop = app_.GetDesktop();
  // The shapes of higher levels are cut out, so a lower pop-up can be redrawn without painting
  // over those it opened.
  Region clip{desktop.GetSurface().GetBounds()};
  for (std::size_t above = index + 1; above < levels_.size(); ++above)
    for (const Rect& r : Shape(levels_[above])) clip = Subtract(clip, r);
  Painter p(desktop.GetSurface(), std::move(clip));
  const Level& level = levels_[index];
  const Rect& r = level.rect;
  p.Fill(r, kMenuColor);
  p.Frame(r, kBlack);
  Region shape = Shape(level);
  p.Fill(shape[1], kDarkGray);
  p.Fill(shape[2], kDarkGray);

  const Font& font = SystemFont();
  for (std::size_t i = 0; i < level.items->size(); ++i) {
    const MenuItemDef& item = (*level.items)[i];
    Rect ir = ItemRect(index, int(i));
    bool lit = int(i) == level.highlight;
    Color bg = lit ? kHighlight : kMenuColor;
    // A disabled item stays gray even while it is highlighted.
    Color fg = !ItemEnabled(item) ? kGrayText : lit ? kHighlightText : kMenuText;
    Painter ip = p.Within(ir);
    if (lit) ip.Fill(ir, bg);
    auto [name, shortcut] = SplitText(item.text);
    int y = ir.top + (ir.GetHeight() - font.GetHeight()) / 2;
    ip.PutText(r.left + kPopupTextIndent, y, name, fg, bg);
    int right = r.right - kPopupTextIndent - (item.popup.empty() ? 0 : kArrowSpace);
    if (!shortcut.empty()) ip.PutText(right - font.TextWidth(shortcut), y, shortcut, fg, bg);
    if (!item.popup.empty()) {
      // A small black triangle pointing right.
      int ax = ir.right - kArrowSpace, cy = ir.top + ir.GetHeight() / 2;
      // Each column starts one pixel lower and ends one pixel higher than the one before, so the
      // distance from start to end goes 7, 5, 3, 1.
      for (int col = 0; col < 4; ++col) ip.Vline(ax + col, cy - 3 + col, cy + 4 - col, fg);
    }
  }
  desktop.MarkDirty(Shape(level));
}

void MenuTracker::SetHighlight(std::size_t level, int item) {
  if (levels_[level].highlight == item) return;
  // Deeper levels belong to the old highlight. They must close before the redraw, since restoring
  // their saved pixels afterwards would bring back part of the old picture.
  CloseLevelsFrom(level + 1);
  levels_[level].highlight = item;
  DrawLevel(level);
}

int MenuTracker::ItemAt(std::size_t level, int x, int y) const {
  const Level& l = levels_[level];
  Rect inside{l.rect.left + 1, l.rect.top + 1, l.rect.right - 1, l.rect.bottom - 1};
  if (!inside.Contains(x, y)) return -1;
  int item = (y - inside.top) / kMenuItemHeight;
  return item < int(l.items->size()) ? item : -1;
}

// Searches from the top, because a cascaded pop-up overlaps its parent and must win there. The
// shadow does not count as part of a level.
int MenuTracker::LevelAt(int x, int y) const {
  for (std::size_t i = levels_.size(); i-- > 0;)
    if (levels_[i].rect.Contains(x, y)) return int(i);
  return -1;
}

void MenuTracker::Choose(const MenuItemDef& item) {
  // Cancel clears window_, so the window is kept here for sending the command. item itself lies in
  // a menu's item list, not in a level, so closing the levels does not touch it.
  Window* window = window_;
  int id = item.id;
  Cancel();
  if (!window || window->IsDestroyed()) return;
  if (IsSystemCommand(id)) {
    app_.SystemCommand(*window, id);
  } else {
    app_.RouteCommand(*window, id);
  }
}

// Returns true when the menus have used up the event, and false when it should go on to the
// windows.
bool MenuTracker::Mouse(const InputEvent& e) {
  if (!IsActive()) return false;
  Window& window = *window_;
  int level = LevelAt(e.x, e.y);
  int item = level >= 0 ? ItemAt(std::size_t(level), e.x, e.y) : -1;
  int bar = BarItemAt(window, e.x, e.y);

  switch (e.type) {
    case InputEvent::Type::MouseMove:
      if (item >= 0) {
        SetHighlight(std::size_t(level), item);
        // Hovering opens a pop-up with nothing highlighted in it; the keyboard paths ask for the
        // first item instead.
        OpenSub(std::size_t(level), false);
      } else if (bar != kNoItem && PopupOpen() && bar != barItem_) {
        Open(window, bar, false);
      }
      return true;
    case InputEvent::Type::MouseDown:
      if (level >= 0) {
        if (item >= 0) {
          SetHighlight(std::size_t(level), item);
          OpenSub(std::size_t(level), false);
        }
        return true;
      }
      if (bar != kNoItem) {
        // A second press on the item whose pop-up is open closes the menus.
        if (bar == barItem_ && PopupOpen()) {
          Cancel();
        } else {
          Open(window, bar, false);
        }
        return true;
      } else {
        // A click outside closes the menus; it reaches the window below only when no pop-up was open.
        bool hadPopup = PopupOpen();
        Cancel();
        return hadPopup;
      }
    case InputEvent::Type::MouseUp:
      if (item >= 0) {
        const MenuItemDef& chosen = (*levels_[std::size_t(level)].items)[std::size_t(item)];
        // A release on a disabled item or on one with a pop-up leaves the menus open.
        if (chosen.popup.empty() && ItemEnabled(chosen)) Choose(chosen);
      } else if (bar >= 0 && bar == barItem_ && !PopupOpen()) {
        // A bar item without a pop-up acts as a command of its own, chosen when the button is
        // released over it.
        const MenuItemDef& chosen = (*BarItems())[std::size_t(bar)];
        if (chosen.popup.empty() && ItemEnabled(chosen)) Choose(chosen);
      }
      return true;
    default:
      return false;
  }
}

bool MenuTracker::Key(const InputEvent& e) {
  if (!IsActive()) return false;
  // Key releases are swallowed too, so the window below does not get the second half of a key
  // press used here.
  if (e.type != InputEvent::Type::KeyDown) return true;
  Window& window = *window_;
  switch (e.key) {
    case platform::Key::Escape:
      // Escape goes back one step at a time: a cascaded pop-up, then the first pop-up with the bar
      // item still current, then the tracking itself.
      if (levels_.size() > 1) {
        CloseLevelsFrom(levels_.size() - 1);
      } else if (!levels_.empty()) {
        CloseLevelsFrom(0);
      } else {
        Cancel();
      }
      break;
    case platform::Key::Left:
      if (levels_.size() > 1) {
        CloseLevelsFrom(levels_.size() - 1);
      } else {
        MoveBar(-1);
      }
      break;
    case platform::Key::Right: {
      if (!levels_.empty()) {
        const Level& last = levels_.back();
        if (last.highlight >= 0 && !(*last.items)[std::size_t(last.highlight)].popup.empty()) {
          OpenSub(levels_.size() - 1, true);
          break;
        }
      }
      // Reached also from a cascaded pop-up when its highlighted item opens nothing further;
      // MoveBar then closes all levels.
      MoveBar(1);
      break;
    }
    case platform::Key::Down:
    case platform::Key::Up: {
      if (levels_.empty()) {
        Open(window, barItem_, true);
        break;
      }
      std::size_t last = levels_.size() - 1;
      int count = int(levels_[last].items->size());
      if (count == 0) break;
      int h = levels_[last].highlight;
      // Both directions wrap, and a highlight of -1 enters at the near end. With three items, Down
      // goes from 2 to 0 and from -1 to 0, while Up goes from 0 or -1 to 2. Disabled items are not
      // skipped.
      int next = e.key == platform::Key::Down ? (h + 1) % count : (h <= 0 ? count - 1 : h - 1);
      SetHighlight(last, next);
      break;
    }
    case platform::Key::Return: {
      if (levels_.empty()) {
        const auto* items = BarItems();
        // A bar item without a pop-up is chosen at once if enabled; the system menu and the other
        // items open instead.
        if (barItem_ >= 0 && items && (*items)[std::size_t(barItem_)].popup.empty()) {
          const MenuItemDef& chosen = (*items)[std::size_t(barItem_)];
          if (ItemEnabled(chosen)) Choose(chosen);
        } else {
          Open(window, barItem_, true);
        }
        break;
      }
      ChooseHighlighted();
      break;
    }
    case platform::Key::Letter:
      LetterKey(e.letter);
      break;
    default:
      break;
  }
  return true;
}

void MenuTracker::ChooseHighlighted() {
  // Needs at least one open level; both callers make sure of that.
  const Level& last = levels_.back();
  if (last.highlight < 0) return;
  const MenuItemDef& chosen = (*last.items)[std::size_t(last.highlight)];
  if (!chosen.popup.empty()) {
    OpenSub(levels_.size() - 1, true);
  } else if (ItemEnabled(chosen)) {
    Choose(chosen);
  }
}

namespace {

// The first of items after index from, going round, whose text (leading blanks aside) starts with
// letter, or -1; matches says how many items start with it.
int NextStartingWith(const std::vector<MenuItemDef>& items, int from, char letter, int& matches) {
  const int count = int(items.size());
  int next = -1;
  matches = 0;
  for (int step = 1; step <= count; ++step) {
    // A negative from starts the search at item 0. With from = 2 and five items the order is 3, 4,
    // 0, 1, 2, so the current item comes last and is found again when it is the only match.
    const int i = ((from < 0 ? -1 : from) + step) % count;
    const std::string& text = items[std::size_t(i)].text;
    const std::size_t at = text.find_first_not_of(' ');
    // Only the item's character is lowered, so letter has to arrive in lower case.
    if (at == std::string::npos || std::tolower(static_cast<unsigned char>(text[at])) != letter) continue;
    if (matches++ == 0) next = i;
  }
  return next;
}

}  // namespace

// A letter, as menus without marked access keys take it: on the bar it opens the menu whose title starts
// with it; in an open menu it highlights the next item that starts with it, and chooses it when no
// other item does.
void MenuTracker::LetterKey(char letter) {
  int matches = 0;
  if (levels_.empty()) {
    const auto* items = BarItems();
    if (!items) return;
    const int next = NextStartingWith(*items, barItem_, letter, matches);
    if (next < 0) return;
    const MenuItemDef& item = (*items)[std::size_t(next)];
    if (!item.popup.empty()) {
      // On the bar the first match acts at once, however many titles share the letter; matches is
      // used only for pop-ups.
      Open(*window_, next, true);
    } else if (ItemEnabled(item)) {
      Choose(item);
    } else {
      SetBarItem(next);
    }
    return;
  }
  const std::size_t last = levels_.size() - 1;
  const int next = NextStartingWith(*levels_[last].items, levels_[last].highlight, letter, matches);
  if (next < 0) return;
  // With several matches, pressing the letter again moves on to the next one, since the search
  // starts after the highlight set here.
  SetHighlight(last, next);
  if (matches == 1) ChooseHighlighted();
}

}  // namespace platform
