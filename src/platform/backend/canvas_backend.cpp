/*
 * Joins the program to a web page: browser keys become Key values, page events are taken from a
 * queue one at a time, and changed parts of the desktop are sent to a canvas. The key translation
 * is built everywhere, the rest only under Emscripten. WaitEvent ranks its sources: a running
 * script, then the page's queue, then a new script from the page. Only when all three have nothing
 * does it show the composed frame and sleep.
 */
#include "platform/backend/canvas_backend.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "platform/ui/application.h"
#include "platform/ui/desktop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace {

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// "Digit7" and "Numpad7" name the key 7; -1 for any other place.
int DigitOfCode(std::string_view code) {
  for (std::string_view prefix : {std::string_view("Digit"), std::string_view("Numpad")}) {
    // The length test keeps out longer names with the same start, such as "NumpadAdd".
    if (StartsWith(code, prefix) && code.size() == prefix.size() + 1) {
      const char c = code.back();
      if (c >= '0' && c <= '9') return c - '0';
    }
  }
  return -1;
}

}  // namespace

// The order of the tests decides. Digits go by place before any name is looked up, so Shift+1,
// whose key is "!", is still the digit 1. Names come before the letter fallback, so a "," typed at
// the place "KeyM" on a French layout is a comma and not an m.
void KeyFromBrowser(std::string_view key, std::string_view code, InputEvent& event) {
  static const std::pair<std::string_view, Key> kNamed[] = {
      {"Enter", Key::Return},
      {"Escape", Key::Escape},
      {"Tab", Key::Tab},
      {" ", Key::Space},
      {"ArrowUp", Key::Up},
      {"ArrowDown", Key::Down},
      {"ArrowLeft", Key::Left},
      {"ArrowRight", Key::Right},
      {"F10", Key::F10},
      {"F4", Key::F4},
      {"Alt", Key::Alt},
      {"AltGraph", Key::Alt},
      {"PrintScreen", Key::Print},
      {"F1", Key::F1},
      {"Backspace", Key::Backspace},
      {"PageUp", Key::PageUp},
      {"PageDown", Key::PageDown},
      {"End", Key::End},
      {"Home", Key::Home},
      {",", Key::Comma},
  };
  event.letter = 0;
  // The keypad's comma and Enter, and its digits with Num Lock off (where key says "End" or "Home"),
  // are still the keypad's keys.
  if (code == "NumpadComma") {
    event.key = Key::Comma;
    return;
  }
  if (code == "NumpadEnter") {
    event.key = Key::Return;
    return;
  }
  if (const int digit = DigitOfCode(code); digit >= 0) {
    // This needs Digit0 to Digit9 to be consecutive in Key.
    event.key = Key(int(Key::Digit0) + digit);
    return;
  }
  for (const auto& [name, named] : kNamed) {
    if (key == name) {
      event.key = named;
      return;
    }
  }
  auto letterOf = [](char c) -> char {
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
    return 0;
  };
  char letter = key.size() == 1 ? letterOf(key[0]) : '\0';
  // The key text is UTF-8, so a Cyrillic letter takes two bytes and fails the one-character test
  // above; its code "KeyA" then gives 'a'.
  if (!letter && StartsWith(code, "Key") && code.size() == 4) letter = letterOf(code[3]);
  if (letter) {
    event.key = Key::Letter;
    event.letter = letter;
    return;
  }
  event.key = Key::Other;
}

