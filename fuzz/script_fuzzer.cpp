// The headless script reader on arbitrary text, driving an Application whose main window has buttons,
// a menu with a cascading pop-up and a grayed item, a modal dialog, a message box and a second window
// it can open and close. Whatever the script, the loop ends, every pen, brush and DC lives for one
// message (the platform asserts it after each), and nothing the program made is alive afterwards.
//
// File names in the script (screenshot, trace) and the pictures of Print Screen are confined to a
// private folder: the script runs there, every '/' becomes '_', and the folder is emptied after each input.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "platform/backend/headless_backend.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/application.h"
#include "platform/ui/backend.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"

namespace {

using namespace platform;

constexpr int kDialogItem = 10, kBoxItem = 11, kGrayItem = 12, kSecondItem = 13, kNumberItem = 20;
constexpr int kCloseButton = 1, kDialogButton = 2, kSecondButton = 3, kSecondClose = 4;

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_script: %s\n", what);
    std::abort();
  }
}

Resources MakeResources() {
  Resources r;
  MenuItemDef file{"File", 0, {}, false};
  MenuItemDef numbers{"Numbers", 0, {}, false};
  for (int n = 1; n <= 4; ++n) numbers.popup.push_back({std::to_string(n), kNumberItem + n, {}, false});
  file.popup = {{"Dialog", kDialogItem, {}, false},
                {"Message", kBoxItem, {}, false},
                {"Gray Me", kGrayItem, {}, false},
                {"Second Window", kSecondItem, {}, false},
                numbers};
  MenuItemDef help{"Help", 0, {{"About", kDialogItem, {}, false}}, true};
  r.AddMenu("MAIN", {file, help});
  r.AddMenu("SECOND", {help});
  DialogDef dialog;
  dialog.caption = "Box";
  dialog.x = 40;
  dialog.y = 20;
  dialog.width = 160;
  dialog.height = 80;
  using Kind = DialogItemDef::Kind;
  dialog.items = {{Kind::BlackFrame, "", -1, 6, 6, 148, 40},
                  {Kind::LeftText, "A static text long enough to wrap inside its rectangle.", -1, 10, 10, 140, 30},
                  {Kind::Button, "OK", 1, 60, 56, 40, 16}};
  r.AddDialog("BOX", dialog);
  return r;
}

// Draws as the program's screens do: every object made and deleted within the call, DCs released.
void DrawSomething(HDC dc, int x, int y) {
  HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 128));
  HBRUSH brush = CreateSolidBrush(RGB(0, 127, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Rectangle(dc, x, y, x + 40, y + 30);
  MoveTo(dc, x, y);
  LineTo(dc, x + 60, y + 45);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  SetBkColor(dc, RGB(192, 192, 192));
  TextOut(dc, x, y + 50, "Fuzz", 4);
}

class SecondWindow : public Window {
 public:
  SecondWindow(Application& app, Window* parent) : Window(app, parent, "Second") {
    Attr().x = 100;
    Attr().y = 80;
    Attr().width = 300;
    Attr().height = 200;
    Attr().menu = LoadMenu(app.GetResources(), "SECOND");
    AddButton(kSecondClose, "Close", 10, 100, 100, 30);
  }
  void Paint(HDC dc, const Rect&) override { DrawSomething(dc, 5, 5); }
  bool Command(int id) override {
    if (id == kSecondClose) {
      CloseWindow();
      return true;
    }
    return false;  // to the main window
  }
};

class MainWindow : public Window {
 public:
  explicit MainWindow(Application& app) : Window(app, nullptr, "Fuzz") {
    Attr().style |= WS_SYSMENU | WS_MINIMIZEBOX;
    Attr().menu = LoadMenu(app.GetResources(), "MAIN");
    AddButton(kCloseButton, "Close", 10, 380, 120, 40);
    AddButton(kDialogButton, "Dialog", 140, 380, 120, 40, true);
    AddButton(kSecondButton, "Second", 270, 380, 120, 40);
  }
  void Paint(HDC dc, const Rect&) override { DrawSomething(dc, clicks_ % 500, 20); }
  void LButtonDown(int x, int y) override {
    ++clicks_;
    HDC dc = GetDC();
    DrawSomething(dc, x, y);
    ReleaseDC(dc);
  }
  bool Command(int id) override {
    switch (id) {
      case kCloseButton:
        CloseWindow();
        return true;
      case kDialogButton:
      case kDialogItem:
        App().ExecDialog("BOX", this);
        return true;
      case kBoxItem:
        App().MessageBox(this, "A message", "Message");
        return true;
      case kGrayItem:
        GetMenu()->EnableMenuItem(kGrayItem, MF_GRAYED);
        return true;
      case kSecondButton:
      case kSecondItem:
        App().MakeWindow(std::make_unique<SecondWindow>(App(), this));
        return true;
      default:
        if (id > kNumberItem && id <= kNumberItem + 4) {
          InvalidateRect(nullptr, id % 2 == 0);
          return true;
        }
        return false;
    }
  }

 private:
  int clicks_ = 0;
};

std::filesystem::path g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/halvern-fuzz-script-XXXXXX";
  Require(mkdtemp(name) != nullptr, "cannot make the scratch folder");
  g_folder = name;
  // Print Screen saves the desktop into the pictures folder: that too is the scratch folder.
  setenv("XDG_PICTURES_DIR", (g_folder / "pictures").c_str(), 1);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text) {
    if (c == '/') c = '_';
  }
  static const Resources resources = MakeResources();
  // The script's files go to the scratch folder; libFuzzer's own paths stay relative to where it runs.
  const int cwd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Require(cwd >= 0 && chdir(g_folder.c_str()) == 0, "cannot enter the scratch folder");
  {
    Application app("Fuzz", resources);
    app.SetHeadless(true);
    app.SetMainWindow(std::make_unique<MainWindow>(app));
    std::istringstream script(text);
    HeadlessBackend backend(script, "fuzz");
    const int code = RunApplication(app, backend);
    Require(code == 0 || code == 2, "the script ended with an exit code other than 0 or 2");
    Require(!app.MainWindow() || app.MainWindow()->IsDestroyed(), "the loop ended with the main window open");
  }
  Require(LiveGdiObjects() == GdiCounts{}, "GDI objects alive after the application ended");
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(g_folder, ec)) std::filesystem::remove_all(entry, ec);
  Require(fchdir(cwd) == 0 && close(cwd) == 0, "cannot go back from the scratch folder");
  return 0;
}
