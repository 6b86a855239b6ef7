#pragma once
#include <string>

#include "platform/gfx/geometry.h"

namespace platform {

class Window;

// A push button in the Windows 3.x look. It reports a click (press inside, release inside, with the
// mouse captured meanwhile; or Space / Return while it has the focus) to its owner as a command with
// its id, and never acts itself.
class PushButton {
 public:
  PushButton(Window& owner, int id, std::string text, Rect rect, bool isDefault);
  Window& Owner() const { return owner_; }
  int Id() const { return id_; }
  const std::string& GetText() const { return text_; }
  Rect GetRect() const { return rect_; }  // in the owner's client coordinates
  bool IsDefault() const { return default_; }
  bool Pressed() const { return pressed_; }
  void SetPressed(bool pressed) { pressed_ = pressed; }

 private:
  Window& owner_;
  int id_;
  std::string text_;
  Rect rect_;
  bool default_;
  bool pressed_ = false;
};

}  // namespace platform