#ifdef __EMSCRIPTEN__

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The page's half, web/canvas.js, is the global halvernCanvas.
// An event is {type, x, y, shift, alt, ctrl, key, code}; type is an index into kTypes.
EM_JS(int, PageNextEvent, (int* fields, char* key, int keySize, char* code, int codeSize), {
  const e = halvernCanvas.next();
  if (!e) return 0;
  const at = fields >> 2;
  HEAP32[at] = e.type;
  HEAP32[at + 1] = e.x | 0;
  HEAP32[at + 2] = e.y | 0;
  HEAP32[at + 3] = e.shift ? 1 : 0;
  HEAP32[at + 4] = e.alt ? 1 : 0;
  HEAP32[at + 5] = e.ctrl ? 1 : 0;
  stringToUTF8(e.key || "", key, keySize);
  stringToUTF8(e.code || "", code, codeSize);
  return 1;
});
// The C++ stack is suspended until the promise settles and then resumes at the same call, however
// deep the loop that made it.
EM_ASYNC_JS(void, PageWait, (), { await halvernCanvas.wait(); });
// The text is allocated with malloc and the caller frees it. Null means no script is waiting,
// while an empty script still comes back as a string and is played.
EM_JS(char*, PageTakeScript, (), {
  const text = halvernCanvas.takeScript();
  if (text == null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const at = _malloc(size);
  stringToUTF8(text, at, size);
  return at;
});
EM_JS(void, PageScriptDone, (int code), { halvernCanvas.scriptDone(code); });
// The page gets a view of the program's memory, not a copy. The buffer is refilled for the next
// part, so the pixels have to be used or copied before this returns.
EM_JS(void, PageDraw, (const std::uint32_t* rgba, int x, int y, int w, int h),
      { halvernCanvas.draw(HEAPU8.subarray(rgba, rgba + w * h * 4), x, y, w, h); });
EM_JS(void, PageEnded, (), { halvernCanvas.ended(); });
EM_JS(void, PageSetTitle, (const char* text), { halvernCanvas.setTitle(UTF8ToString(text)); });
EM_JS(void, PageNotify, (const char* text), { halvernCanvas.notify(UTF8ToString(text)); });

// The order of the event types in halvernCanvas.next's first field.
constexpr InputEvent::Type kTypes[] = {
    InputEvent::Type::MouseDown, InputEvent::Type::MouseUp, InputEvent::Type::MouseMove, InputEvent::Type::KeyDown,
    InputEvent::Type::KeyUp,     InputEvent::Type::Close,   InputEvent::Type::NoticeOver};

// Returns false when the queue is empty and also for a type outside kTypes, whose event has by
// then been taken and is dropped.
bool NextPageEvent(InputEvent& event) {
  int fields[6] = {};
  char key[64] = {}, code[64] = {};
  if (!PageNextEvent(fields, key, int(sizeof key), code, int(sizeof code))) return false;
  event = InputEvent{};
  if (fields[0] < 0 || fields[0] >= int(std::size(kTypes))) return false;
  event.type = kTypes[fields[0]];
  // Positions off the canvas are pulled to its edge: x = 700 becomes 639 and x = -5 becomes 0.
  event.x = std::clamp(fields[1], 0, kWidth - 1);
  event.y = std::clamp(fields[2], 0, kHeight - 1);
  event.shift = fields[3] != 0;
  event.alt = fields[4] != 0;
  event.ctrl = fields[5] != 0;
  if (event.type == InputEvent::Type::KeyDown || event.type == InputEvent::Type::KeyUp)
    KeyFromBrowser(key, code, event);
  return true;
}

}  // namespace

CanvasBackend::CanvasBackend(ScriptCommands commands) : commands_(std::move(commands)) {}
// The page says the program has ended (its main window closed).
CanvasBackend::~CanvasBackend() { PageEnded(); }

bool CanvasBackend::WaitEvent(Application& app, InputEvent& event) {
  while (true) {
    if (script_) {
      if (script_->WaitEvent(app, event)) return true;
      const int code = script_->ExitCode();
      // The runner was built on the stream, so it goes first.
      script_.reset();
      scriptStream_.reset();
      // A script may have closed the main window; then there is nothing left to show and input
      // ends here.
      if (!app.MainWindow()) return false;
      // The script's last frame reaches the canvas before the page hears that the script is done.
      ShowComposed(app);
      PageScriptDone(code);
      continue;
    }
    if (NextPageEvent(event)) return true;
    if (char* text = PageTakeScript()) {
      scriptStream_ = std::make_unique<std::istringstream>(std::string(text));
      std::free(text);
      script_ = std::make_unique<HeadlessBackend>(*scriptStream_, "script");
      if (commands_) commands_(*script_);
      continue;
    }
    ShowComposed(app);
    PageWait();
  }
}

// While a script plays, the page's events stay in the queue, so they cannot mix with the script's.
bool CanvasBackend::PollEvent(InputEvent& event) { return !script_ && NextPageEvent(event); }

void CanvasBackend::ShowComposed(Application& app) {
  Desktop& desktop = app.GetDesktop();
  if (!desktop.Dirty()) return;
  Present(desktop.GetSurface(), desktop.GetDrawn());
  desktop.ClearDirty();
}

void CanvasBackend::Present(const Surface& desktop, const std::vector<Rect>& drawn) {
  // The row arithmetic below takes kWidth as the length of a row, so a surface of another size is
  // not drawn.
  if (desktop.GetWidth() != kWidth || desktop.GetHeight() != kHeight) return;
  const Rect whole{0, 0, kWidth, kHeight};
  for (const Rect& part : drawn) {
    const int left = std::max(part.left, whole.left), top = std::max(part.top, whole.top);
    const int right = std::min(part.right, whole.right), bottom = std::min(part.bottom, whole.bottom);
    if (left >= right || top >= bottom) continue;
    const int w = right - left, h = bottom - top;
    rgba_.resize(std::size_t(w) * std::size_t(h));
    // 0xAARRGGBB to the bytes R, G, B, A that the canvas takes (read as a little-endian word).
    for (int y = 0; y < h; ++y) {
      const std::uint32_t* in = desktop.Data() + std::size_t(top + y) * kWidth + std::size_t(left);
      std::uint32_t* out = rgba_.data() + std::size_t(y) * std::size_t(w);
      for (int x = 0; x < w; ++x) {
        const std::uint32_t p = in[x];
        // 0x00112233 becomes 0xff332211, stored as the bytes 11 22 33 ff. Alpha is forced to
        // opaque whatever the surface holds.
        out[x] = 0xff000000u | (p & 0x0000ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
      }
    }
    PageDraw(rgba_.data(), left, top, w, h);
  }
}

void CanvasBackend::SetTitle(const std::string& title) { PageSetTitle(title.c_str()); }

void CanvasBackend::Notify(const std::string& text) { PageNotify(text.c_str()); }

#endif

}  // namespace platform
