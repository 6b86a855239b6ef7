#include "platform/ui/application.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/gdi/gdi.h"
#include "platform/gfx/font.h"
#include "platform/ui/backend.h"
#include "platform/ui/desktop.h"
#include "platform/ui/desktop_picture.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/push_button.h"

namespace platform {

namespace {

const char* MessageName(const InputEvent& event) {
  switch (event.type) {
    case InputEvent::Type::MouseDown:
      return "WM_LBUTTONDOWN";
    case InputEvent::Type::MouseUp:
      return "WM_LBUTTONUP";
    case InputEvent::Type::MouseMove:
      return "WM_MOUSEMOVE";
    case InputEvent::Type::KeyDown:
      return "WM_KEYDOWN";
    case InputEvent::Type::KeyUp:
      return "WM_KEYUP";
    case InputEvent::Type::Close:
      return "WM_CLOSE";
    case InputEvent::Type::NoticeOver:
      return "WM_TIMER";
  }
  return "WM_NULL";
}

}  // namespace

// One message being handled: when it is done, the after-message checks run and, once no message is
// being handled any more, the closed windows are released.
class Application::MessageScope {
 public:
  MessageScope(Application& app, const char* name) : app_(app), name_(name) { ++app_.depth_; }
  ~MessageScope() {
    --app_.depth_;
    app_.AfterMessage(name_);
  }
  MessageScope(const MessageScope&) = delete;
  MessageScope& operator=(const MessageScope&) = delete;

 private:
  Application& app_;
  const char* name_;
};

Application::Application(std::string name, const Resources& resources)
    : name_(std::move(name)),
      resources_(resources),
      desktop_(std::make_unique<Desktop>(*this)),
      menus_(std::make_unique<MenuTracker>(*this)) {}

Application::~Application() {
  graveyard_.clear();
  main_.reset();
}

const Surface& Application::Screen() const { return desktop_->GetSurface(); }

Window* Application::SetMainWindow(std::unique_ptr<Window> window) {
  assert(window && !main_);
  main_ = std::move(window);
  Create(*main_);
  // The main window starts with its first button focused, as a dialog starts on its default button.
  if (!main_->buttons_.empty()) SetQuietFocus(*main_->buttons_.front());
  return main_.get();
}

Window* Application::MakeWindow(std::unique_ptr<Window> window) {
  if (!window || !window->parent_ || !window->parent_->created_ || window->parent_->destroyed_) return nullptr;
  Window* raw = window.get();
  if (focusButton_ && &focusButton_->Owner() == raw->parent_) raw->returnFocus_ = focusButton_;
  raw->parent_->popups_.push_back(std::move(window));
  Create(*raw);
  return raw;
}

void Application::Create(Window& window) {
  window.created_ = true;
  desktop_->Add(window);
  // A dialog starts with the focus on its default button, any other window with the focus on itself.
  PushButton* first = nullptr;
  if (window.Modal()) {
    for (const auto& button : window.buttons_)
      if (!first || (button->IsDefault() && !first->IsDefault())) first = button.get();
  }
  SetFocus(&window, first);
  desktop_->DrawFrame(window);
  window.InvalidateRect(nullptr, true);
}

void Application::DestroyWindow(Window& window) {
  if (!window.created_ || window.destroyed_) return;
  // The pop-ups it owns go first, topmost first.
  std::vector<Window*> owned;
  for (const auto& popup : window.popups_)
    if (!popup->destroyed_) owned.push_back(popup.get());
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) DestroyWindow(**it);

  window.destroyed_ = true;
  menus_->WindowGone(window);
  if (capture_ && &capture_->Owner() == &window) capture_ = nullptr;
  if (spaceButton_ && &spaceButton_->Owner() == &window) spaceButton_ = nullptr;
  if (minimizeCapture_ == &window) minimizeCapture_ = nullptr;
  if (noticeWindow_ == &window) noticeWindow_ = nullptr;

