#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "shell/shared_state.h"

namespace shell {

class AnalyzerWindow;
struct Shell;

// The area a screen repaints after a change: above its button row (client coordinates).
inline constexpr platform::Rect ViewRegion{3, 3, 637, 394};

// The RefreshCommands: internal commands sent to the MainWindow and routed to the focused screen.
inline constexpr int kRefreshDateDisplay = 11115;
inline constexpr int kRefreshPatterns = 11116;
inline constexpr int kRefreshSkipTable = 11117;
inline constexpr int kRefreshEntry = 11118;

using CommandHandler = std::function<void(AnalyzerWindow& receiver, int id)>;

// The one command table all windows share. A row may be tied to one window kind (the ViewState value
// that kind's constructor sets); such a row takes precedence over a row for every kind.
class CommandTable {
 public:
  static constexpr int kAnyKind = -1;
  void add(int firstId, int lastId, const CommandHandler& handler, int kind = kAnyKind);
  const CommandHandler* find(int id, int kind) const;

 private:
  std::map<std::pair<int, int>, CommandHandler> rows_;  // (id, kind) -> handler
};

// Makes a screen window object with its parent and caption; the constructor sets ViewState.
using ScreenMaker =
    std::function<std::unique_ptr<AnalyzerWindow>(Shell& shell, AnalyzerWindow* parent, std::string caption)>;

// What the windows of the program share besides the globals: the application, the command table and
// the makers of the thirteen screens (by their ViewState 1..13).
struct Shell {
  platform::Application& app;
  SharedState& state;
  CommandTable commands{};
  std::array<ScreenMaker, 14> screens{};

  // The program's one window class is registered with its first window.
  bool windowClassRegistered = false;
};

// The one window type of the program: the MainWindow and the thirteen screens are kinds of it.
class AnalyzerWindow : public platform::Window {
 public:
  AnalyzerWindow(Shell& shell, AnalyzerWindow* parent, std::string caption, int kind);
  ~AnalyzerWindow() override;

  Shell& shell() const { return shell_; }
  SharedState& state() const { return shell_.state; }
  int kind() const { return kind_; }

  // Looks the command up in the one table; false when no row serves it.
  bool Command(int id) override;
  // On every screen Escape does what its Exit button does and F1 opens the help of its own menu.
  bool KeyDown(platform::Key key, bool shift) override;
  void Destroyed() override;  // releases PictureBitmap

  // Screen attributes: a visible pop-up with a caption bar at (0,0), 640 × 480, and the named menu.
  void SetScreenAttributes(const char* menuName);
  // Marks the ViewRegion as needing paint, without erasing.
  void InvalidateViewRegion();
  // Sends a RefreshCommand synchronously to the MainWindow; the routing delivers it to the focused screen.
  void SendRefresh(int refreshCommand);

  platform::HBITMAP PictureBitmap = nullptr;

 private:
  Shell& shell_;
  int kind_;
};

}  // namespace shell
