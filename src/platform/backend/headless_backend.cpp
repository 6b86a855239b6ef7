/*
 * Drives the program from a text script in place of a mouse and keyboard. WaitEvent first hands
 * out what waits in pending_; with that empty it lets the application settle, reads one line,
 * splits it into words and passes them to RunLine. RunLine either fills in an event for the caller
 * or carries the command out on the spot, and then the next line is read. A click or key press
 * takes several events, so the first is returned and the others are queued. Errors end in Fail,
 * whose exit code makes later WaitEvent calls return false at once.
 */
#include "platform/backend/headless_backend.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "base/quote.h"
#include "platform/backend/quit_signals.h"
#include "platform/gfx/surface.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop.h"

namespace platform {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The whole word must be a decimal number in the range of int: "12x", "+5" and an empty word are
// refused, "-5" is accepted.
bool ParseInt(const std::string& word, int& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Key names as SDL spells them (compared without regard to case), with "shift+" and "alt+" in front
// for the modifiers held.
bool ParseKey(std::string name, InputEvent& event) {
  // Prefixes are peeled off one a turn, so they may come in any order: "Alt+Shift+F4" sets alt,
  // then shift, and leaves "F4". The size tests leave a bare "shift+" whole, which then matches no
  // key and is refused.
  while (true) {
    std::string lower = Lower(name);
    if (lower.rfind("shift+", 0) == 0 && name.size() > 6) {
      event.shift = true;
      name = name.substr(6);
    } else if (lower.rfind("alt+", 0) == 0 && name.size() > 4) {
      event.alt = true;
      name = name.substr(4);
    } else if (lower.rfind("ctrl+", 0) == 0 && name.size() > 5) {
      event.ctrl = true;
      name = name.substr(5);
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
      {"home", Key::Home},
      {",", Key::Comma},
      {"comma", Key::Comma},
  };
  // Keys that are accepted but not told apart: each arrives as Key::Other.
  static const char* const kOtherKeys[] = {"delete",      "insert",    "f2",         "f3",       "f5",  "f6",
                                           "f7",          "f8",        "f9",         "f11",      "f12", "left shift",
                                           "right shift", "left ctrl", "right ctrl", "capslock", "menu"};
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
    // Relies on the ten digit keys following each other in Key: "7" becomes Digit0 + 7.
    event.key = Key(int(Key::Digit0) + (name[0] - '0'));
    return true;
  }
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
    // The letter is stored in lower case and its case sets no modifier: "A" gives 'a' without
    // shift, "shift+a" gives 'a' with it.
    event.key = Key::Letter;
    event.letter = char(std::tolower(static_cast<unsigned char>(name[0])));
    return true;
  }
  if (name.size() == 1 && std::isprint(static_cast<unsigned char>(name[0]))) {
    event.key = Key::Other;
    return true;
  }
  return false;
}

// The carriage return counts as a blank so that lines ending in CR LF leave none on their last
// word.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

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

// Adding a name again replaces its hook. RunLine looks at its own commands first, so a hook named
// "key" would not be reached.
void HeadlessBackend::AddCommand(const std::string& name, Hook hook) { hooks_[name] = std::move(hook); }

// Nothing to show: the screenshot command takes its pixels from app.Screen() when asked.
void HeadlessBackend::Present(const Surface&, const std::vector<Rect>&) {}

// Flushes stdout first so that the script's output comes before the message where both go to one
// place. Returns false so that callers can return its result directly; dropping pending_ leaves no
// half-finished click behind.
bool HeadlessBackend::Fail(const std::string& reason, int line) {
  std::fflush(stdout);
  std::fprintf(stderr, "script:%d: %s\n", line > 0 ? line : line_, reason.c_str());
  exitCode_ = 2;
  pending_.clear();
  return false;
}

bool HeadlessBackend::WaitEvent(Application& app, InputEvent& event) {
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
    if (!app.MainWindow() || QuitRequested()) return false;
    // A failed trace write may show up many lines later, so the message names the line that opened
    // the trace, not the current one.
    if (app.GetTrace().Failed()) return Fail(TraceFault(app), traceLine_);
    // What the script asked to see (state, a grayed menu) must reach standard output, or the run fails.
    errno = 0;
    // ferror stays set after an earlier failed write, so this also catches output lost before this
    // flush. In that case errno may still be 0, hence the plain "write error".
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
      return Fail(std::string("cannot write to standard output: ") +
                  (errno != 0 ? std::strerror(errno) : "write error"));
    // Set only around the read, after stdout was flushed: while it is set a quit request ends the
    // process on the spot, which must not happen once a line is being carried out.
    SetIdleInScriptRead(true);
    const LineRead read = ReadLine(text);
    SetIdleInScriptRead(false);
    if (read == LineRead::End) {
      // Closing can bring out a last write error, so a script that ran to its end may still fail
      // here.
      if (!app.GetTrace().Close()) return Fail(TraceFault(app), traceLine_);
      return false;
    }
    // Counted before the errors below are looked at, so that they name the line being read.
    ++line_;
    if (read == LineRead::TooLong) return Fail("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
    if (read == LineRead::TooLarge)
      return Fail(base::EscapeBytes(scriptName_) + ": larger than " + base::SizeText(kMaxScriptBytes));
    if (read == LineRead::Failed) return Fail("cannot read " + base::QuoteInput(scriptName_) + ": " + readError_);
    std::vector<std::string> words;
    std::string reason;
    if (!SplitWords(text, words, reason)) return Fail(reason);
    if (words.empty()) continue;
    if (!RunLine(app, words, event, reason, isEvent_)) return Fail(reason);
    // RunLine only ever sets isEvent_, so it is cleared here; otherwise the next command that
    // makes no event would return a stale one.
    if (isEvent_) {
      isEvent_ = false;
      return true;
    }
  }
}

// Takes single bytes from the stream buffer so that both limits apply while reading, before an
// endless line can fill memory.
HeadlessBackend::LineRead HeadlessBackend::ReadLine(std::string& text) {
  text.clear();
  std::streambuf* in = script_.rdbuf();
  if (!in || !script_.good()) return LineRead::End;
  try {
    for (;;) {
      const int c = in->sbumpc();
      if (c == std::char_traits<char>::eof()) {
        // Standard input goes through stdio, which reports a failed read as the end with its error flag.
        if (in == std::cin.rdbuf() && std::ferror(stdin)) {
          readError_ = "read error";
          script_.setstate(std::ios::badbit);
          return LineRead::Failed;
        }
        script_.setstate(std::ios::eofbit);
        // A last line without a newline still counts as a line; the eofbit set above makes the
        // next call return End.
        return text.empty() ? LineRead::End : LineRead::Line;
      }
      if (++bytesRead_ > kMaxScriptBytes) return LineRead::TooLarge;
      if (c == '\n') return LineRead::Line;
      // The newline is tested first, so a line of exactly kMaxLineBytes passes and one more byte
      // is too long.
      if (text.size() >= kMaxLineBytes) return LineRead::TooLong;
      text.push_back(char(c));
    }
  } catch (const std::ios_base::failure& e) {
    // A file stream reports a failed read (a folder, an I/O error) by throwing.
    readError_ = e.code().value() != 0 ? std::strerror(e.code().value()) : "read error";
    script_.setstate(std::ios::badbit);
    return LineRead::Failed;
  }
}

// Words are parted by blanks. A '#' where a word would begin starts a comment; inside a word it is a
// character like any other. A word in double quotes may hold blanks and '#', with \" for a quote and
// \\ for a backslash. A file name (screenshot, trace) is the rest of the line, so that it may hold blanks
// without quotes; quoted, it is the one word.
bool HeadlessBackend::SplitWords(const std::string& text, std::vector<std::string>& words, std::string& reason) {
  // Where a word stands in the raw line, quotes included; end is one past its last character.
  struct Span {
    std::size_t begin, end;
    bool quoted;
  };
  std::vector<Span> spans;
  words.clear();
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && Blank(text[i])) ++i;
    if (i == text.size() || text[i] == '#') break;
    Span span{i, i, text[i] == '"'};
    std::string word;
    if (span.quoted) {
      for (++i;; ++i) {
        if (i == text.size()) {
          reason = "a quote that starts at column " + std::to_string(span.begin + 1) + " is not closed";
          return false;
        }
        if (text[i] == '"') break;
        // A backslash is dropped only before a quote or another backslash; elsewhere it is kept,
        // so "C:\dir" needs no doubling. Stepping over it here also keeps an escaped quote from
        // reaching the closing test above.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
        word.push_back(text[i]);
      }
      ++i;
      if (i < text.size() && !Blank(text[i])) {
        // i is already past the quote, so as a count from 1 it is the quote's own column: in "ab"c
        // the quote is at index 3, i is 4 and column 4 is reported.
        reason = "a blank must follow the closing quote at column " + std::to_string(i);
        return false;
      }
    } else {
      while (i < text.size() && !Blank(text[i])) word.push_back(text[i++]);
    }
    span.end = i;
    spans.push_back(span);
    words.push_back(std::move(word));
  }
  const bool takesFileName = !words.empty() && (words[0] == "screenshot" || words[0] == "trace");
  if (takesFileName && words.size() > 2) {
    for (std::size_t w = 1; w < spans.size(); ++w) {
      if (spans[w].quoted) {
        reason = "put the whole file name in double quotes, or none of it";
        return false;
      }
    }
    // Cut from the raw text rather than joined from words, so that runs of blanks inside the name
    // survive; blanks at the end of the line and a comment are left out.
    words[1] = text.substr(spans[1].begin, spans.back().end - spans[1].begin);
    words.resize(2);
  }
  return true;
}