  bool hadFocus = FocusWindow() == &window;
  Region uncovered = desktop_->Remove(window);
  if (hadFocus) {
    Window* next = window.parent_;
    while (next && next->destroyed_) next = next->parent_;
    focusWindow_ = nullptr;
    focusButton_ = nullptr;
    SetFocus(next);
    // The button that opened the window has the focus again, so that Tab goes on from there.
    if (next && next == window.parent_ && window.returnFocus_) {
      for (const auto& button : next->buttons_)
        if (button.get() == window.returnFocus_) SetQuietFocus(*button);
    }
  }
  desktop_->Expose(std::move(uncovered));
  window.Destroyed();

  // Released once the current message is done: a handler may be closing its own window.
  std::unique_ptr<Window> holder;
  if (main_.get() == &window) {
    holder = std::move(main_);
  } else if (window.parent_) {
    auto& siblings = window.parent_->popups_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
      if (it->get() == &window) {
        holder = std::move(*it);
        siblings.erase(it);
        break;
      }
    }
  }
  if (holder) graveyard_.push_back(std::move(holder));
}

void Application::ReleaseClosed() {
  std::vector<std::unique_ptr<Window>> closed = std::move(graveyard_);
  graveyard_.clear();
  closed.clear();
}

Window* Application::FocusWindow() const { return focusButton_ ? &focusButton_->Owner() : focusWindow_; }

PushButton* Application::FocusButton() const { return focusButton_; }

void Application::SetFocus(Window* window, PushButton* button) {
  if (button) window = &button->Owner();
  if (window && (!window->created_ || window->destroyed_)) return;
  Window* oldActive = FocusWindow();
  PushButton* oldButton = focusButton_;
  const bool wasHidden = focusHidden_;
  focusWindow_ = window;
  focusButton_ = button;
  focusHidden_ = false;
  if (oldButton != button || (button && wasHidden)) {
    if (oldButton) desktop_->DrawButton(*oldButton);
    if (button) desktop_->DrawButton(*button);
  }
  Window* active = FocusWindow();
  if (oldActive != active) {
    if (oldActive) desktop_->DrawCaption(*oldActive);
    if (active) desktop_->DrawCaption(*active);
  }
}

void Application::SetQuietFocus(PushButton& button) {
  SetFocus(&button.Owner(), &button);
  focusHidden_ = true;
  desktop_->DrawButton(button);
}

int Application::ExecDialog(const std::string& templateName, Window* owner) {
  const DialogDef* def = resources_.Dialog(templateName);
  if (!def) return -1;
  if (!owner) owner = main_.get();
  if (!owner || owner->destroyed_) return -1;
  return RunModal(std::make_unique<Dialog>(*this, owner, *def));
}

void Application::MessageBox(Window* owner, const std::string& text, const std::string& caption) {
  if (headless_) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  }
  // Before the loop runs there is nothing to run a modal box on: it shows once the loop starts.
  if (!backend_ || !main_ || main_->destroyed_) {
    deferredBoxes_.emplace_back(text, caption);
    return;
  }
  if (!owner || owner->destroyed_) owner = main_.get();
  RunModal(MakeMessageBox(*this, owner, text, caption));
}

int Application::RunModal(std::unique_ptr<Window> window) {
  auto* dialog = static_cast<Dialog*>(window.get());
  // The windows beneath get no input while the dialog runs: an open menu closes, and a button or
  // minimize box held down there lets go without acting, as a window that is disabled loses its capture.
  menus_->Cancel();
  if (PushButton* held = capture_ ? capture_ : spaceButton_) {
    capture_ = spaceButton_ = nullptr;
    held->SetPressed(false);
    desktop_->DrawButton(*held);
  }
  if (Window* held = minimizeCapture_) {
    minimizeCapture_ = nullptr;
    minimizePressed_ = false;
    desktop_->DrawCaption(*held);
  }
  if (!MakeWindow(std::move(window))) return -1;
  // The dialog object stays alive (closed windows are only released outside every message) until it
  // is read below.
  ++depth_;
  while (!dialog->Ended() && !dialog->IsDestroyed()) {
    if (!Step()) break;
  }
  --depth_;
  int result = dialog->Ended() ? dialog->Result() : IDCANCEL;
  if (!dialog->IsDestroyed()) DestroyWindow(*dialog);
  return result;
}

