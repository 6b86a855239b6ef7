#include "shell/main_window.h"

#include <utility>

#include "data/random_set.h"
#include "platform/ui/backend.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/push_button.h"
#include "shell/buttons.h"
#include "shell/ids.h"
#include "shell/palette.h"
#include "shell/picture.h"
#include "shell/screen_table.h"

namespace shell {
namespace {

// The two columns draw together towards the bottom; "Exit Program" sits between their top rows.
constexpr ButtonDef kButtons[] = {
    {kCmdFrequencyAnalyses, "Frequency Analyses", 10, 260, 229, 35},
    {kCmdRegressionAnalyses, "Regression Analyses", 30, 295, 229, 35},
    {kCmdConjunctionAnalyses, "Conjunction Analyses", 50, 330, 229, 35},
    {kCmdOverdueChart, "'OVERDUE' Chart", 70, 365, 229, 35},
    {kCmdFrequencyChart, "Frequency Chart", 90, 400, 229, 35},
    {kCmdPatterns, "Patterns", 399, 260, 229, 35},
    {kCmdSkippingHabit, "Skipping Habit Table", 379, 295, 229, 35},
    {kCmdArchives, "Archives and Trend Analyses", 359, 330, 229, 35},
    {kCmdEnterData, "Enter New or Change Old Data", 339, 365, 229, 35},
    {kCmdRandomGenerator, "Random Generator", 319, 400, 229, 35},
    {kCmdExitProgram, "Exit Program", 259, 260, 120, 70},
};

// The Help menu tells of a first-level screen with its own help item, except where the screen a launch
// command opens is a date selector: the main window's item tells of the selector and the screen behind it.
constexpr std::pair<int, int> kLaunchHelps[] = {
    {kCmdFrequencyChart, kCmdHelpFrequencyChart},
    {kCmdArchives, kCmdHelpArchives},
    {kCmdEnterData, kCmdHelpEnterData},
};

constexpr platform::Rect kFrame{224, 30, 416, 211};
constexpr int kFrameCorner = 20;
constexpr platform::Point kPicture{237, 42};

}  // namespace

std::span<const ButtonDef> MainWindowButtons() { return kButtons; }

int LaunchHelpItem(int launchId) {
  for (const auto& [launch, help] : kLaunchHelps)
    if (launch == launchId) return help;
  const ScreenInfo* screen = ScreenOpenedBy(ViewState::Main, launchId);
  return screen ? screen->helpItem : 0;
}

MainWindow::MainWindow(Shell& shell) : AnalyzerWindow(shell, nullptr, kMainCaption, ViewState::Main) {
  AddButtons(*this, kButtons);

  platform::WindowAttr& a = Attr();
  a.style = platform::WS_POPUP | platform::WS_VISIBLE | platform::WS_CAPTION | platform::WS_SYSMENU |
            platform::WS_MINIMIZEBOX;
  a.x = 0;
  a.y = 0;
  a.width = 640;
  a.height = 480;
  a.menu = platform::LoadMenu(App().GetResources(), kMenuMain);

  SharedState& s = GetState();
  s.MainWindow = this;
  // The WorkingTable and DrawCount, with its empty new-draw row 209, come built with the DrawHistory.
  s.RandomSet = data::DrawRandomSet(s.random);
  s.TestedNumber = 1;
}

MainWindow::~MainWindow() {
  if (GetState().MainWindow == this) GetState().MainWindow = nullptr;
}

bool MainWindow::KeyDown(platform::Key key, bool shift) {
  if (key != platform::Key::F1) return AnalyzerWindow::KeyDown(key, shift);
  const platform::PushButton* focus = App().FocusButton();
  const platform::Menu* menu = GetMenu();
  if (focus && &focus->Owner() == this) {
    if (const int help = LaunchHelpItem(focus->Id())) {
      if (menu && menu->GetState(help) == platform::MenuItemState::Enabled) Command(help);
      return true;
    }
  }
  // No launch button has the focus: the Help menu opens, to choose among the helps.
  if (menu) {
    const platform::MenuDef& bar = menu->Def();
    for (std::size_t i = 0; i < bar.size(); ++i)
      if (bar[i].helpFlushRight) App().GetMenus().Open(*this, int(i), true);
  }
  return true;
}

void MainWindow::Paint(platform::HDC dc, const platform::Rect&) {
  platform::HBRUSH brush = platform::CreateSolidBrush(palette::kDarkGreen);
  platform::HPEN pen = platform::CreatePen(platform::PS_SOLID, 1, palette::kDarkGreen);
  platform::HGDIOBJ oldBrush = platform::SelectObject(dc, brush);
  platform::HGDIOBJ oldPen = platform::SelectObject(dc, pen);
  platform::RoundRect(dc, kFrame.left, kFrame.top, kFrame.right, kFrame.bottom, kFrameCorner, kFrameCorner);
  platform::SelectObject(dc, oldBrush);
  platform::SelectObject(dc, oldPen);
  platform::DeleteObject(brush);
  platform::DeleteObject(pen);
  if (PictureBitmap) DrawPicture(dc, kPicture.x, kPicture.y, PictureBitmap);
}

}  // namespace shell