std::string HeadlessBackend::TraceFault(Application& app) const {
  return "cannot write the trace " + base::QuoteInput(traceName_) + ": " + app.GetTrace().Error();
}

// Returns false with a reason for a line that cannot be run. True with isEvent set means event is
// to be delivered; true without it means the command is already done.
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
      reason = command + " " + std::to_string(x) + " " + std::to_string(y) + " is outside the 640 x 480 desktop";
      return false;
    }
    // The mouse moves to the point first, as a hand on the mouse would.
    event = MouseEvent(InputEvent::Type::MouseMove, x, y);
    // "click 10 20" gives move, down, up; "down 10 20" leaves out the up, and "up 10 20" the down,
    // so a drag can be written as a down and a later up.
    if (command != "up") pending_.push_back(MouseEvent(InputEvent::Type::MouseDown, x, y));
    if (command != "down") pending_.push_back(MouseEvent(InputEvent::Type::MouseUp, x, y));
    isEvent = true;
    return true;
  }
  if (command == "key") {
    std::string name;
    // SplitWords parted names such as "left shift", so they are joined again with single blanks.
    for (std::size_t i = 1; i < words.size(); ++i) name += (i > 1 ? " " : "") + words[i];
    InputEvent key;
    if (name.empty() || !ParseKey(name, key)) {
      reason = name.empty() ? "key needs a key name" : "unknown key " + base::QuoteInput(name);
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
      // WaitEvent saw a main window before reading the line, so there is a target even when no
      // window has the focus.
      Window* target = app.FocusWindow() ? app.FocusWindow() : app.MainWindow();
      app.SendCommand(target, id);
      return true;
    }
    MenuChoice choice = app.ChooseMenuItem(id);
    if (choice != MenuChoice::Chosen) {
      // A grayed or absent item is a result for the script's output to show, not an error: the
      // script goes on.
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
    if (reason = kept_.Refusal(words[1]); !reason.empty()) return false;
    return WritePng(app.Screen(), words[1], &reason);
  }
  if (command == "trace") {
    if (args != 1) {
      reason = "trace needs a file name or off";
      return false;
    }
    // The old trace is closed first, for "off" too, while traceName_ still names it in case its
    // last writes failed.
    if (!app.GetTrace().Close()) {
      reason = TraceFault(app);
      return false;
    }
    if (words[1] == "off") return true;
    if (reason = kept_.Refusal(words[1]); !reason.empty()) return false;
    if (!app.GetTrace().Open(words[1])) {
      reason = "cannot open " + base::QuoteInput(words[1]) + " for the trace: " + std::strerror(errno);
      return false;
    }
    // Noted only once the file is open, since TraceFault and later failures report this name and
    // line.
    traceName_ = words[1];
    traceLine_ = line_;
    return true;
  }
  auto hook = hooks_.find(command);
  if (hook != hooks_.end()) {
    std::vector<std::string> rest(words.begin() + 1, words.end());
    bool ok = hook->second(rest, reason);
    std::fflush(stdout);
    // A hook may fail without giving a reason; the message still names the command.
    if (!ok && reason.empty()) reason = "bad " + command + " line";
    return ok;
  }
  reason = "unknown command " + base::QuoteInput(command);
  return false;
}

}  // namespace platform
