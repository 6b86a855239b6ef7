#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/menu.h"

namespace platform {

class Application;
class PushButton;
enum class Key : int;

inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000u;

// Creation attributes, set by a window kind's constructor before the application creates the window.
struct WindowAttr {
  std::uint32_t style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
  int x = 0, y = 0, width = 640, height = 480;
  std::unique_ptr<Menu> menu;
};

// A top-level window object: main window, screen or dialog. It owns its push buttons and the pop-ups it
// owns. Client coordinates start below the caption and menu bars (see the desktop metrics).
class Window {
 public:
  Window(Application& app, Window* parent, std::string caption);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Application& App() const { return app_; }
  Window* Parent() const { return parent_; }
  const std::string& GetCaption() const { return caption_; }
  WindowAttr& Attr() { return attr_; }
  const WindowAttr& Attr() const { return attr_; }
  Menu* GetMenu() const { return attr_.menu.get(); }
  // Buttons are created in the order they are added, with the window, and drawn by the platform.
  PushButton* AddButton(int id, std::string text, int x, int y, int width, int height, bool isDefault = false);
  const std::vector<std::unique_ptr<PushButton>>& GetButtons() const { return buttons_; }

  bool Created() const { return created_; }
  bool IsDestroyed() const { return destroyed_; }
  // The client area in client coordinates: (0, 0) to its width and height.
  Rect ClientRect() const;
  // The client area's top-left on the desktop.
  Point ClientOrigin() const;

  // Marks rect (client coordinates; null for the whole client area) as needing paint; erase fills it
  // with the class background before the paint.
  void InvalidateRect(const Rect* rect, bool erase);
  // A DC for the client area, clipped to its uncovered part; must be released with ReleaseDC.
  HDC GetDC();
  void ReleaseDC(HDC dc);
  // Destroys the window and every pop-up it owns; the object is released once the current message has
  // been handled, so a handler may close its own window.
  void CloseWindow();

  // The paint cycle: BeginPaint takes the invalid rectangle (client coordinates) and validates it, erases
  // it with the class background when that was asked for, and returns a DC clipped to it and to the
  // uncovered part of the client area; EndPaint releases that DC.
  HDC BeginPaint(Rect& paintRect);
  void EndPaint(HDC dc);
  Rect InvalidRect() const { return invalid_; }

  // The class background that erasing fills with: light grey RGB(192,192,192).
  virtual Color Background() const;
  // A modal window (a dialog) blocks input to every window beneath it.
  virtual bool Modal() const { return false; }

  // Message handlers a window kind overrides.
  virtual void Paint(HDC dc, const Rect& paintRect);  // the DC is clipped to paintRect
  virtual bool Command(int id);                       // WM_COMMAND; false when this kind has no handler
  virtual void LButtonDown(int x, int y);             // client coordinates
  // A key pressed while this window is active and no menu is open; true when the window used it, and
  // the platform then does nothing more with it.
  virtual bool KeyDown(Key key, bool shift) {
    (void)key;
    (void)shift;
    return false;
  }
  virtual void Destroyed();  // WM_DESTROY

 private:
  friend class Application;
  friend class Desktop;
  Application& app_;
  Window* parent_;
  std::string caption_;
  WindowAttr attr_;
  std::vector<std::unique_ptr<PushButton>> buttons_;
  std::vector<std::unique_ptr<Window>> popups_;  // the pop-ups this window owns
  bool created_ = false;
  bool destroyed_ = false;
  Rect invalid_;
  bool eraseBackground_ = false;
  std::vector<HDC> dcs_;               // handed out by GetDC and BeginPaint, not yet released
  unsigned menuDrawn_ = 0;             // the menu's change count when its bar was last drawn
  PushButton* returnFocus_ = nullptr;  // the parent's button that had the focus when this window opened
};

}  // namespace platform