void Application::SendCommand(Window* target, int id) {
  if (!target || !target->created_ || target->destroyed_) return;
  if (depth_ > 0) return RouteCommand(*target, id);
  MessageScope scope(*this, "WM_COMMAND");
  RouteCommand(*target, id);
}

void Application::RouteCommand(Window& target, int id) {
  Window* window = FocusWindow();
  if (!window || window->destroyed_) window = &target;
  for (; window; window = window->parent_) {
    if (window->Command(id)) return;
    // A window passes what it has no handler for on to its parent, unless the command was its own.
    if (window == &target) return;
  }
}

MenuChoice Application::ChooseMenuItem(int id) {
  Window* window = FocusWindow();
  if (!window || !window->GetMenu() || desktop_->Blocked(*window)) return MenuChoice::Absent;
  switch (window->GetMenu()->GetState(id)) {
    case MenuItemState::Absent:
      return MenuChoice::Absent;
    case MenuItemState::Grayed:
      return MenuChoice::Grayed;
    case MenuItemState::Enabled:
      break;
  }
  menus_->Cancel();
  if (depth_ > 0) {
    RouteCommand(*window, id);
  } else {
    MessageScope scope(*this, "WM_COMMAND");
    RouteCommand(*window, id);
  }
  return MenuChoice::Chosen;
}

void Application::SystemCommand(Window& window, int command) {
  if (command == SC_MINIMIZE) {
    if (backend_) backend_->Minimize();
  } else if (command == SC_CLOSE) {
    if (auto* dialog = dynamic_cast<Dialog*>(&window)) {
      dialog->End(IDCANCEL);
    } else {
      DestroyWindow(window);
    }
  }
}

void Application::BeginRun(Backend& backend) {
  backend_ = &backend;
  headless_ = headless_ || backend.Headless();
  inputEnded_ = false;
  title_ = std::string(1, '\0');  // no title sent yet
  UpdateTitle();
}

void Application::RunMessageBox(Backend& backend, const std::string& text, const std::string& caption) {
  BeginRun(backend);
  MessageBox(main_.get(), text, caption);
  backend_ = nullptr;
}

int Application::Run(Backend& backend) {
  BeginRun(backend);
  std::vector<std::pair<std::string, std::string>> boxes = std::move(deferredBoxes_);
  deferredBoxes_.clear();
  for (const auto& [text, caption] : boxes) MessageBox(main_.get(), text, caption);
  std::vector<std::function<void()>> actions = std::move(startActions_);
  startActions_.clear();
  for (const auto& action : actions)
    if (main_ && !main_->destroyed_) action();
  while (main_ && !main_->destroyed_) {
    if (!Step()) {
      EndInput();
      break;
    }
  }
  backend_ = nullptr;
  return 0;
}

bool Application::Step() {
  if (!queue_.empty()) {
    std::unique_ptr<InputEvent> event = std::move(queue_.front());
    queue_.pop_front();
    Deliver(*event);
    return true;
  }
  if (backend_ && !inputEnded_) {
    // Paints wait while input is queued: take everything the backend has ready before painting.
    auto event = std::make_unique<InputEvent>();
    while (backend_->PollEvent(*event)) {
      queue_.push_back(std::move(event));
      event = std::make_unique<InputEvent>();
    }
    if (!queue_.empty()) return true;
  }
  if (PaintOne()) return true;
  if (!backend_ || inputEnded_) return false;
  Present();
  auto event = std::make_unique<InputEvent>();
  if (!backend_->WaitEvent(*this, *event)) {
    EndInput();
    return false;
  }
  queue_.push_back(std::move(event));
  return true;
}

