#include "platform/backend/headless_backend.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "platform/gfx/surface.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop.h"

namespace platform {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool ParseInt(const std::string& word, int& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Key names as SDL spells them (compared without regard to case), with "shift+" and "alt+" in front
// for the modifiers held.
bool ParseKey(std::string name, InputEvent& event) {
  while (true) {
    std::string lower = Lower(name);
    if (lower.rfind("shift+", 0) == 0 && name.size() > 6) {
      event.shift = true;
      name = name.substr(6);
    } else if (lower.rfind("alt+", 0) == 0 && name.size() > 4) {
      event.alt = true;
      name = name.substr(4);
    } else {
      break;
    }
  }
  static const std::pair<const char*, Key> kKeys[] = {
      {"return", Key::Return},
      {"enter", Key::Return},
      {"keypad enter", Key::Return},
      {"escape", Key::Escape},
      {"tab", Key::Tab},
      {"space", Key::Space},
      {"up", Key::Up},
      {"down", Key::Down},
      {"left", Key::Left},
      {"right", Key::Right},
      {"f10", Key::F10},
      {"f4", Key::F4},
      {"alt", Key::Alt},
      {"left alt", Key::Alt},
      {"right alt", Key::Alt},
      {"printscreen", Key::Print},
      {"print", Key::Print},
      {"f1", Key::F1},
      {"backspace", Key::Backspace},
      {"pageup", Key::PageUp},
      {"pagedown", Key::PageDown},
      {"end", Key::End},
      {",", Key::Comma},
      {"comma", Key::Comma},
  };
  static const char* const kOtherKeys[] = {"delete",     "insert",      "home",      "f2",         "f3",       "f5",
                                           "f6",         "f7",          "f8",        "f9",         "f11",      "f12",
                                           "left shift", "right shift", "left ctrl", "right ctrl", "capslock", "menu"};
  std::string lower = Lower(name);
  for (const auto& [keyName, key] : kKeys) {
    if (lower == keyName) {
      event.key = key;
      return true;
    }
  }
  for (const char* keyName : kOtherKeys) {
    if (lower == keyName) {
      event.key = Key::Other;
      return true;
    }
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    event.key = Key(int(Key::Digit0) + (name[0] - '0'));
    return true;
  }
  if (name.size() == 1 && std::isprint(static_cast<unsigned char>(name[0]))) {
    event.key = Key::Other;
    return true;
  }
  return false;
}

InputEvent MouseEvent(InputEvent::Type type, int x, int y) {
  InputEvent event;
  event.type = type;
  event.x = x;
  event.y = y;
  return event;
}

}  // namespace

HeadlessBackend::HeadlessBackend(std::istream& script, std::string scriptName)
    : script_(script), scriptName_(std::move(scriptName)) {}

void HeadlessBackend::addCommand(const std::string& name, Hook hook) { hooks_[name] = std::move(hook); }

void HeadlessBackend::present(const Surface&) {}

bool HeadlessBackend::Fail(const std::string& reason) {
  std::fflush(stdout);
  std::fprintf(stderr, "script:%d: %s\n", line_, reason.c_str());
  exitCode_ = 2;
  pending_.clear();
  return false;
}

bool HeadlessBackend::waitEvent(Application& app, InputEvent& event) {
  if (exitCode_ != 0) return false;
  if (!pending_.empty()) {
    event = pending_.front();
    pending_.erase(pending_.begin());
    return true;
  }
  std::string text;
  while (true) {
    // Every command sees the program with nothing left to do, paints included.
    app.DispatchPending();
    if (!app.MainWindow()) return false;
    if (!std::getline(script_, text)) return false;
    ++line_;
    std::size_t comment = text.find('#');
    if (comment != std::string::npos) text.resize(comment);
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    if (words.empty()) continue;
    // A file name is the rest of the line, so that it may hold blanks.
    if (words[0] == "screenshot" || (words[0] == "trace" && words.size() > 1)) {
      std::size_t start = text.find(words[0]) + words[0].size();
      std::size_t first = text.find_first_not_of(" \t", start);
      std::size_t last = text.find_last_not_of(" \t\r");
      words.resize(1);
      if (first != std::string::npos) words.push_back(text.substr(first, last - first + 1));
    }
    std::string reason;
    bool isEvent = false;
    if (!RunLine(app, words, event, reason, isEvent)) return Fail(reason);
    if (isEvent) return true;
  }
}

bool HeadlessBackend::RunLine(Application& app, const std::vector<std::string>& words, InputEvent& event,
                              std::string& reason, bool& isEvent) {
  const std::string& command = words[0];
  const std::size_t args = words.size() - 1;

  if (command == "click" || command == "down" || command == "up") {
    int x = 0, y = 0;
    if (args != 2 || !ParseInt(words[1], x) || !ParseInt(words[2], y)) {
      reason = command + " needs two whole numbers X Y";
      return false;
    }
    if (x < 0 || x >= kDesktopWidth || y < 0 || y >= kDesktopHeight) {
      reason = command + " " + words[1] + " " + words[2] + " is outside the 640 x 480 desktop";
      return false;
    }
    // The mouse moves to the point first, as a hand on the mouse would.
    event = MouseEvent(InputEvent::Type::MouseMove, x, y);
    if (command != "up") pending_.push_back(MouseEvent(InputEvent::Type::MouseDown, x, y));
    if (command != "down") pending_.push_back(MouseEvent(InputEvent::Type::MouseUp, x, y));
    isEvent = true;
    return true;
  }
  if (command == "key") {
    std::string name;
    for (std::size_t i = 1; i < words.size(); ++i) name += (i > 1 ? " " : "") + words[i];
    InputEvent key;
    if (name.empty() || !ParseKey(name, key)) {
      reason = name.empty() ? "key needs a key name" : "unknown key '" + name + "'";
      return false;
    }
    key.type = InputEvent::Type::KeyDown;
    event = key;
    key.type = InputEvent::Type::KeyUp;
    pending_.push_back(key);
    isEvent = true;
    return true;
  }
  if (command == "menu" || command == "command") {
    int id = 0;
    if (args != 1 || !ParseInt(words[1], id)) {
      reason = command + " needs one whole number ID";
      return false;
    }
    if (command == "command") {
      Window* target = app.FocusWindow() ? app.FocusWindow() : app.MainWindow();
      app.SendCommand(target, id);
      return true;
    }
    MenuChoice choice = app.ChooseMenuItem(id);
    if (choice != MenuChoice::Chosen) {
      std::printf("menu %d: %s\n", id, choice == MenuChoice::Grayed ? "grayed" : "absent");
      std::fflush(stdout);
    }
    return true;
  }
  if (command == "screenshot") {
    if (args != 1) {
      reason = "screenshot needs a file name";
      return false;
    }
    std::string error;
    if (!WritePng(app.screen(), words[1], &error)) {
      reason = "cannot write " + words[1] + ": " + error;
      return false;
    }
    return true;
  }
  if (command == "trace") {
    if (args != 1) {
      reason = "trace needs a file name or off";
      return false;
    }
    if (words[1] == "off") {
      app.trace().close();
    } else if (!app.trace().open(words[1])) {
      reason = "cannot open " + words[1] + " for the trace";
      return false;
    }
    return true;
  }
  auto hook = hooks_.find(command);
  if (hook != hooks_.end()) {
    std::vector<std::string> rest(words.begin() + 1, words.end());
    bool ok = hook->second(rest, reason);
    std::fflush(stdout);
    if (!ok && reason.empty()) reason = "bad " + command + " line";
    return ok;
  }
  reason = "unknown command '" + command + "'";
  return false;
}

}  // namespace platform
