#include "shell/commands.h"

#include <memory>
#include <vector>

#include "data/random_set.h"
#include "shell/ids.h"
#include "shell/program_resources.h"

namespace shell {
namespace {

using platform::MF_ENABLED;
using platform::MF_GRAYED;

void EnableItems(platform::Menu& menu, const std::vector<platform::MenuItemDef>& items, unsigned flags) {
  for (const platform::MenuItemDef& item : items) {
    if (item.id != 0) menu.EnableMenuItem(item.id, flags);
    EnableItems(menu, item.popup, flags);
  }
}

// The MainWindow's items stay grayed while a first-level screen is open: all of them, About and the help
// of every screen.
void EnableMainItems(platform::Menu* menu, unsigned flags) {
  if (menu) EnableItems(*menu, menu->Def(), flags);
}

// "Go Back" and "Go Forward" of a date-selection screen; absent items are left alone.
void EnableDrawSteps(platform::Menu* menu, unsigned flags) {
  if (!menu) return;
  for (int id = kCmdGoBackFirst; id <= kCmdGoBackLast; ++id) menu->EnableMenuItem(id, flags);
  for (int id = kCmdGoForwardFirst; id <= kCmdGoForwardLast; ++id) menu->EnableMenuItem(id, flags);
}

// Makes the screen of viewState with parent as its owner and has the application show it. A screen that
// no unit has registered is not opened.
bool OpenScreen(AnalyzerWindow& parent, const ScreenInfo& screen) {
  const ScreenMaker& make = parent.GetShell().Maker(screen.kind);
  if (!make) return false;
  std::unique_ptr<AnalyzerWindow> window = make(parent.GetShell(), &parent, screen.caption);
  if (!window) return false;
  parent.App().MakeWindow(std::move(window));
  return true;
}

bool IsFirstLevel(ViewState viewState) {
  const ScreenInfo* screen = FindScreen(viewState);
  return screen && screen->level == ScreenLevel::First;
}

// After a change of TestedNumber or TimePeriod: the Skipping Habit Table redraws its table at once,
// every other screen repaints its ViewRegion.
void ShowChange(AnalyzerWindow& receiver) {
  if (receiver.GetState().ViewState == ViewState::SkippingHabit)
    receiver.SendRefresh(kRefreshSkipTable);
  else
    receiver.InvalidateViewRegion();
}

void Launch(AnalyzerWindow& receiver, int id) {
  SharedState& state = receiver.GetState();
  if (state.ViewState != ViewState::Main) return;
  const ScreenInfo* screen = ScreenOpenedBy(ViewState::Main, id);
  if (!screen || !receiver.GetShell().Maker(screen->kind)) return;
  EnableMainItems(receiver.GetMenu(), MF_GRAYED);
  OpenScreen(receiver, *screen);
}

void ExitProgram(AnalyzerWindow& receiver, int) {
  if (receiver.GetState().ViewState != ViewState::Main) return;
  AnalyzerWindow* main = receiver.GetState().MainWindow ? receiver.GetState().MainWindow : &receiver;
  main->CloseWindow();
}

void LeaveFirstLevel(AnalyzerWindow& receiver, int) {
  SharedState& state = receiver.GetState();
  // Only a first-level screen leaves this way: while its second-level screen is open that one must go
  // first, and in state Main the receiver would be the MainWindow itself.
  if (!IsFirstLevel(state.ViewState)) return;
  if (auto* parent = receiver.Parent()) EnableMainItems(parent->GetMenu(), MF_ENABLED);
  state.ViewState = ViewState::Main;
  receiver.CloseWindow();
}

void OpenSecondLevel(AnalyzerWindow& receiver, int id) {
  SharedState& state = receiver.GetState();
  // Only a first-level screen opens one: the selector's own button is ignored while its screen is open.
  if (!IsFirstLevel(state.ViewState)) return;
  const ScreenInfo* next = ScreenOpenedBy(state.ViewState, id);
  if (!next || !receiver.GetShell().Maker(next->kind)) return;
  platform::Menu* menu = receiver.GetMenu();
  if (menu) menu->EnableMenuItem(FindScreen(state.ViewState)->helpItem, MF_GRAYED);
  if (next->graysDrawSteps) EnableDrawSteps(menu, MF_GRAYED);
  OpenScreen(receiver, *next);
}

}  // namespace

void LeaveSecondLevel(AnalyzerWindow& receiver, int) {
  SharedState& state = receiver.GetState();
  // Only the second-level screens have this command; elsewhere closing the receiver would leave
  // ViewState pointing at a screen that is gone (or close the MainWindow).
  const ScreenInfo* screen = FindScreen(receiver.GetKind());
  if (!screen || screen->level != ScreenLevel::Second) return;
  platform::Menu* menu = receiver.Parent() ? receiver.Parent()->GetMenu() : nullptr;
  EnableDrawSteps(menu, MF_ENABLED);
  const ScreenInfo* open = FindScreen(state.ViewState);
  if (open && open->level == ScreenLevel::Second) {
    state.ViewState = open->parent;
    if (menu) menu->EnableMenuItem(FindScreen(open->parent)->helpItem, MF_ENABLED);
  }
  receiver.CloseWindow();
}

namespace {

void SetTestedNumber(AnalyzerWindow& receiver, int id) {
  receiver.GetState().TestedNumber = std::int16_t(id - kCmdNumberBase);
  ShowChange(receiver);
}

void SetPeriod(AnalyzerWindow& receiver, int id) {
  receiver.GetState().TimePeriod = std::int16_t(id - kCmdPeriodBase);
  ShowChange(receiver);
}

void SetPeriodButton(AnalyzerWindow& receiver, int id) {
  receiver.GetState().TimePeriod = std::int16_t(id - kCmdPeriodButtonBase);
  receiver.InvalidateViewRegion();
}

void NumberDown(AnalyzerWindow& receiver, int) {
  std::int16_t& n = receiver.GetState().TestedNumber;
  n = n <= 1 ? std::int16_t(44) : std::int16_t(n - 1);
  ShowChange(receiver);
}

void NumberUp(AnalyzerWindow& receiver, int) {
  std::int16_t& n = receiver.GetState().TestedNumber;
  n = n >= 44 ? std::int16_t(1) : std::int16_t(n + 1);
  ShowChange(receiver);
}

void NewRandomSet(AnalyzerWindow& receiver, int) {
  receiver.InvalidateViewRegion();
  receiver.GetState().RandomSet = data::DrawRandomSet(receiver.GetState().random);
}

// A modal dialog owned by the receiver; the handler waits for its end and ignores its result.
void OpenDialog(AnalyzerWindow& receiver, const char* templateName) {
  receiver.App().ExecDialog(templateName, &receiver);
}

}  // namespace

const char* ScreenCaption(ViewState viewState) {
  const ScreenInfo* screen = FindScreen(viewState);
  return screen ? screen->caption : "";
}

ViewState LaunchedViewState(int launchId) {
  const ScreenInfo* screen = ScreenOpenedBy(ViewState::Main, launchId);
  return screen ? screen->kind : ViewState::Main;
}

void RegisterShellCommands(Shell& shell) {
  CommandTable& t = shell.commands;
  // The launch buttons on the MainWindow and the selectors' open button.
  for (const ScreenInfo& screen : Screens())
    t.Add(screen.openCommand, screen.openCommand, screen.level == ScreenLevel::First ? Launch : OpenSecondLevel);
  t.Add(kCmdExitProgram, kCmdExitProgram, ExitProgram);
  t.Add(kCmdExit, kCmdExit, LeaveFirstLevel);
  t.Add(kCmdExitSecondLevel, kCmdExitSecondLevel, LeaveSecondLevel);
  t.Add(kCmdNumberFirst, kCmdNumberLast, SetTestedNumber);
  t.Add(kCmdPeriodFirst, kCmdPeriodLast, SetPeriod);
  t.Add(kCmdPeriodButtonFirst, kCmdPeriodButtonLast, SetPeriodButton);
  t.Add(kCmdNumberDown, kCmdNumberDown, NumberDown);
  t.Add(kCmdNumberUp, kCmdNumberUp, NumberUp);
  t.Add(kCmdNewRandomNumbers, kCmdNewRandomNumbers, NewRandomSet);
  for (const DialogCommand& d : DialogCommands()) {
    const char* name = d.templateName;
    t.Add(d.id, d.id, [name](AnalyzerWindow& receiver, int) { OpenDialog(receiver, name); });
  }
}

}  // namespace shell
