#pragma once
// The 640 × 480 desktop: the framebuffer every window draws into, the z-order, the window frames (border,
// caption, system-menu and minimize boxes, menu bar) and the buttons, what part of a window nothing above
// covers, hit tests, and what happens to the windows below when one goes away.
#include <vector>

#include "platform/gfx/color.h"
#include "platform/gfx/surface.h"
#include "platform/ui/painter.h"
#include "platform/ui/region.h"

namespace platform {

class Application;
class PushButton;
class Window;

// Desktop metrics, fixed: a 640 × 480 window at (0,0) with a menu has its caption bar at y = 1..18, a
// separator at y = 19, the menu bar at y = 20..37, a separator at y = 38 and the client area at
// x = 1..638, y = 39..478.
inline constexpr int kDesktopWidth = 640;
inline constexpr int kDesktopHeight = 480;
inline constexpr int kBorderWidth = 1;
inline constexpr int kDialogFrameWidth = 4;  // black, two pixels of the caption colour, black
inline constexpr int kCaptionHeight = 18;
inline constexpr int kMenuBarHeight = 18;
inline constexpr int kBoxWidth = 18;        // the system-menu and minimize boxes
inline constexpr int kMenuItemPadding = 8;  // blank on each side of a bar item's text

// The Windows 3.x default colour scheme.
inline constexpr Color kBlack = RGB(0, 0, 0);
inline constexpr Color kWhite = RGB(255, 255, 255);
inline constexpr Color kLightGray = RGB(192, 192, 192);
inline constexpr Color kDarkGray = RGB(128, 128, 128);
inline constexpr Color kActiveCaption = RGB(0, 0, 128);
inline constexpr Color kActiveCaptionText = kWhite;
inline constexpr Color kInactiveCaption = kWhite;
inline constexpr Color kInactiveCaptionText = kBlack;
inline constexpr Color kMenuColor = kWhite;
inline constexpr Color kMenuText = kBlack;
inline constexpr Color kGrayText = kDarkGray;
inline constexpr Color kHighlight = RGB(0, 0, 128);
inline constexpr Color kHighlightText = kWhite;
inline constexpr Color kButtonFace = kLightGray;
inline constexpr Color kButtonShadow = kDarkGray;
inline constexpr Color kButtonHighlight = kWhite;
inline constexpr Color kDesktopColor = RGB(0, 128, 128);
inline constexpr Color kWindowBackground = kLightGray;  // the class background of the program's windows
inline constexpr Color kDialogBackground = kWhite;

// Where the parts of a window's frame are, in desktop coordinates; a part the window lacks is empty.
struct FrameLayout {
  Rect window;
  Rect caption;      // the whole caption bar
  Rect captionText;  // the caption bar between the boxes
  Rect sysBox;
  Rect minBox;
  Rect menuBar;
  Rect client;
};
FrameLayout LayoutOf(const Window& window);
// The window rectangle that puts a dialog's client area at client (desktop coordinates).
Rect DialogWindowRect(const Rect& client);
// The bar items of the window's menu, left to right as the menu lists them ("Help" flush right).
std::vector<Rect> MenuBarItemRects(const Window& window);

enum class HitArea { Nothing, Frame, Caption, SysMenuBox, MinimizeBox, MenuBar, Client, Button };
struct Hit {
  Window* window = nullptr;
  HitArea area = HitArea::Nothing;
  PushButton* button = nullptr;
};

class Desktop {
 public:
  explicit Desktop(Application& app);

  Surface& GetSurface() { return surface_; }
  const Surface& GetSurface() const { return surface_; }
  const std::vector<Window*>& GetWindows() const { return zorder_; }  // bottom to top

  void Add(Window& window);  // on top
  // Takes the window off; returns what it had covered and now shows what is below.
  Region Remove(Window& window);
  // What lies below the region now shows again: frames redrawn, client parts invalidated with erase.
  void Expose(Region region);

  Hit HitTest(int x, int y) const;
  // The topmost modal window, and whether a window sits beneath it (and so gets no input).
  Window* TopModal() const;
  bool Blocked(const Window& window) const;

  // The part of area (desktop coordinates) of the window that nothing above covers: neither a window
  // higher in the z-order nor an open menu.
  Region Uncovered(const Window& window, const Rect& area) const;
  // What a DC of the window may draw on: its client area's uncovered part, less its buttons.
  Region ClientClip(const Window& window) const;

  // The platform's parts of a window, redrawn where nothing covers them (and, for the second form,
  // only inside clip).
  void DrawFrame(Window& window);
  void DrawFrame(Window& window, const Region& clip);
  void DrawCaption(Window& window);
  void DrawMenuBar(Window& window);
  void DrawButton(PushButton& button);
  // Redraws the menu bars whose menus changed since they were drawn.
  void RefreshMenuBars();

  // What was drawn on the surface since the last present: rectangles that hold every pixel written
  // (possibly more), so that the real window looks at nothing else.
  bool Dirty() const { return !drawn_.empty(); }
  const std::vector<Rect>& GetDrawn() const { return drawn_; }
  void MarkDirty(const Rect& area);
  void MarkDirty(const Region& area) { MarkDirty(Bounds(area)); }
  void ClearDirty() { drawn_.clear(); }

 private:
  void PaintFrame(Window& window, const Painter& p);
  void PaintCaption(Window& window, const FrameLayout& layout, const Painter& p);
  void PaintMenuBar(Window& window, const FrameLayout& layout, const Painter& p);
  void PaintButton(PushButton& button, const Painter& p);

  Application& app_;
  Surface surface_;
  std::vector<Window*> zorder_;
  std::vector<Rect> drawn_{surface_.GetBounds()};
};

}  // namespace platform
