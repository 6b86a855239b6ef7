#pragma once
// A small fixture for the window-layer tests: the test resources, an application with the test main
// window on its desktop, and helpers that deliver input as the loop would.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/headless_backend.h"
#include "platform/ui/application.h"
#include "platform/ui/backend.h"
#include "platform/ui/desktop.h"
#include "platform/ui/push_button.h"
#include "platform/ui_test_windows.h"

namespace ui_test {

// Input from a list: WaitEvent hands out the events of one burst at a time and PollEvent the rest of
// that burst, as a real backend does when several events are waiting. Not headless, so message boxes
// show as windows.
class ListBackend : public Backend {
 public:
  std::deque<std::vector<InputEvent>> bursts;
  std::vector<std::string> titles;
  int minimized = 0;
  int presents = 0;

  bool WaitEvent(Application&, InputEvent& event) override {
    if (!current_.empty()) return Take(event);
    if (bursts.empty()) return false;
    current_.assign(bursts.front().begin(), bursts.front().end());
    bursts.pop_front();
    return Take(event);
  }
  bool PollEvent(InputEvent& event) override { return !current_.empty() && Take(event); }
  void Present(const Surface&, const std::vector<Rect>&) override { ++presents; }
  void SetTitle(const std::string& title) override { titles.push_back(title); }
  void Minimize() override { ++minimized; }

 private:
  bool Take(InputEvent& event) {
    event = current_.front();
    current_.pop_front();
    return true;
  }
  std::deque<InputEvent> current_;
};

inline InputEvent Mouse(InputEvent::Type type, int x, int y) {
  InputEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  return e;
}

inline InputEvent KeyEvent(InputEvent::Type type, Key key, bool shift = false, bool alt = false) {
  InputEvent e;
  e.type = type;
  e.key = key;
  e.shift = shift;
  e.alt = alt;
  return e;
}

// The centre of a window's button, on the desktop.
inline Point ButtonCentre(const Window& window, int id) {
  for (const auto& button : window.GetButtons()) {
    if (button->Id() != id) continue;
    Point origin = window.ClientOrigin();
    Rect r = button->GetRect();
    return {origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2};
  }
  ADD_FAILURE() << "no button " << id << " on " << window.GetCaption();
  return {};
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.SetHeadless(true);
    main = static_cast<TestMainWindow*>(app.SetMainWindow(std::make_unique<TestMainWindow>(app, log)));
    app.DispatchPending();
  }

  void Deliver(const InputEvent& event) {
    app.Deliver(event);
    app.DispatchPending();
  }
  void Move(int x, int y) { Deliver(Mouse(InputEvent::Type::MouseMove, x, y)); }
  void Down(int x, int y) { Deliver(Mouse(InputEvent::Type::MouseDown, x, y)); }
  void Up(int x, int y) { Deliver(Mouse(InputEvent::Type::MouseUp, x, y)); }
  void Click(int x, int y) {
    Move(x, y);
    Down(x, y);
    Up(x, y);
  }
  void Click(Point p) { Click(p.x, p.y); }
  void Press(Key key, bool shift = false, bool alt = false) {
    Deliver(KeyEvent(InputEvent::Type::KeyDown, key, shift, alt));
    Deliver(KeyEvent(InputEvent::Type::KeyUp, key, shift, alt));
  }
  TestScreen* OpenScreen() {
    Click(ButtonCentre(*main, kScreenButton));
    return main->screen;
  }

  Resources resources = MakeResources();
  Application app{"test", resources};
  Log log;
  TestMainWindow* main = nullptr;
};

// Runs script on the application through a HeadlessBackend (after the fixture made the main window) and
// returns the exit code; stdout and stderr of the run are kept.
struct ScriptRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline ScriptRun RunScript(Application& app, const std::string& script,
                           const std::vector<std::pair<std::string, HeadlessBackend::Hook>>& hooks = {}) {
  std::istringstream in(script);
  HeadlessBackend backend(in, "script");
  for (const auto& [name, hook] : hooks) backend.AddCommand(name, hook);
  ScriptRun run;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  run.exitCode = RunApplication(app, backend);
  run.out = ::testing::internal::GetCapturedStdout();
  run.err = ::testing::internal::GetCapturedStderr();
  return run;
}

// A hook that runs check in the middle of a script.
inline std::pair<std::string, HeadlessBackend::Hook> Check(const std::string& name, std::function<void()> check) {
  return {name, [check](const std::vector<std::string>&, std::string&) {
            check();
            return true;
          }};
}

}  // namespace ui_test
