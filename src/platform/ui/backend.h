#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/surface.h"

namespace platform {

enum class Key : int {
  None,
  Return,
  Escape,
  Tab,
  Space,
  Up,
  Down,
  Left,
  Right,
  F10,
  Alt,
  F4,
  Print,
  Other,
  F1,
  Backspace,
  PageUp,
  PageDown,
  End,
  Comma,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Home,
  Letter,  // a letter key; InputEvent::letter says which
};

struct InputEvent {
  // NoticeOver: the time a notice shows in a caption has run out.
  enum class Type { MouseDown, MouseUp, MouseMove, KeyDown, KeyUp, Close, NoticeOver };
  Type type = Type::MouseMove;
  int x = 0, y = 0;  // desktop pixels
  Key key = Key::None;
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  char letter = 0;  // 'a'..'z' for Key::Letter
};

class Application;

// Where a real window stands on the screen (its top-left, in screen pixels) and its scale.
struct WindowPlace {
  int x = 0, y = 0, scale = 0;
};

// Where input comes from and where frames go. The window layer owns the loop and this interface; the
// implementations, the SDL window and the headless script, live in platform/backend, the one folder
// where an SDL type or call appears.
class Backend {
 public:
  virtual ~Backend() = default;
  // Called by the loop only when no message is pending. Fills event and returns true, or returns false
  // when input has ended (the script is over), after which the application closes the main window.
  virtual bool WaitEvent(Application& app, InputEvent& event) = 0;
  // Input that is ready now, without waiting; the loop takes all of it before it paints.
  virtual bool PollEvent(InputEvent& event) {
    (void)event;
    return false;
  }
  // Shows the desktop as composed now. drawn holds every pixel drawn since the last present (the whole
  // desktop the first time); nothing outside it changed.
  virtual void Present(const Surface& desktop, const std::vector<Rect>& drawn) = 0;
  virtual void SetTitle(const std::string& title) { (void)title; }
  // Shows text in place of the title for a few seconds (where a Print Screen picture went); a backend
  // with a clock then sends NoticeOver.
  virtual void Notify(const std::string& text) { (void)text; }
  virtual void Minimize() {}
  // Where the real window stands now; nothing for a backend without one.
  virtual std::optional<WindowPlace> GetPlace() const { return std::nullopt; }
  // The application whose desktop this backend shows, before its loop runs: the real window asks it
  // which presses move the window.
  virtual void Attach(Application& app) { (void)app; }
  // Hands over a listening, non-blocking socket: every connection to it asks the window to come to the
  // front (a second copy of the program was started). The caller keeps it open while the loop runs.
  virtual void AcceptRaiseRequests(int listenFd) { (void)listenFd; }
  // A headless backend: message boxes write to stderr and end by themselves.
  virtual bool Headless() const { return false; }
  // The program's exit code as this backend sees it: 0, or 2 after a bad script line.
  virtual int ExitCode() const { return 0; }
};

// Runs the application's loop on backend until the main window is destroyed (or the input ends) and
// returns the program's exit code. The program picks the backend: a HeadlessBackend on the script, or
// MakeSdlBackend for the real window.
int RunApplication(Application& app, Backend& backend);

}  // namespace platform
