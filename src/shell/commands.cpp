#include "shell/commands.h"

#include <array>
#include <memory>

#include "data/random_set.h"

namespace shell {
namespace {

using platform::MF_ENABLED;
using platform::MF_GRAYED;

constexpr std::array<const char*, 14> kScreenCaptions{"",
                                                      "Frequency Analyzer",
                                                      "Regression Analyzer",
                                                      "Conjunction Analyzer",
                                                      "'OVERDUE' Chart",
                                                      "Frequency Chart - Select Date",
                                                      "Patterns",
                                                      "Enter New or Change Old Data - Select Date",
                                                      "Archives - Trend Graph Select Date",
                                                      "Skipping Habit Table",
                                                      "Random Numbers Generator",
                                                      "Frequency Chart",
                                                      "Trend Graph",
                                                      "Enter New Data"};

constexpr DialogCommand kDialogCommands[] = {
    {12, "ABOUT"},       {109, "DIALOG_1"},   {110, "DIALOG_2"},   {111, "DIALOG_3"},   {112, "DIALOG_4"},
    {113, "DIALOG_5"},   {1131, "DIALOG_5a"}, {1132, "DIALOG_5b"}, {114, "DIALOG_6"},   {115, "DIALOG_7"},
    {1151, "DIALOG_7a"}, {1152, "DIALOG_7b"}, {116, "DIALOG_8"},   {1161, "DIALOG_8a"}, {1162, "DIALOG_8b"},
    {117, "DIALOG_9"},   {118, "DIALOG_0"}};

// The MainWindow's items that stay grayed while a first-level screen is open.
void EnableMainItems(platform::Menu* menu, unsigned flags) {
  if (!menu) return;
  menu->EnableMenuItem(12, flags);
  for (int id = 109; id <= 118; ++id) menu->EnableMenuItem(id, flags);
}

// "Go Back" and "Go Forward" of a date-selection screen; absent items are left alone.
void EnableDrawSteps(platform::Menu* menu, unsigned flags) {
  if (!menu) return;
  for (int id = 301; id <= 304; ++id) menu->EnableMenuItem(id, flags);
  for (int id = 401; id <= 404; ++id) menu->EnableMenuItem(id, flags);
}

// Makes the screen of viewState with parent as its owner and has the application show it. A screen that
// no unit has registered is not opened.
bool OpenScreen(AnalyzerWindow& parent, int viewState) {
  const ScreenMaker& make = parent.shell().screens[std::size_t(viewState)];
  if (!make) return false;
  std::unique_ptr<AnalyzerWindow> screen = make(parent.shell(), &parent, ScreenCaption(viewState));
  if (!screen) return false;
  parent.app().MakeWindow(std::move(screen));
  return true;
}

// After a change of TestedNumber or TimePeriod: the Skipping Habit Table redraws its table at once,
// every other screen repaints its ViewRegion.
void ShowChange(AnalyzerWindow& receiver) {
  if (receiver.state().ViewState == 9)
    receiver.SendRefresh(kRefreshSkipTable);
  else
    receiver.InvalidateViewRegion();
}

void Launch(AnalyzerWindow& receiver, int id) {
  SharedState& state = receiver.state();
  if (state.ViewState != 0) return;
  int viewState = LaunchedViewState(id);
  if (!receiver.shell().screens[std::size_t(viewState)]) return;
  EnableMainItems(receiver.GetMenu(), MF_GRAYED);
  OpenScreen(receiver, viewState);
}

void ExitProgram(AnalyzerWindow& receiver, int) {
  if (receiver.state().ViewState != 0) return;
  AnalyzerWindow* main = receiver.state().MainWindow ? receiver.state().MainWindow : &receiver;
  main->CloseWindow();
}

void LeaveFirstLevel(AnalyzerWindow& receiver, int) {
  SharedState& state = receiver.state();
  // Only a first-level screen leaves this way: from 11 up its second-level screen must go first, and in
  // state 0 the receiver would be the MainWindow itself.
  if (state.ViewState < 1 || state.ViewState > 10) return;
  if (auto* parent = receiver.parent()) EnableMainItems(parent->GetMenu(), MF_ENABLED);
  state.ViewState = 0;
  receiver.CloseWindow();
}

void OpenSecondLevel(AnalyzerWindow& receiver, int) {
  SharedState& state = receiver.state();
  if (state.ViewState >= 11) return;
  platform::Menu* menu = receiver.GetMenu();
  int next = 0, helpItem = 0;
  bool drawSteps = false;
  switch (state.ViewState) {
    case 5:
      next = 11, helpItem = 1131, drawSteps = true;
      break;
    case 7:
      next = 13, helpItem = 1151;
      break;
    case 8:
      next = 12, helpItem = 1161, drawSteps = true;
      break;
    default:
      return;
  }
  if (!receiver.shell().screens[std::size_t(next)]) return;
  if (menu) menu->EnableMenuItem(helpItem, MF_GRAYED);
  if (drawSteps) EnableDrawSteps(menu, MF_GRAYED);
  OpenScreen(receiver, next);
}

void LeaveSecondLevel(AnalyzerWindow& receiver, int) {
  SharedState& state = receiver.state();
  // Only the three second-level screens have this command; elsewhere closing the receiver would leave
  // ViewState pointing at a screen that is gone (or close the MainWindow).
  if (receiver.kind() < 11 || receiver.kind() > 13) return;
  platform::Menu* menu = receiver.parent() ? receiver.parent()->GetMenu() : nullptr;
  EnableDrawSteps(menu, MF_ENABLED);
  switch (state.ViewState) {
    case 11:
      state.ViewState = 5;
      if (menu) menu->EnableMenuItem(1131, MF_ENABLED);
      break;
    case 12:
      state.ViewState = 8;
      if (menu) menu->EnableMenuItem(1161, MF_ENABLED);
      break;
    case 13:
      state.ViewState = 7;
      if (menu) menu->EnableMenuItem(1151, MF_ENABLED);
      break;
    default:
      break;
  }
  receiver.CloseWindow();
}

void SetTestedNumber(AnalyzerWindow& receiver, int id) {
  receiver.state().TestedNumber = std::int16_t(id - 600);
  ShowChange(receiver);
}

void SetPeriod(AnalyzerWindow& receiver, int id) {
  receiver.state().TimePeriod = std::int16_t(id - 100);
  ShowChange(receiver);
}

void SetPeriodButton(AnalyzerWindow& receiver, int id) {
  receiver.state().TimePeriod = std::int16_t(id - 716);
  receiver.InvalidateViewRegion();
}

void NumberDown(AnalyzerWindow& receiver, int) {
  std::int16_t& n = receiver.state().TestedNumber;
  n = n <= 1 ? std::int16_t(44) : std::int16_t(n - 1);
  ShowChange(receiver);
}

void NumberUp(AnalyzerWindow& receiver, int) {
  std::int16_t& n = receiver.state().TestedNumber;
  n = n >= 44 ? std::int16_t(1) : std::int16_t(n + 1);
  ShowChange(receiver);
}

void NewRandomSet(AnalyzerWindow& receiver, int) {
  receiver.InvalidateViewRegion();
  receiver.state().RandomSet = data::DrawRandomSet(receiver.state().random);
}

// A modal dialog owned by the receiver; the handler waits for its end and ignores its result.
void OpenDialog(AnalyzerWindow& receiver, const char* templateName) {
  receiver.app().ExecDialog(templateName, &receiver);
}

}  // namespace

const char* ScreenCaption(int viewState) {
  return viewState >= 1 && viewState <= 13 ? kScreenCaptions[std::size_t(viewState)] : "";
}

int LaunchedViewState(int launchId) { return launchId - 999; }

std::span<const DialogCommand> DialogCommands() { return kDialogCommands; }

void RegisterShellCommands(Shell& shell) {
  CommandTable& t = shell.commands;
  t.add(1000, 1009, Launch);
  t.add(1010, 1010, ExitProgram);
  t.add(1013, 1013, LeaveFirstLevel);
  t.add(1017, 1017, LeaveSecondLevel);
  t.add(1020, 1020, OpenSecondLevel);
  t.add(601, 644, SetTestedNumber);
  t.add(101, 106, SetPeriod);
  t.add(717, 721, SetPeriodButton);
  t.add(1015, 1015, NumberDown);
  t.add(1016, 1016, NumberUp);
  t.add(1019, 1019, NewRandomSet);
  for (const DialogCommand& d : kDialogCommands) {
    const char* name = d.templateName;
    t.add(d.id, d.id, [name](AnalyzerWindow& receiver, int) { OpenDialog(receiver, name); });
  }
}

}  // namespace shell
