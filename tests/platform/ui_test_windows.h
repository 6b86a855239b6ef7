/*
 * Supplies a ready-made pair of windows, with the menus, dialog and icon they look up, for tests
 * and a demo program to drive through an Application. MakeResources() has to fill the
 * Application's resources before a window is constructed, because the constructors load their
 * menus by name. The main window's Command() creates the smaller screen with itself as parent and
 * hands on its own Log reference, so the entries of both stand in one sequence.
 */
#pragma once
// Test windows for the window layer: a main window with a menu, buttons and a dialog, and a smaller
// screen it opens. They draw through the GDI calls as the program's screens do, and log every command
// they get, so that tests can see where the routing took it.
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/application.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"

namespace ui_test {

using namespace platform;

// Menu and button ids.
inline constexpr int kCountButton = 101;
inline constexpr int kScreenButton = 102;
inline constexpr int kDialogButton = 103;
inline constexpr int kScreenExitButton = 111;
inline constexpr int kOpenDialogItem = 201;
inline constexpr int kMessageItem = 202;
inline constexpr int kGrayedItem = 203;
inline constexpr int kExitItem = 204;
inline constexpr int kAboutItem = 301;
inline constexpr int kScreenItem = 401;
// Base of the number items: the main window takes the id minus this base as its count, so 604 sets
// 4.
inline constexpr int kNumberItem = 600;  // 601..605

// A 16 × 16 icon with a transparent corner.
inline const char* const kTestIcon[] = {
    "16 16 4 1",        ". c None",         "b c #000080",      "y c yellow",       "w c white",
    "....bbbbbbbb....", "...bwwwwwwwwb...", "..bwwyyyyyywwb..", ".bwwyyyyyyyywwb.", "bwwyybbyybbyywwb",
    "bwyyybbyybbyyywb", "bwyyyyyyyyyyyywb", "bwyyyyyyyyyyyywb", "bwyybyyyyyybyywb", "bwyyybyyyybyyywb",
    "bwyyyybbbbyyyywb", "bwwyyyyyyyyyywwb", ".bwwyyyyyyyywwb.", "..bwwyyyyyywwb..", "...bwwwwwwwwb...",
    "....bbbbbbbb....",
};

inline Resources MakeResources() {
  Resources r;
  MenuItemDef file{"File", 0, {}, false};
  file.popup = {{"Open Dialog", kOpenDialogItem, {}, false},
                {"Message Box", kMessageItem, {}, false},
                {"Grayed Item", kGrayedItem, {}, false},
                {"Exit", kExitItem, {}, false}};
  MenuItemDef numbers{"Numbers", 0, {}, false};
  MenuItemDef low{"   1    2    3", 0, {}, false};
  low.popup = {{"1", kNumberItem + 1, {}, false}, {"2", kNumberItem + 2, {}, false}, {"3", kNumberItem + 3, {}, false}};
  MenuItemDef high{" 4  5", 0, {}, false};
  high.popup = {{"4", kNumberItem + 4, {}, false}, {"5", kNumberItem + 5, {}, false}};
  numbers.popup = {low, high};
  MenuItemDef help{"Help", 0, {{"About Test", kAboutItem, {}, false}}, true};
  // The windows ask for their resources in lower case ("testmenu", "testdlg"), so they depend on a
  // lookup that ignores case.
  r.AddMenu("TESTMENU", {file, numbers, help});

  MenuItemDef screen{"Screen", 0, {{"Screen Item", kScreenItem, {}, false}}, false};
  // Sharing the help popup gives the screen a command it does not take: About Test (301) makes
  // TestScreen log "Test Screen:301?" and return false, while the main window opens its dialog for
  // the same id.
  r.AddMenu("ScreenMenu", {screen, help});

  DialogDef dialog;
  dialog.caption = "Test Dialog";
  dialog.x = 60;
  dialog.y = 20;
  dialog.width = 180;
  dialog.height = 110;
  using Kind = DialogItemDef::Kind;
  // The frame (7 + 166 + 7) and the button (70 + 40 + 70) are centered in the width of 180, so a
  // new width means new positions.
  dialog.items = {
      {Kind::BlackFrame, "", -1, 7, 6, 166, 76},
      {Kind::CenterText, "Window Layer Test", -1, 12, 10, 156, 9},
      {Kind::Icon, "testicon", -1, 84, 22, 0, 0},
      {Kind::LeftText, "This static text is long enough to wrap at word boundaries inside its rectangle.", -1, 12, 40,
       156, 36},
      {Kind::Button, "OK", 1, 70, 88, 40, 18},
  };
  r.AddDialog("TestDlg", dialog);
  r.AddIcon("TESTICON", ParseXpm(kTestIcon));
  return r;
}

// What the windows did, in order: "CAPTION:ID" for a command that reached a window's handler (or
// "CAPTION:ID?" for one that it passed on), "CAPTION:down X Y", "CAPTION:destroyed", "dialog N".
struct Log {
  std::vector<std::string> entries;
  void Add(std::string entry) { entries.push_back(std::move(entry)); }
};

class TestScreen : public Window {
 public:
  TestScreen(Application& app, Window* parent, Log& log) : Window(app, parent, "Test Screen"), log_(log) {
    // The window test presses this screen's Exit button at the fixed point (295, 304), so a change
    // to the position here or to the button's place needs a new click there.
    Attr().x = 100;
    Attr().y = 80;
    Attr().width = 400;
    Attr().height = 260;
    Attr().menu = LoadMenu(app.GetResources(), "screenmenu");
    AddButton(kScreenExitButton, "Exit", 150, 170, 90, 30);
  }

