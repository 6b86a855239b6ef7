// The shell's rows of the command table, driven in-process with small stand-in screens, so that the
// gates and transitions are checked whatever the real screens draw.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "data/draw_history.h"
#include "data/random_set.h"
#include "platform/gfx/font.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop.h"
#include "platform/ui/push_button.h"
#include "shell/commands.h"
#include "shell/main_window.h"
#include "shell/program_resources.h"

namespace {

using platform::MenuItemState;
using platform::Rect;
using shell::AnalyzerWindow;
using shell::ViewState;

// A screen of kind k as the screen units write them: its base sets ViewState and its menu; it adds an
// exit button.
class StandInScreen : public AnalyzerWindow {
 public:
  StandInScreen(shell::Shell& shell, AnalyzerWindow* parent, std::string caption, int kind)
      : AnalyzerWindow(shell, parent, std::move(caption), ViewState(kind)) {
    AddButton(kind >= 11 ? 1017 : 1013, "Exit", 423, 395, 209, 40);
  }
  void Paint(platform::HDC, const Rect& paintRect) override { paints.push_back(paintRect); }
  std::vector<Rect> paints;
};

class ShellCommands : public ::testing::Test {
 protected:
  ShellCommands() {
    shell::AddProgramResources(resources);
    shell::RegisterShellCommands(shell);
    for (int k = 1; k <= 13; ++k)
      shell.screens[std::size_t(k)] = [k](shell::Shell& s, AnalyzerWindow* parent, std::string caption) {
        return std::make_unique<StandInScreen>(s, parent, std::move(caption), k);
      };
    // The Skipping Habit Table's refresh routine, as its unit registers it.
    shell.commands.add(
        shell::kRefreshSkipTable, shell::kRefreshSkipTable,
        [this](AnalyzerWindow& receiver, int) { refreshedOn.push_back(&receiver); }, ViewState::SkippingHabit);
    main = static_cast<AnalyzerWindow*>(app->SetMainWindow(std::make_unique<shell::MainWindow>(shell)));
    app->DispatchPending();
  }
  ~ShellCommands() override { app.reset(); }

  void Send(int id) {
    app->SendCommand(main, id);
    app->DispatchPending();
  }
  StandInScreen* Active() { return dynamic_cast<StandInScreen*>(app->FocusWindow()); }
  int OpenWindows() { return int(app->desktop().windows().size()); }
  MenuItemState MainItem(int id) { return main->GetMenu()->state(id); }
  void ExpectMainItems(MenuItemState expected) {
    EXPECT_EQ(MainItem(12), expected);
    for (int id = 109; id <= 118; ++id) EXPECT_EQ(MainItem(id), expected) << id;
  }

