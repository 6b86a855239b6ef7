#pragma once
#include <string>

#include "platform/gfx/surface.h"

namespace platform {

enum class Key { None, Return, Escape, Tab, Space, Up, Down, Left, Right, F10, Alt, F4, Print, Other };

struct InputEvent {
  enum class Type { MouseDown, MouseUp, MouseMove, KeyDown, KeyUp, Close };
  Type type = Type::MouseMove;
  int x = 0, y = 0;  // desktop pixels
  Key key = Key::None;
  bool shift = false;
  bool alt = false;
};

class Application;

// Where input comes from and where frames go: the SDL window or the headless script. No SDL type or
// call appears outside this folder.
class Backend {
 public:
  virtual ~Backend() = default;
  // Called by the loop only when no message is pending. Fills event and returns true, or returns false
  // when input has ended (the script is over), after which the application closes the main window.
  virtual bool waitEvent(Application& app, InputEvent& event) = 0;
  // Shows the desktop as composed now.
  virtual void present(const Surface& desktop) = 0;
  virtual void setTitle(const std::string& title) { (void)title; }
  virtual void minimize() {}
};

}  // namespace platform