void Application::DispatchPending() {
  while (main_ && !main_->destroyed_) {
    if (!queue_.empty()) {
      std::unique_ptr<InputEvent> event = std::move(queue_.front());
      queue_.pop_front();
      Deliver(*event);
    } else if (!PaintOne()) {
      break;
    }
  }
}

void Application::Deliver(const InputEvent& event) {
  MessageScope scope(*this, MessageName(event));
  HandleInput(event);
}

void Application::EndInput() {
  inputEnded_ = true;
  if (!main_ || main_->destroyed_) return;
  menus_->Cancel();
  MessageScope scope(*this, "WM_CLOSE");
  DestroyWindow(*main_);
}

bool Application::PaintOne() {
  const std::vector<Window*>& windows = desktop_->GetWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    Window& window = **it;
    if (window.invalid_.Empty()) continue;
    MessageScope scope(*this, "WM_PAINT");
    PaintWindow(window);
    return true;
  }
  return false;
}

void Application::PaintWindow(Window& window) {
  Rect paintRect;
  HDC dc = window.BeginPaint(paintRect);
  window.Paint(dc, paintRect);
  window.EndPaint(dc);
}

void Application::HandleInput(const InputEvent& event) {
  // A notice in a caption stays until its time is over or the user's next key or click.
  if (event.type == InputEvent::Type::NoticeOver || event.type == InputEvent::Type::KeyDown ||
      event.type == InputEvent::Type::MouseDown)
    EndNotice();
  switch (event.type) {
    case InputEvent::Type::NoticeOver:
      break;
    case InputEvent::Type::Close:
      // The SDL window closed: the main window's system-menu close.
      menus_->Cancel();
      if (main_ && !main_->destroyed_) SystemCommand(*main_, SC_CLOSE);
      break;
    case InputEvent::Type::MouseDown:
    case InputEvent::Type::MouseUp:
    case InputEvent::Type::MouseMove:
      HandleMouse(event);
      break;
    case InputEvent::Type::KeyDown:
    case InputEvent::Type::KeyUp:
      HandleKey(event);
      break;
  }
}

void Application::HandleMouse(const InputEvent& e) {
  using Type = InputEvent::Type;
  if (e.type == Type::MouseDown) altAlone_ = false;

  // A button holds the mouse from the press to the release: it looks pressed while the mouse is over
  // it, and a release over it is a click.
  if (capture_) {
    PushButton& button = *capture_;
    Point origin = button.Owner().ClientOrigin();
    bool inside = button.GetRect().Offset(origin.x, origin.y).Contains(e.x, e.y);
    if (e.type == Type::MouseMove && inside != button.Pressed()) {
      button.SetPressed(inside);
      desktop_->DrawButton(button);
    } else if (e.type == Type::MouseUp) {
      capture_ = nullptr;
      if (button.Pressed()) {
        button.SetPressed(false);
        desktop_->DrawButton(button);
      }
      if (inside) Click(button);
    }
    return;
  }
  if (minimizeCapture_) {
    Window& window = *minimizeCapture_;
    bool inside = LayoutOf(window).minBox.Contains(e.x, e.y);
    if (e.type == Type::MouseMove && inside != minimizePressed_) {
      minimizePressed_ = inside;
      desktop_->DrawCaption(window);
    } else if (e.type == Type::MouseUp) {
      minimizeCapture_ = nullptr;
      minimizePressed_ = false;
      desktop_->DrawCaption(window);
      if (inside) SystemCommand(window, SC_MINIMIZE);
    }
    return;
  }
  if (menus_->IsActive() && menus_->Mouse(e)) return;
  if (e.type != Type::MouseDown) return;

  Hit hit = desktop_->HitTest(e.x, e.y);
  if (!hit.window || desktop_->Blocked(*hit.window)) return;
  Window& window = *hit.window;
  if (hit.area != HitArea::Button && FocusWindow() != &window) SetFocus(&window);
  switch (hit.area) {
    case HitArea::Button:
      SetFocus(&window, hit.button);
      capture_ = hit.button;
      hit.button->SetPressed(true);
      desktop_->DrawButton(*hit.button);
      break;
    case HitArea::SysMenuBox:
      menus_->Open(window, MenuTracker::kSystemItem, false);
      break;
    case HitArea::MinimizeBox:
      minimizeCapture_ = &window;
      minimizePressed_ = true;
      desktop_->DrawCaption(window);
      break;
    case HitArea::MenuBar: {
      int item = menus_->BarItemAt(window, e.x, e.y);
      if (item != MenuTracker::kNoItem) menus_->Open(window, item, false);
      break;
    }
    case HitArea::Client: {
      Point origin = window.ClientOrigin();
      window.LButtonDown(e.x - origin.x, e.y - origin.y);
      break;
    }
    default:
      break;
  }
}