  platform::Resources resources;
  std::unique_ptr<platform::Application> app = std::make_unique<platform::Application>("ZQ", resources);
  shell::SharedState state{data::BuiltinHistory(), data::RandomSource(7)};
  shell::Shell shell{*app, state};
  AnalyzerWindow* main = nullptr;
  std::vector<AnalyzerWindow*> refreshedOn;
};

TEST(CommandTable, AKindsOwnRowTakesPrecedenceOverTheRowForEveryKind) {
  shell::CommandTable table;
  std::vector<int> ran;
  table.add(1000, 1009, [&](AnalyzerWindow&, int id) { ran.push_back(id); });
  table.add(
      1000, 1000, [&](AnalyzerWindow&, int id) { ran.push_back(-id); }, ViewState::EnterData);
  ASSERT_NE(table.find(1000, ViewState::EnterData), nullptr);
  ASSERT_NE(table.find(1000, ViewState::Main), nullptr);
  EXPECT_NE(table.find(1000, ViewState::EnterData), table.find(1000, ViewState::Main));
  EXPECT_EQ(table.find(1001, ViewState::EnterData), table.find(1001, ViewState::Main));
  EXPECT_EQ(table.find(1010, ViewState::Main), nullptr);
  EXPECT_EQ(table.find(999, ViewState::EnterData), nullptr);
}

TEST_F(ShellCommands, TheMainWindowIsBuiltAsStartUpSaysAndItsCaptionsFit) {
  EXPECT_EQ(main->caption(), "Halvern Analyzer");
  EXPECT_EQ(main->kind(), ViewState::Main);
  EXPECT_EQ(main->attr().style, platform::WS_POPUP | platform::WS_VISIBLE | platform::WS_CAPTION |
                                    platform::WS_SYSMENU | platform::WS_MINIMIZEBOX);
  EXPECT_EQ((Rect{main->attr().x, main->attr().y, main->attr().width, main->attr().height}), (Rect{0, 0, 640, 480}));
  EXPECT_NE(main->PictureBitmap, nullptr);
  EXPECT_EQ(state.ViewState, ViewState::Main);
  EXPECT_EQ(state.TestedNumber, 1);
  EXPECT_EQ(state.MainWindow, main);
  std::set<int> numbers(state.RandomSet.begin(), state.RandomSet.end());
  EXPECT_EQ(numbers.size(), 6u);
  EXPECT_GE(*numbers.begin(), 1);
  EXPECT_LE(*numbers.rbegin(), 44);
  ExpectMainItems(MenuItemState::Enabled);

  struct Button {
    int id;
    std::string text;
    Rect rect;
  };
  const std::vector<Button> expected = {
      {1000, "Frequency Analyses", {10, 260, 239, 295}},
      {1001, "Regression Analyses", {30, 295, 259, 330}},
      {1002, "Conjunction Analyses", {50, 330, 279, 365}},
      {1003, "'OVERDUE' Chart", {70, 365, 299, 400}},
      {1004, "Frequency Chart", {90, 400, 319, 435}},
      {1005, "Patterns", {399, 260, 628, 295}},
      {1008, "Skipping Habit Table", {379, 295, 608, 330}},
      {1007, "Archives and Trend Analyses", {359, 330, 588, 365}},
      {1006, "Enter New or Change Old Data", {339, 365, 568, 400}},
      {1009, "Random Generator", {319, 400, 548, 435}},
      {1010, "Exit Program", {259, 260, 379, 330}},
  };
  ASSERT_EQ(main->buttons().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const platform::PushButton& b = *main->buttons()[i];
    EXPECT_EQ(b.id(), expected[i].id);
    EXPECT_EQ(b.text(), expected[i].text);
    EXPECT_EQ(b.rect(), expected[i].rect) << b.text();
    EXPECT_FALSE(b.isDefault());
    EXPECT_LE(platform::SystemFont().textWidth(b.text()) + 8, b.rect().width()) << b.text();
  }
}

TEST_F(ShellCommands, EachLaunchButtonOpensItsScreenOnceAndExitComesBack) {
  for (int id = 1000; id <= 1009; ++id) {
    const ViewState k = shell::LaunchedViewState(id);
    SCOPED_TRACE(id);
    Send(id);
    StandInScreen* screen = Active();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->kind(), k);
    EXPECT_EQ(screen->caption(), shell::ScreenCaption(k));
    EXPECT_EQ(screen->parent(), main);
    EXPECT_EQ(state.ViewState, k);
    ExpectMainItems(MenuItemState::Grayed);
    // While a screen is open, every launch button and "Exit Program" are ignored.
    for (int other : {1000, 1004, 1009, 1010}) Send(other);
    EXPECT_EQ(state.ViewState, k);
    EXPECT_EQ(OpenWindows(), 2);
    Send(1013);
    EXPECT_EQ(state.ViewState, ViewState::Main);
    EXPECT_EQ(OpenWindows(), 1);
    ExpectMainItems(MenuItemState::Enabled);
  }
  EXPECT_EQ(shell::LaunchedViewState(1000), ViewState::FrequencyAnalyzer);
  EXPECT_EQ(shell::LaunchedViewState(1009), ViewState::RandomGenerator);
  EXPECT_EQ(shell::LaunchedViewState(1010), ViewState::Main);
  EXPECT_STREQ(shell::ScreenCaption(ViewState::EntryDateSelect), "Enter New or Change Old Data - Select Date");
  EXPECT_STREQ(shell::ScreenCaption(ViewState::TrendDateSelect), "Archives - Trend Graph Select Date");
  EXPECT_STREQ(shell::ScreenCaption(ViewState::Main), "");
}

TEST_F(ShellCommands, AScreenNoUnitRegisteredIsNotOpened) {
  shell.screens[3] = nullptr;
  Send(1002);
  EXPECT_EQ(state.ViewState, ViewState::Main);
  EXPECT_EQ(OpenWindows(), 1);
  ExpectMainItems(MenuItemState::Enabled);
  // 1013 and 1017 in state 0 leave the MainWindow alone.
  Send(1013);
  Send(1017);
  EXPECT_EQ(OpenWindows(), 1);
  EXPECT_FALSE(main->destroyed());
}

