// The page's keyboard events named as the SDL window names the same keys.
#include <gtest/gtest.h>

#include "platform/backend/canvas_backend.h"

namespace {

using platform::Key;

TEST(BackendCanvas, BrowserKeysAreNamedAsTheWindowNamesThem) {
  struct Case {
    const char* key;
    const char* code;
    Key expected;
    char letter;
  };
  const Case cases[] = {
      {"Enter", "Enter", Key::Return, 0},
      {"Enter", "NumpadEnter", Key::Return, 0},
      {"Escape", "Escape", Key::Escape, 0},
      {"Tab", "Tab", Key::Tab, 0},
      {" ", "Space", Key::Space, 0},
      {"ArrowUp", "ArrowUp", Key::Up, 0},
      {"ArrowDown", "ArrowDown", Key::Down, 0},
      {"ArrowLeft", "ArrowLeft", Key::Left, 0},
      {"ArrowRight", "ArrowRight", Key::Right, 0},
      {"F1", "F1", Key::F1, 0},
      {"F4", "F4", Key::F4, 0},
      {"F10", "F10", Key::F10, 0},
      {"F2", "F2", Key::Other, 0},
      {"Alt", "AltLeft", Key::Alt, 0},
      {"AltGraph", "AltRight", Key::Alt, 0},
      {"PrintScreen", "PrintScreen", Key::Print, 0},
      {"Backspace", "Backspace", Key::Backspace, 0},
      {"PageUp", "PageUp", Key::PageUp, 0},
      {"PageDown", "PageDown", Key::PageDown, 0},
      {"Home", "Home", Key::Home, 0},
      {"End", "End", Key::End, 0},
      {",", "Comma", Key::Comma, 0},
      {".", "NumpadComma", Key::Comma, 0},
      // Digits by the key's place: with Shift held the layout gives "!" for 1; the keypad's with Num
      // Lock off give "End" and "Home".
      {"0", "Digit0", Key::Digit0, 0},
      {"!", "Digit1", Key::Digit1, 0},
      {"9", "Digit9", Key::Digit9, 0},
      {"End", "Numpad1", Key::Digit1, 0},
      {"7", "Numpad7", Key::Digit7, 0},
      // Letters as the layout makes them, either case; by the key's place where the layout gives none.
      {"a", "KeyA", Key::Letter, 'a'},
      {"Z", "KeyZ", Key::Letter, 'z'},
      {"q", "KeyA", Key::Letter, 'q'},
      {"å", "KeyA", Key::Letter, 'a'},
      {"Dead", "KeyE", Key::Letter, 'e'},
      // Everything else.
      {"Shift", "ShiftLeft", Key::Other, 0},
      {"Control", "ControlLeft", Key::Other, 0},
      {"Delete", "Delete", Key::Other, 0},
      {"-", "Minus", Key::Other, 0},
      {"Unidentified", "", Key::Other, 0},
      {"", "", Key::Other, 0},
      {"Key", "KeyAB", Key::Other, 0},
      {"6", "Digit66", Key::Other, 0},
  };
  for (const Case& c : cases) {
    platform::InputEvent event;
    event.letter = 'x';  // left from an earlier event: every key sets it
    platform::KeyFromBrowser(c.key, c.code, event);
    EXPECT_EQ(event.key, c.expected) << c.key << " / " << c.code;
    EXPECT_EQ(event.letter, c.letter) << c.key << " / " << c.code;
  }
}

}  // namespace
