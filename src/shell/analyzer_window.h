#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "shell/screen_table.h"
#include "shell/shared_state.h"

namespace shell {

class AnalyzerWindow;
struct Shell;

// The area a screen repaints after a change: above its button row (client coordinates).
inline constexpr platform::Rect ViewRegion{3, 3, 637, 394};

using CommandHandler = std::function<void(AnalyzerWindow& receiver, int id)>;

// The one command table all windows share. A row may be tied to one window kind (the ViewState that
// kind of window sets); such a row takes precedence over a row for every kind.
class CommandTable {
 public:
  void Add(int firstId, int lastId, const CommandHandler& handler);
  void Add(int firstId, int lastId, const CommandHandler& handler, ViewState kind);
  const CommandHandler* Find(int id, ViewState kind) const;

 private:
  static constexpr int kAnyKind = -1;
  void AddRows(int firstId, int lastId, const CommandHandler& handler, int kind);
  std::map<std::pair<int, int>, CommandHandler> rows_;  // (id, kind) -> handler
};

// Makes a screen window object with its parent and caption; its base class sets ViewState.
using ScreenMaker =
    std::function<std::unique_ptr<AnalyzerWindow>(Shell& shell, AnalyzerWindow* parent, std::string caption)>;

// What the windows of the program share besides the globals: the application, the command table and
// the makers of the screens (indexed by their ViewState).
struct Shell {
  platform::Application& app;
  SharedState& state;
  CommandTable commands{};
  std::array<ScreenMaker, kViewStates> screens{};

  ScreenMaker& Maker(ViewState kind) { return screens[std::size_t(kind)]; }

  // The program's one window class is registered with its first window.
  bool windowClassRegistered = false;
};

// The one window type of the program: the MainWindow and every screen are kinds of it. Making
// one sets ViewState to its kind; a screen also takes its attributes and its menu from the screen table.
class AnalyzerWindow : public platform::Window {
 public:
  AnalyzerWindow(Shell& shell, AnalyzerWindow* parent, std::string caption, ViewState kind);
  ~AnalyzerWindow() override;

  Shell& GetShell() const { return shell_; }
  SharedState& GetState() const { return shell_.state; }
  ViewState GetKind() const { return kind_; }

  // Looks the command up in the one table; false when no row serves it.
  bool Command(int id) override;
  // On every screen Escape does what its Exit button does and F1 opens the help of its own menu.
  bool KeyDown(platform::Key key, bool shift) override;
  void Destroyed() override;  // releases PictureBitmap

  // Marks the ViewRegion as needing paint, without erasing.
  void InvalidateViewRegion();
  // Sends a RefreshCommand synchronously to the MainWindow; the routing delivers it to the focused screen.
  void SendRefresh(int refreshCommand);

  platform::HBITMAP PictureBitmap = nullptr;

 private:
  // Screen attributes: a visible pop-up with a caption bar at (0,0), 640 × 480, and the named menu.
  void SetScreenAttributes(const char* menuName);

  Shell& shell_;
  ViewState kind_;
};

// A screen registered against its row of the screen table: the program does not start with it.
class RegistrationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Why registering a screen of kind with (hasRoutine) or without a refresh routine does not fit the screen
// table: the kind names no screen, the row's RefreshCommand would go unserved, or a routine would serve a
// screen that repaints instead. Empty when it fits.
std::string RefreshRowMismatch(ViewState kind, bool hasRoutine);

// Wires screen T in as the maker of kind, with the RefreshCommand row of the screen table served by
// T's refresh routine when the table gives the screen one. Throws RegistrationError when the routine and
// the row do not fit, in every build, so that no screen starts with a refresh command nothing serves.
template <class T>
void RegisterScreen(Shell& shell, ViewState kind, void (T::*refresh)() = nullptr) {
  if (std::string why = RefreshRowMismatch(kind, refresh != nullptr); !why.empty()) throw RegistrationError(why);
  shell.Maker(kind) = [](Shell& s, AnalyzerWindow* parent, std::string caption) -> std::unique_ptr<AnalyzerWindow> {
    return std::make_unique<T>(s, parent, std::move(caption));
  };
  const ScreenInfo* info = FindScreen(kind);
  if (info->refreshCommand == 0) return;
  shell.commands.Add(
      info->refreshCommand, info->refreshCommand,
      [refresh](AnalyzerWindow& receiver, int) {
        if (auto* screen = dynamic_cast<T*>(&receiver)) (screen->*refresh)();
      },
      kind);
}

}  // namespace shell