TEST_F(ShellCommands, SecondLevelScreensOpenFromTheirDateSelectionAndGoBack) {
  struct Case {
    int launch;
    ViewState first, second;
    std::vector<int> grayed;  // in the date-selection screen's menu
  };
  const std::vector<Case> cases = {
      {1004, ViewState::ChartDateSelect, ViewState::FrequencyChart, {1131, 301, 302, 303, 304, 401, 402, 403, 404}},
      {1006, ViewState::EntryDateSelect, ViewState::EnterData, {1151}},
      {1007, ViewState::TrendDateSelect, ViewState::TrendGraph, {1161, 301, 302, 303, 304, 401, 402, 403, 404}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launch);
    Send(c.launch);
    StandInScreen* selection = Active();
    ASSERT_EQ(selection->kind(), c.first);
    Send(1020);
    StandInScreen* second = Active();
    ASSERT_EQ(second->kind(), c.second);
    EXPECT_EQ(second->parent(), selection);
    EXPECT_EQ(second->caption(), shell::ScreenCaption(c.second));
    EXPECT_EQ(state.ViewState, c.second);
    for (int id : c.grayed) EXPECT_EQ(selection->GetMenu()->state(id), MenuItemState::Grayed) << id;
    // The selection screen's own exit and open commands wait until the second screen is gone.
    app->SendCommand(selection, 1013);
    app->SendCommand(selection, 1020);
    Send(1013);
    Send(1020);
    app->DispatchPending();
    EXPECT_EQ(state.ViewState, c.second);
    EXPECT_EQ(OpenWindows(), 3);
    Send(1017);
    EXPECT_EQ(state.ViewState, c.first);
    EXPECT_EQ(Active(), selection);
    EXPECT_EQ(OpenWindows(), 2);
    for (int id : c.grayed) EXPECT_EQ(selection->GetMenu()->state(id), MenuItemState::Enabled) << id;
    ExpectMainItems(MenuItemState::Grayed);
    Send(1013);
    EXPECT_EQ(state.ViewState, ViewState::Main);
    ExpectMainItems(MenuItemState::Enabled);
  }
}

TEST_F(ShellCommands, SecondLevelOpensOnlyFromTheThreeDateSelections) {
  for (int launch : {1000, 1001, 1005, 1008, 1009}) {
    Send(launch);
    const ViewState k = state.ViewState;
    Send(1020);
    EXPECT_EQ(state.ViewState, k);
    EXPECT_EQ(OpenWindows(), 2);
    // A first-level screen has no second-level exit: the command leaves it as it is.
    Send(1017);
    EXPECT_EQ(state.ViewState, k);
    EXPECT_EQ(OpenWindows(), 2);
    Send(1013);
  }
}

TEST_F(ShellCommands, NumberAndPeriodChangesRepaintTheViewRegionOrRefreshTheSkipTable) {
  Send(1001);  // Regression Analyzer
  StandInScreen* regression = Active();
  struct Step {
    int id;
    int tested;
  };
  for (Step s : {Step{644, 44}, Step{1016, 1}, Step{1015, 44}, Step{1015, 43}, Step{601, 1}, Step{1015, 44},
                 Step{1016, 1}, Step{1016, 2}}) {
    SCOPED_TRACE(s.id);
    regression->paints.clear();
    Send(s.id);
    EXPECT_EQ(state.TestedNumber, s.tested);
    EXPECT_EQ(regression->paints, std::vector<Rect>{shell::ViewRegion});
  }
  EXPECT_TRUE(refreshedOn.empty());
  Send(1013);

  Send(1008);  // Skipping Habit Table
  StandInScreen* skipping = Active();
  skipping->paints.clear();
  for (int id : {617, 1016, 1015, 101, 106}) Send(id);
  EXPECT_EQ(state.TestedNumber, 17);
  EXPECT_EQ(state.TimePeriod, 6);
  EXPECT_EQ(refreshedOn, std::vector<AnalyzerWindow*>(5, skipping));
  EXPECT_TRUE(skipping->paints.empty());
  Send(1013);

  Send(1000);  // Frequency Analyzer: the period buttons
  StandInScreen* frequency = Active();
  for (int id = 717; id <= 721; ++id) {
    frequency->paints.clear();
    Send(id);
    EXPECT_EQ(state.TimePeriod, id - 716);
    EXPECT_EQ(frequency->paints, std::vector<Rect>{shell::ViewRegion});
  }
  EXPECT_EQ(refreshedOn.size(), 5u);
}

TEST_F(ShellCommands, GenerateDrawsANewSetAndRepaints) {
  Send(1009);
  StandInScreen* random = Active();
  std::set<std::array<std::uint8_t, 6>> sets{state.RandomSet};
  for (int i = 0; i < 5; ++i) {
    random->paints.clear();
    Send(1019);
    std::set<int> numbers(state.RandomSet.begin(), state.RandomSet.end());
    EXPECT_EQ(numbers.size(), 6u);
    EXPECT_GE(*numbers.begin(), 1);
    EXPECT_LE(*numbers.rbegin(), 44);
    sets.insert(state.RandomSet);
    EXPECT_EQ(random->paints, std::vector<Rect>{shell::ViewRegion});
  }
  EXPECT_GE(sets.size(), 5u);
}

TEST_F(ShellCommands, ExitProgramClosesTheMainWindowAndReleasesItsPicture) {
  platform::GdiCounts before = platform::LiveGdiObjects();
  Send(1010);
  EXPECT_TRUE(app->MainWindow() == nullptr || app->MainWindow()->destroyed());
  EXPECT_EQ(platform::LiveGdiObjects().bitmaps, before.bitmaps - 1);
}

}  // namespace
