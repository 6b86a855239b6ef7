#pragma once
// The open menus of a window: the highlighted bar item, the pop-ups open below it (cascading), and how
// the mouse and the keyboard move among them. Pop-ups save what they cover and put it back when they
// close, unless something below changed meanwhile; then the windows below repaint it.
#include <vector>

#include "platform/gfx/surface.h"
#include "platform/ui/region.h"
#include "platform/ui/resources.h"

namespace platform {

class Application;
class Window;
struct InputEvent;

// The system-menu commands.
inline constexpr int SC_MINIMIZE = 0xF020;
inline constexpr int SC_CLOSE = 0xF060;

inline constexpr int kMenuItemHeight = 18;
inline constexpr int kPopupTextIndent = 14;  // from the pop-up's edge to its items' texts
inline constexpr int kPopupShadow = 2;

// The system menu of the main window (Minimize, Close) and of a dialog (Close).
const std::vector<MenuItemDef>& SystemMenuOf(const Window& window);

class MenuTracker {
 public:
  static constexpr int kNoItem = -2;
  static constexpr int kSystemItem = -1;  // the system-menu box, left of the bar's first item

  explicit MenuTracker(Application& app) : app_(app) {}

  bool IsActive() const { return window_ != nullptr; }
  Window* GetWindow() const { return window_; }
  int BarItem() const { return barItem_; }  // highlighted: an index into the bar, kSystemItem or kNoItem
  bool PopupOpen() const { return !levels_.empty(); }

  // F10 or Alt: highlights the first bar item (the system-menu box when there is no menu).
  void EnterBar(Window& window);
  // Opens bar item index (or kSystemItem); highlightFirst as the keyboard does.
  void Open(Window& window, int index, bool highlightFirst);
  // Closes every pop-up and leaves the bar.
  void Cancel();
  // Input while active; true when the menu took it.
  bool Mouse(const InputEvent& event);
  bool Key(const InputEvent& event);
  // The bar item of the window under desktop point (x, y): an index, kSystemItem or kNoItem.
  int BarItemAt(const Window& window, int x, int y) const;

  // The desktop area the open pop-ups cover (shadows included).
  Region Covered() const;
  // Something drew below the open pop-ups: what they saved is stale, so closing them repaints instead.
  void NoteDrawingBelow() {
    if (!levels_.empty()) stale_ = true;
  }
  void WindowGone(const Window& window) {
    if (window_ == &window) Cancel();
  }

 private:
  struct Level {
    const std::vector<MenuItemDef>* items = nullptr;
    Rect rect;  // the pop-up without its shadow
    int highlight = -1;
    Rect savedRect;  // the pop-up with its shadow, on the desktop
    Surface saved;   // what lay there before it opened
  };

  const std::vector<MenuItemDef>* BarItems() const;
  int BarCount() const;
  void OpenLevel(const std::vector<MenuItemDef>& items, Rect anchor, bool below, bool highlightFirst);
  void OpenSub(std::size_t level, bool highlightFirst);
  Region Shape(const Level& level) const;
  void CloseLevelsFrom(std::size_t level);
  void SetHighlight(std::size_t level, int item);
  void DrawLevel(std::size_t level);
  void SetBarItem(int index);
  void MoveBar(int step);
  int ItemAt(std::size_t level, int x, int y) const;
  int LevelAt(int x, int y) const;
  void Choose(const MenuItemDef& item);
  void ChooseHighlighted();
  void LetterKey(char letter);
  bool ItemEnabled(const MenuItemDef& item) const;
  Rect ItemRect(std::size_t level, int item) const;

  Application& app_;
  Window* window_ = nullptr;
  int barItem_ = kNoItem;
  std::vector<Level> levels_;
  bool stale_ = false;
};

}  // namespace platform