void Application::HandleKey(const InputEvent& e) {
  bool down = e.type == InputEvent::Type::KeyDown;
  if (down) altAlone_ = e.key == Key::Alt;
  // Print Screen works in every state, an open menu or a dialog included, and changes nothing.
  if (IsPrintScreen(e)) {
    if (down) PrintScreen();
    return;
  }
  if (!down && e.key == Key::Alt) {
    // Alt pressed and released alone enters the menu bar, as F10 does.
    bool alone = altAlone_;
    altAlone_ = false;
    if (alone) ToggleMenu();
    return;
  }
  if (down && e.key == Key::F4 && e.alt) {
    menus_->Cancel();
    Window* active = FocusWindow();
    if (active && (active->Attr().style & WS_SYSMENU)) SystemCommand(*active, SC_CLOSE);
    return;
  }
  if (down && e.key == Key::F10) {
    ToggleMenu();
    return;
  }
  if (menus_->IsActive()) {
    menus_->Key(e);
    return;
  }
  if (capture_ || minimizeCapture_) return;
  Window* active = FocusWindow();
  if (!active) return;
  if (down && !desktop_->Blocked(*active) && active->KeyDown(e.key, e.shift)) return;

  if (down) {
    switch (e.key) {
      case Key::Tab:
        CycleFocus(*active, e.shift ? -1 : 1);
        break;
      case Key::Space:
        if (focusButton_) {
          spaceButton_ = focusButton_;
          spaceButton_->SetPressed(true);
          desktop_->DrawButton(*spaceButton_);
        }
        break;
      case Key::Return:
        if (focusButton_) {
          Click(*focusButton_);
        } else if (active->Modal()) {
          PushButton* byDefault = nullptr;
          for (const auto& button : active->buttons_)
            if (button->IsDefault()) byDefault = button.get();
          if (byDefault) {
            Click(*byDefault);
          } else {
            active->Command(IDOK);
          }
        }
        break;
      case Key::Escape:
        if (active->Modal()) active->Command(IDCANCEL);
        break;
      default:
        break;
    }
  } else if (e.key == Key::Space && spaceButton_) {
    PushButton& button = *spaceButton_;
    spaceButton_ = nullptr;
    button.SetPressed(false);
    desktop_->DrawButton(button);
    if (&button == focusButton_) Click(button);
  }
}

void Application::ToggleMenu() {
  if (menus_->IsActive()) {
    menus_->Cancel();
    return;
  }
  Window* active = FocusWindow();
  if (active && !desktop_->Blocked(*active)) menus_->EnterBar(*active);
}

