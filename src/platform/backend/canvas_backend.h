#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/headless_backend.h"
#include "platform/ui/backend.h"

namespace platform {

// The key a browser's keyboard event names, as the SDL window would name it: key is the event's `key`
// (what the layout makes of the press: "Enter", "a", "F10"), code its `code` (the key's place:
// "KeyA", "Numpad7"). A letter follows the layout where it gives one and the key's place otherwise
// (Alt or Ctrl held); digits come from the key's place, the keypad's among them. Fills event.key and
// event.letter; any key the program has no name for is Key::Other.
void KeyFromBrowser(std::string_view key, std::string_view code, InputEvent& event);

// The desktop on a web page's canvas (web/canvas.js holds the page's half). Frames go to the canvas at
// 640 × 480, only where they changed; the page enlarges the canvas by a whole scale with crisp pixels.
// Mouse and keyboard events the page collects come in through a queue; with none there the program
// sleeps in a promise the next event fulfils, so an idle page costs nothing. The modal loops of menus
// and dialogs wait the same way, from inside their own loops (the build is made with Asyncify).
// The page may also hand over a script in the headless program's language (what its tests replay):
// it runs to its end before the page's own input is taken again.
class CanvasBackend : public Backend {
 public:
  // Adds the program's own script commands to each script's runner.
  using ScriptCommands = std::function<void(HeadlessBackend&)>;
  explicit CanvasBackend(ScriptCommands commands);
  ~CanvasBackend() override;

  bool WaitEvent(Application& app, InputEvent& event) override;
  bool PollEvent(InputEvent& event) override;
  void Present(const Surface& desktop, const std::vector<Rect>& drawn) override;
  void SetTitle(const std::string& title) override;
  void Notify(const std::string& text) override;

 private:
  // Shows what was composed since the last present (a script paints without presenting).
  void ShowComposed(Application& app);

  ScriptCommands commands_;
  std::string scriptText_;
  std::unique_ptr<std::istream> scriptStream_;
  std::unique_ptr<HeadlessBackend> script_;  // the script being played, if any
  std::vector<std::uint32_t> rgba_;          // one changed part as the canvas takes it
};

}  // namespace platform