  void Paint(HDC dc, const Rect&) override {
    SetBkColor(dc, RGB(192, 192, 192));
    SetTextColor(dc, RGB(128, 0, 0));
    // 30 is the length of the text and has to change with it.
    TextOut(dc, 20, 20, "A screen above the main window", 30);
    ++paints;
  }

  // Takes its Exit button, its own menu item and 601, and returns false for the rest. 601 belongs
  // to the main window's menu, where it would set the count to 1; taken here, it leaves the count
  // alone, and 602 is logged as "Test Screen:602?".
  bool Command(int id) override {
    if (id == kScreenExitButton) {
      log_.Add("Test Screen:" + std::to_string(id));
      CloseWindow();
      return true;
    }
    if (id == kScreenItem || id == kNumberItem + 1) {
      log_.Add("Test Screen:" + std::to_string(id));
      return true;
    }
    log_.Add("Test Screen:" + std::to_string(id) + "?");
    return false;
  }

  void LButtonDown(int x, int y) override {
    log_.Add("Test Screen:down " + std::to_string(x) + " " + std::to_string(y));
  }
  void Destroyed() override { log_.Add("Test Screen:destroyed"); }

  int paints = 0;

 private:
  Log& log_;
};

class TestMainWindow : public Window {
 public:
  TestMainWindow(Application& app, Log& log) : Window(app, nullptr, "Test Window"), log_(log) {
    Attr().style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    Attr().menu = LoadMenu(app.GetResources(), "testmenu");
    // Grays the item in the menu just loaded, so it has to follow LoadMenu(). The id has no case
    // in Command() and would be logged as "Test Window:203?".
    Attr().menu->EnableMenuItem(kGrayedItem, MF_GRAYED);
    AddButton(kCountButton, "Count", 40, 380, 120, 36);
    AddButton(kScreenButton, "Open Screen", 200, 380, 160, 36, true);
    AddButton(kDialogButton, "Dialog", 400, 380, 120, 36);
  }

  // The counter's area, repainted without erasing when the count changes.
  static constexpr Rect kCountArea{20, 20, 300, 60};

  void Paint(HDC dc, const Rect&) override {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 128));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 192));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // Fills the whole counter area, which covers the old digits: the Count button invalidates it
    // without erasing, so anything left unfilled here would keep its old pixels.
    Rectangle(dc, kCountArea.left, kCountArea.top, kCountArea.right, kCountArea.bottom);
    // The pen and brush have to be out of the device context before they are deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    SetBkColor(dc, RGB(255, 255, 192));
    std::string text = "Count: " + std::to_string(count);
    TextOut(dc, 30, 32, text.c_str(), int(text.size()));
    ++paints;
  }

  bool Command(int id) override {
    switch (id) {
      case kCountButton: {
        ++count;
        Rect area = kCountArea;
        InvalidateRect(&area, false);
        break;
      }
      case kScreenButton:
        screen = static_cast<TestScreen*>(App().MakeWindow(std::make_unique<TestScreen>(App(), this, log_)));
        break;
      case kDialogButton:
      case kOpenDialogItem:
      case kAboutItem:
        // The command is logged before the dialog runs, so it stands ahead of whatever the windows
        // log while the dialog is open and of the "dialog N" result. Returning here skips the
        // common entry after the switch, which would log the id twice.
        log_.Add("Test Window:" + std::to_string(id));
        log_.Add("dialog " + std::to_string(App().ExecDialog("testdlg", this)));
        return true;
      case kMessageItem:
        App().MessageBox(this, "The quick brown fox jumps over the lazy dog, and then it sits down to rest.",
                         "Message");
        break;
      case kExitItem:
        CloseWindow();
        break;
      case kNumberItem + 1:
      case kNumberItem + 2:
      case kNumberItem + 3:
      case kNumberItem + 4:
      case kNumberItem + 5:
        count = id - kNumberItem;
        break;
      default:
        log_.Add("Test Window:" + std::to_string(id) + "?");
        return false;
    }
    log_.Add("Test Window:" + std::to_string(id));
    return true;
  }

  void LButtonDown(int x, int y) override {
    log_.Add("Test Window:down " + std::to_string(x) + " " + std::to_string(y));
  }
  void Destroyed() override { log_.Add("Test Window:destroyed"); }

  int count = 0;
  int paints = 0;
  TestScreen* screen = nullptr;

 private:
  Log& log_;
};

}  // namespace ui_test