// Saves the desktop as the user sees it, named after the active caption, and says where it went: in the
// active window's own caption (the one a borderless window shows) and in the title of the real window.
void Application::PrintScreen() {
  Window* active = FocusWindow();
  if (!active) active = main_.get();
  std::string error;
  const std::string path =
      SaveDesktopPicture(Screen(), PicturesFolder(), active ? active->GetCaption() : name_, std::time(nullptr), error);
  const std::string told = path.empty() ? "Print Screen: " + error : "Saved " + path;
  if (backend_) backend_->Notify(told);
  if (!active) return;
  EndNotice();
  notice_ = CaptionNotice(told, *active);
  noticeWindow_ = active;
  desktop_->DrawCaption(*active);
}

const std::string& Application::CaptionText(const Window& window) const {
  return noticeWindow_ == &window ? notice_ : window.GetCaption();
}

void Application::EndNotice() {
  Window* window = noticeWindow_;
  noticeWindow_ = nullptr;
  notice_.clear();
  if (window) desktop_->DrawCaption(*window);
}

// text as it fits window's caption bar: a path too long for it loses its start, where the home folder
// is written "~", then as much of the rest as it takes, after "...".
std::string Application::CaptionNotice(const std::string& text, const Window& window) const {
  std::string fitted = text;
  const char* home = std::getenv("HOME");
  const std::string saved = "Saved ";
  if (home && *home && fitted.rfind(saved + home + "/", 0) == 0)
    fitted = saved + "~" + fitted.substr(saved.size() + std::strlen(home));
  const Font& font = SystemFont();
  const int room = LayoutOf(window).captionText.GetWidth() - 4;
  if (font.TextWidth(fitted) <= room) return fitted;
  std::size_t keep = fitted.size();
  while (keep > 0 && font.TextWidth(saved + "..." + fitted.substr(fitted.size() - keep)) > room) --keep;
  return saved + "..." + fitted.substr(fitted.size() - keep);
}

// Print, or Ctrl+Shift+S where the window manager takes Print for its own tool.
bool Application::IsPrintScreen(const InputEvent& e) const {
  return e.key == Key::Print || (e.key == Key::Letter && e.letter == 's' && e.ctrl && e.shift);
}

void Application::Click(PushButton& button) { button.Owner().Command(button.Id()); }

void Application::CycleFocus(Window& window, int step) {
  const auto& buttons = window.buttons_;
  if (buttons.empty()) return;
  int count = int(buttons.size());
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (buttons[std::size_t(i)].get() == focusButton_) at = i;
  // A focus given quietly waits just before its button: Tab shows it there.
  if (at >= 0 && focusHidden_ && step > 0) step = 0;
  int next = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
  SetFocus(&window, buttons[std::size_t(next)].get());
}

void Application::AfterMessage(const char* message) {
  desktop_->RefreshMenuBars();
  UpdateTitle();
  if (afterMessage_) afterMessage_(message);
#ifndef NDEBUG
  // Every pen, brush and memory DC lives for one drawing call and every DC is released by the routine
  // that took it; only bitmaps (a window's picture) may outlive a message.
  GdiCounts live = LiveGdiObjects();
  assert(live.pens == 0 && live.brushes == 0 && live.memoryDCs == 0 && live.windowDCs == 0 &&
         "a GDI object outlived the message that made it");
#endif
  if (depth_ == 0) ReleaseClosed();
}

void Application::UpdateTitle() {
  const Window* active = FocusWindow();
  if (!active) active = main_.get();
  std::string title = active ? active->GetCaption() : name_;
  // Another window's title names the program after it, the main window's caption, so that task bars
  // show whose window it is: "Frequency Analyzer — Halvern Analyzer".
  if (active && main_ && active != main_.get() && !main_->GetCaption().empty()) {
    while (!title.empty() && title.back() == ' ') title.pop_back();
    title += " \u2014 " + main_->GetCaption();
  }
  if (title == title_) return;
  title_ = title;
  if (backend_) backend_->SetTitle(title_);
}

void Application::Present() {
  if (!backend_ || !desktop_->Dirty()) return;
  backend_->Present(desktop_->GetSurface(), desktop_->GetDrawn());
  desktop_->ClearDirty();
}

}  // namespace platform
