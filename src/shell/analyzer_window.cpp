#include "shell/analyzer_window.h"

#include <cassert>

#include "platform/ui/backend.h"
#include "shell/ids.h"
#include "shell/picture.h"

namespace shell {

void CommandTable::AddRows(int firstId, int lastId, const CommandHandler& handler, int kind) {
  for (int id = firstId; id <= lastId; ++id) rows_[{id, kind}] = handler;
}

void CommandTable::Add(int firstId, int lastId, const CommandHandler& handler) {
  AddRows(firstId, lastId, handler, kAnyKind);
}

void CommandTable::Add(int firstId, int lastId, const CommandHandler& handler, ViewState kind) {
  AddRows(firstId, lastId, handler, int(kind));
}

const CommandHandler* CommandTable::Find(int id, ViewState kind) const {
  auto own = rows_.find({id, int(kind)});
  if (own != rows_.end()) return &own->second;
  auto any = rows_.find({id, kAnyKind});
  return any != rows_.end() ? &any->second : nullptr;
}

std::string RefreshRowMismatch(ViewState kind, bool hasRoutine) {
  const ScreenInfo* info = FindScreen(kind);
  if (!info) return "screen " + std::to_string(int(kind)) + " has no row in the screen table";
  const std::string screen = std::string("the screen \"") + info->caption + "\"";
  if (info->refreshCommand != 0 && !hasRoutine)
    return screen + " is registered without a refresh routine, but its row gives the refresh command " +
           std::to_string(info->refreshCommand);
  if (info->refreshCommand == 0 && hasRoutine)
    return screen + " is registered with a refresh routine, but its row gives no refresh command";
  return "";
}

AnalyzerWindow::AnalyzerWindow(Shell& shell, AnalyzerWindow* parent, std::string caption, ViewState kind)
    : platform::Window(shell.app, parent, std::move(caption)), shell_(shell), kind_(kind) {
  // The window class: the stock light-grey background and the icon "ZQ" are the platform's defaults for
  // our windows; registering it also hands the first window, the MainWindow, its picture.
  if (!shell_.windowClassRegistered) {
    shell_.windowClassRegistered = true;
    PictureBitmap = LoadBitmap(App().GetResources(), "BITMAP_1");
  }
  GetState().ViewState = kind;
  if (const ScreenInfo* screen = FindScreen(kind)) SetScreenAttributes(screen->menu);
}

AnalyzerWindow::~AnalyzerWindow() {
  // A window object released without ever being destroyed on the desktop still owns its picture.
  if (PictureBitmap) platform::DeleteObject(PictureBitmap);
}

namespace {

// The one item of a screen menu's "Help" pop-up, or 0 (the main window's has one a screen).
int OwnHelpItem(const platform::Menu* menu) {
  if (!menu) return 0;
  for (const platform::MenuItemDef& bar : menu->Def()) {
    if (!bar.helpFlushRight || bar.popup.size() != 1) continue;
    const int id = bar.popup[0].id;
    return menu->GetState(id) == platform::MenuItemState::Enabled ? id : 0;
  }
  return 0;
}

}  // namespace

bool AnalyzerWindow::KeyDown(platform::Key key, bool) {
  const ScreenInfo* screen = FindScreen(kind_);
  if (!screen) return false;  // the main window: Escape would end the program, F1 has a help for each launch
  if (key == platform::Key::Escape) {
    Command(screen->level == ScreenLevel::Second ? kCmdExitSecondLevel : kCmdExit);
    return true;
  }
  if (key == platform::Key::F1) {
    if (const int help = OwnHelpItem(GetMenu())) Command(help);
    return true;
  }
  return false;
}

bool AnalyzerWindow::Command(int id) {
  const CommandHandler* handler = shell_.commands.Find(id, kind_);
  if (!handler) return false;
  // The handler may add rows or close this window; a copy keeps it alive for the call.
  CommandHandler run = *handler;
  run(*this, id);
  return true;
}

void AnalyzerWindow::Destroyed() {
  if (PictureBitmap) platform::DeleteObject(PictureBitmap);
  PictureBitmap = nullptr;
  platform::Window::Destroyed();
}

void AnalyzerWindow::SetScreenAttributes(const char* menuName) {
  platform::WindowAttr& a = Attr();
  a.style = platform::WS_POPUP | platform::WS_VISIBLE | platform::WS_CAPTION;
  a.x = 0;
  a.y = 0;
  a.width = 640;
  a.height = 480;
  a.menu = platform::LoadMenu(App().GetResources(), menuName);
  assert(a.menu && "every screen's menu is a resource of the program");
}

void AnalyzerWindow::InvalidateViewRegion() {
  platform::Rect region = ViewRegion;
  InvalidateRect(&region, false);
}

void AnalyzerWindow::SendRefresh(int refreshCommand) {
  AnalyzerWindow* main = GetState().MainWindow ? GetState().MainWindow : this;
  App().SendCommand(main, refreshCommand);
}

}  // namespace shell
