#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/trace.h"
#include "platform/gfx/surface.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"

namespace platform {

class Backend;
class Desktop;
class MenuTracker;
class PushButton;
struct InputEvent;

enum class MenuChoice { Chosen, Grayed, Absent };

// The application object: the desktop with its windows, the message queue and loop, the focus, command
// routing, paint scheduling and modal dialogs. Everything runs on the one thread of the loop.
class Application {
 public:
  Application(std::string name, const Resources& resources);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  const std::string& GetName() const { return name_; }
  const Resources& GetResources() const { return resources_; }
  Trace& GetTrace() { return trace_; }
  Desktop& GetDesktop() { return *desktop_; }
  const Surface& Screen() const;  // the 640 × 480 desktop as last composed

  // Creates the main window on the desktop and shows it; the application owns it.
  Window* SetMainWindow(std::unique_ptr<Window> window);
  Window* MainWindow() const { return main_.get(); }
  // Creates a window that a window kind built, shows it on top and gives it the focus. Its parent owns
  // it; a window without a parent is refused (only the main window has none).
  Window* MakeWindow(std::unique_ptr<Window> window);

  // Runs the dialog made from the named template modally with owner as its parent and returns its
  // result (the id of the button that ended it, or 2 for Escape / close). Input to every other window
  // is blocked meanwhile. A missing template returns -1 at once.
  int ExecDialog(const std::string& templateName, Window* owner);
  // A modal box with text and an OK button. Headless, it also writes the text to stderr and ends by itself.
  void MessageBox(Window* owner, const std::string& text, const std::string& caption);

  // SendMessage(target, WM_COMMAND, id, 0): a command without a control, routed at once through the
  // focus window and its ancestors; returns when the handler has finished.
  void SendCommand(Window* target, int id);
  // What a user choosing item id from the active window's menu does.
  MenuChoice ChooseMenuItem(int id);
  // The window object with the keyboard focus: a window, or the owner of the focused button.
  Window* FocusWindow() const;
  PushButton* FocusButton() const;
  // What window's caption bar shows: its caption, or for a few seconds after Print Screen where the
  // picture went.
  const std::string& CaptionText(const Window& window) const;
  // Whether button draws the focus frame: it has the focus, and the focus was not given quietly (see
  // focusHidden_).
  bool ShowsFocus(const PushButton& button) const { return focusButton_ == &button && !focusHidden_; }

  // Runs the message loop on backend until the main window is destroyed; returns the exit code 0.
  int Run(Backend& backend);
  // An action for the moment the loop starts, after the message boxes asked for before it: for a modal
  // dialog that the program shows at start.
  void AtLoopStart(std::function<void()> action) { startActions_.push_back(std::move(action)); }
  // Runs only a message box over the main window on backend, returning once it is closed (or the input
  // ended): for a program that shows one notice and ends without running.
  void RunMessageBox(Backend& backend, const std::string& text, const std::string& caption);
  // Handles every message pending, paints included, without waiting for input. Used by the headless
  // backend before each script line and by tests.
  void DispatchPending();
  // Delivers one input event as the loop would.
  void Deliver(const struct InputEvent& event);
  bool Headless() const { return headless_; }
  void SetHeadless(bool headless) { headless_ = headless; }

  // Called after every message handled, with the message's name; tests and debug builds check the GDI
  // object counts here.
  void SetAfterMessage(std::function<void(const char* message)> hook) { afterMessage_ = std::move(hook); }

  // The window layer's own workings, used by windows, the desktop and the menus.
  MenuTracker& GetMenus() { return *menus_; }
  // Moves the keyboard focus to window (or to button, one of its buttons; then window is its owner),
  // redrawing the buttons and captions whose look changes.
  void SetFocus(Window* window, PushButton* button = nullptr);
  // Gives button the focus without showing its frame (see focusHidden_).
  void SetQuietFocus(PushButton& button);
  bool MinimizePressed(const Window& window) const { return minimizeCapture_ == &window && minimizePressed_; }
  // A command without a control addressed to target (a menu choice, SendMessage): through the focus
  // window and its ancestors, as far as target.
  void RouteCommand(Window& target, int id);
  // The system-menu commands SC_MINIMIZE and SC_CLOSE of window.
  void SystemCommand(Window& window, int command);
  // Whether the loop ended its input (the script is over, or the SDL window went away).
  bool InputEnded() const { return inputEnded_; }

 private:
  class MessageScope;
  void Create(Window& window);
  void DestroyWindow(Window& window);
  bool Step();
  bool PaintOne();
  void PaintWindow(Window& window);
  void HandleInput(const InputEvent& event);
  void HandleMouse(const InputEvent& event);
  void HandleKey(const InputEvent& event);
  void ToggleMenu();
  void PrintScreen();
  bool IsPrintScreen(const InputEvent& event) const;
  void EndNotice();
  std::string CaptionNotice(const std::string& text, const Window& window) const;
  void Click(PushButton& button);
  void CycleFocus(Window& window, int step);
  void EndInput();
  void AfterMessage(const char* message);
  void UpdateTitle();
  void BeginRun(Backend& backend);
  void Present();
  int RunModal(std::unique_ptr<Window> dialog);
  void ReleaseClosed();

  friend class Window;
  friend class Desktop;
  std::string name_;
  const Resources& resources_;
  Trace trace_;
  std::unique_ptr<Desktop> desktop_;
  std::unique_ptr<Window> main_;
  std::vector<std::unique_ptr<Window>> graveyard_;  // closed windows released after the current message
  std::function<void(const char*)> afterMessage_;
  bool headless_ = false;

  std::unique_ptr<MenuTracker> menus_;
  std::deque<std::unique_ptr<InputEvent>> queue_;  // input waiting to be handled
  Backend* backend_ = nullptr;                     // while Run runs
  Window* focusWindow_ = nullptr;
  PushButton* focusButton_ = nullptr;
  // The focus button was given by the program, not by the user (the first button at start, the button
  // that opened a screen once it closes): it takes Return and Space, but its frame shows only after the
  // user's Tab, so the window looks as it did without a focused button. Tab then shows the frame where
  // the focus is, Shift+Tab goes on to the button before.
  bool focusHidden_ = false;
  PushButton* capture_ = nullptr;      // the button the mouse was pressed on
  PushButton* spaceButton_ = nullptr;  // the button Space was pressed on
  Window* minimizeCapture_ = nullptr;  // the window whose minimize box the mouse was pressed on
  bool minimizePressed_ = false;
  bool altAlone_ = false;  // Alt is down and no other key or button came since
  int depth_ = 0;          // messages being handled, nested
  bool inputEnded_ = false;
  std::string title_;
  Window* noticeWindow_ = nullptr;  // the window whose caption shows notice_
  std::string notice_;
  std::vector<std::pair<std::string, std::string>> deferredBoxes_;  // message boxes before the loop ran
  std::vector<std::function<void()>> startActions_;
};

}  // namespace platform
