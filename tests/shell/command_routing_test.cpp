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
#include "shell/ids.h"
#include "shell/main_window.h"
#include "shell/program_resources.h"
#include "shell/screen_table.h"

namespace {

using platform::MenuItemState;
using platform::Rect;
using shell::AnalyzerWindow;
using shell::ViewState;

// Returns copies of the matching rows in the order of the screen table. A fresh vector is built on
// every call, so callers may take front() or back() from it without touching the table.
std::vector<shell::ScreenInfo> Level(shell::ScreenLevel level) {
  std::vector<shell::ScreenInfo> screens;
  for (const shell::ScreenInfo& s : shell::Screens())
    if (s.level == level) screens.push_back(s);
  return screens;
}
std::vector<shell::ScreenInfo> FirstLevel() { return Level(shell::ScreenLevel::First); }
std::vector<shell::ScreenInfo> SecondLevel() { return Level(shell::ScreenLevel::Second); }
// A selector is known only by being named as the parent of some second-level row; nothing in its
// own row says so. A new second-level row in the table therefore changes which screens the tests
// below treat as selectors.
bool IsSelector(ViewState kind) {
  for (const shell::ScreenInfo& s : SecondLevel())
    if (s.parent == kind) return true;
  return false;
}

// A screen of kind k as the screen units write them: its base sets ViewState and its menu; it adds an
// exit button.
class StandInScreen : public AnalyzerWindow {
 public:
  // The kind comes as an int because the fixture also uses it to index the maker array; it is
  // turned back into a ViewState here. The kind must have a row in the screen table, since the row
  // found for it is dereferenced unchecked.
  StandInScreen(shell::Shell& shell, AnalyzerWindow* parent, std::string caption, int kind)
      : AnalyzerWindow(shell, parent, std::move(caption), ViewState(kind)) {
    // The exit button must carry the command of the screen's own level, because the two levels are
    // closed by different commands.
    const bool second = shell::FindScreen(ViewState(kind))->level == shell::ScreenLevel::Second;
    AddButton(second ? shell::kCmdExitSecondLevel : shell::kCmdExit, "Exit", 423, 395, 209, 40);
  }
  // Records the rectangle instead of drawing. Tests clear the list before a command and then
  // compare the whole list, so a second paint or a different rectangle fails as surely as a
  // missing one.
  void Paint(platform::HDC, const Rect& paintRect) override { paints.push_back(paintRect); }
  std::vector<Rect> paints;
};

class ShellCommands : public ::testing::Test {
 protected:
  // Resources, commands and screen makers are all in place before the main window is created at
  // the end. The makers overwrite one slot for each row of the screen table.
  ShellCommands() {
    shell::AddProgramResources(resources);
    shell::RegisterShellCommands(shell);
    for (const shell::ScreenInfo& screen : shell::Screens()) {
      const int k = int(screen.kind);
      // k is captured by value because it goes out of scope with each turn of the loop, while the
      // maker is called later, when a command opens the screen.
      shell.screens[std::size_t(k)] = [k](shell::Shell& s, AnalyzerWindow* parent, std::string caption) {
        return std::make_unique<StandInScreen>(s, parent, std::move(caption), k);
      };
    }
    // The Skipping Habit Table's refresh routine, as its unit registers it.
    shell.commands.Add(
        shell::kRefreshSkipTable, shell::kRefreshSkipTable,
        [this](AnalyzerWindow& receiver, int) { refreshedOn.push_back(&receiver); }, ViewState::SkippingHabit);
    // Ownership goes to the application; main only borrows the window, so it must not be used once
    // the application has let the window go.
    main = static_cast<AnalyzerWindow*>(app->SetMainWindow(std::make_unique<shell::MainWindow>(shell)));
    app->DispatchPending();
  }
  // The application goes first. Left to the members' own order, shell and state would be destroyed
  // before it, while its windows were still built on references to them.
  ~ShellCommands() override { app.reset(); }

  // Addresses the main window whichever screen is open, then dispatches what is pending, so the
  // checks that follow see the finished transition.
  void Send(int id) {
    app->SendCommand(main, id);
    app->DispatchPending();
  }
  // The cast gives null when the focus is on the main window or on nothing, as that window is no
  // StandInScreen. A non-null result thus also proves that a screen opened.
  StandInScreen* Active() { return dynamic_cast<StandInScreen*>(app->FocusWindow()); }
  // The main window counts too: 1 means no screen is open, 2 a first-level screen, 3 a
  // second-level screen over its selector.
  int OpenWindows() { return int(app->GetDesktop().GetWindows().size()); }
  MenuItemState MainItem(int id) { return main->GetMenu()->GetState(id); }
  // Checks About and the help item of each first-level screen together, since they are grayed and
  // enabled as one. The test for 0 keeps a failed lookup from passing as a menu item.
  void ExpectMainItems(MenuItemState expected) {
    EXPECT_EQ(MainItem(shell::kCmdAbout), expected);
    for (const shell::ScreenInfo& s : FirstLevel()) {
      const int id = shell::LaunchHelpItem(s.openCommand);
      EXPECT_NE(id, 0) << s.caption;
      EXPECT_EQ(MainItem(id), expected) << id;
    }
  }

  platform::Resources resources;
  std::unique_ptr<platform::Application> app = std::make_unique<platform::Application>("ZQ", resources);
  shell::SharedState state{data::BuiltinHistory(), data::RandomSource(7)};
  shell::Shell shell{*app, state};
  AnalyzerWindow* main = nullptr;
  // One entry for each run of the refresh routine, in order, so both the number of runs and their
  // receivers can be checked.
  std::vector<AnalyzerWindow*> refreshedOn;
};

// A screen with a refresh routine, for registering against each row of the screen table.
class RoutineScreen : public AnalyzerWindow {
 public:
  // The base gets ViewState::Main whatever row is being tried. That does not matter here, because
  // the tests only register this class and check that a maker exists; they never call the maker.
  RoutineScreen(shell::Shell& shell, AnalyzerWindow* parent, std::string caption)
      : AnalyzerWindow(shell, parent, std::move(caption), ViewState::Main) {}
  void Paint(platform::HDC, const Rect&) override {}
  void Refresh() {}
};

// Registering a screen with or without a refresh routine against its row: a row's refresh command is
// served exactly when the screen gives a routine; any other pairing stops the registration, in every build.
TEST(ScreenRegistration, TheRefreshRoutineMustFitTheScreensRow) {
  int withRefresh = 0, withoutRefresh = 0;
  for (const shell::ScreenInfo& s : shell::Screens()) {
    (s.refreshCommand != 0 ? withRefresh : withoutRefresh)++;
    // Each pairing gets its own application and shell, so a maker or command left by an earlier
    // registration cannot satisfy a later check.
    for (const bool routine : {true, false}) {
      SCOPED_TRACE(std::string(s.caption) + (routine ? " with a routine" : " without a routine"));
      platform::Resources resources;
      platform::Application app("ZQ", resources);
      shell::SharedState state{data::BuiltinHistory(), data::RandomSource(7)};
      shell::Shell shell{app, state};
      auto registration = [&] {
        shell::RegisterScreen<RoutineScreen>(shell, s.kind, routine ? &RoutineScreen::Refresh : nullptr);
      };
      // True when both sides agree: a row with a refresh command and a routine, or a row with
      // command 0 and no routine.
      const bool fits = (s.refreshCommand != 0) == routine;
      if (fits) {
        EXPECT_NO_THROW(registration());
        EXPECT_TRUE(bool(shell.Maker(s.kind)));
      } else {
        try {
          registration();
          // Reached only if the registration did not throw. ADD_FAILURE records the failure and
          // goes on, so it does not land in the catch below.
          ADD_FAILURE() << "registered against its row";
        } catch (const shell::RegistrationError& e) {
          // The message has to name the screen by its caption, so that whoever reads it can find
          // the row at fault.
          EXPECT_NE(std::string(e.what()).find(s.caption), std::string::npos) << e.what();
        }
      }
      // Rows with command 0 have nothing to look up. For the others the command must be found
      // after a fitting registration and be absent after a refused one, so a refusal leaves no
      // half-made entry behind.
      if (s.refreshCommand != 0) {
        EXPECT_EQ(shell.commands.Find(s.refreshCommand, s.kind) != nullptr, fits && routine);
      }
    }
  }
  // Guards against an empty proof: without rows of both sorts, the loop would pass while leaving
  // one side of the rule untried.
  EXPECT_GT(withRefresh, 0);
  EXPECT_GT(withoutRefresh, 0);
}

TEST(ScreenRegistration, AKindWithoutARowIsRefused) {
  platform::Resources resources;
  platform::Application app("ZQ", resources);
  shell::SharedState state{data::BuiltinHistory(), data::RandomSource(7)};
  shell::Shell shell{app, state};
  EXPECT_THROW(shell::RegisterScreen<RoutineScreen>(shell, ViewState::Main), shell::RegistrationError);
}

TEST(CommandTable, AKindsOwnRowTakesPrecedenceOverTheRowForEveryKind) {
  shell::CommandTable table;
  std::vector<int> ran;
  table.Add(shell::kCmdFrequencyAnalyses, shell::kCmdRandomGenerator,
            [&](AnalyzerWindow&, int id) { ran.push_back(id); });
  // This command also lies inside the range added above, which is what makes the two rows compete
  // for it.
  table.Add(
      shell::kCmdSaveAndExit, shell::kCmdSaveAndExit, [&](AnalyzerWindow&, int id) { ran.push_back(-id); },
      ViewState::EnterData);
  // Both lookups must succeed before they are compared: a null on one side would also count as
  // different and hide a missing row.
  ASSERT_NE(table.Find(shell::kCmdSaveAndExit, ViewState::EnterData), nullptr);
  ASSERT_NE(table.Find(shell::kCmdSaveAndExit, ViewState::Main), nullptr);
  // Find returns a pointer to the entry, so different pointers mean that different rows answered
  // for the two kinds.
  EXPECT_NE(table.Find(shell::kCmdSaveAndExit, ViewState::EnterData),
            table.Find(shell::kCmdSaveAndExit, ViewState::Main));
  // A command in the range without a row of its own for EnterData falls back to the row for every
  // kind.
  EXPECT_EQ(table.Find(shell::kCmdRegressionAnalyses, ViewState::EnterData),
            table.Find(shell::kCmdRegressionAnalyses, ViewState::Main));
  EXPECT_EQ(table.Find(shell::kCmdExitProgram, ViewState::Main), nullptr);
  EXPECT_EQ(table.Find(999, ViewState::EnterData), nullptr);
}

TEST_F(ShellCommands, TheMainWindowIsBuiltAsStartUpSaysAndItsCaptionsFit) {
  EXPECT_EQ(main->GetCaption(), "Halvern Analyzer");
  EXPECT_EQ(main->GetKind(), ViewState::Main);
  EXPECT_EQ(main->Attr().style, platform::WS_POPUP | platform::WS_VISIBLE | platform::WS_CAPTION |
                                    platform::WS_SYSMENU | platform::WS_MINIMIZEBOX);
  // The Rect only carries four values to compare: x, y, width and height, not edges. The outer
  // parentheses keep the macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ((Rect{main->Attr().x, main->Attr().y, main->Attr().width, main->Attr().height}), (Rect{0, 0, 640, 480}));
  EXPECT_NE(main->PictureBitmap, nullptr);
  EXPECT_EQ(state.ViewState, ViewState::Main);
  EXPECT_EQ(state.TestedNumber, 1);
  EXPECT_EQ(state.MainWindow, main);
  // The ordered set drops duplicates, so a size of 6 proves six distinct numbers, and its two ends
  // are the lowest and the highest.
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
  // Listed in the order the window holds its buttons, since the loop below compares by index. The
  // rectangles are edges: the first button runs from 10 to 239, 229 pixels wide. Down the left
  // column each button starts 20 further right and 35 lower; in the right column the step goes 20
  // to the left.
  const std::vector<Button> expected = {
      {shell::kCmdFrequencyAnalyses, "Frequency Analyses", {10, 260, 239, 295}},
      {shell::kCmdRegressionAnalyses, "Regression Analyses", {30, 295, 259, 330}},
      {shell::kCmdConjunctionAnalyses, "Conjunction Analyses", {50, 330, 279, 365}},
      {shell::kCmdOverdueChart, "'OVERDUE' Chart", {70, 365, 299, 400}},
      {shell::kCmdFrequencyChart, "Frequency Chart", {90, 400, 319, 435}},
      {shell::kCmdPatterns, "Patterns", {399, 260, 628, 295}},
      {shell::kCmdSkippingHabit, "Skipping Habit Table", {379, 295, 608, 330}},
      {shell::kCmdArchives, "Archives and Trend Analyses", {359, 330, 588, 365}},
      {shell::kCmdEnterData, "Enter New or Change Old Data", {339, 365, 568, 400}},
      {shell::kCmdRandomGenerator, "Random Generator", {319, 400, 548, 435}},
      {shell::kCmdExitProgram, "Exit Program", {259, 260, 379, 330}},
  };
  // Must stop the test on a mismatch, because the loop indexes the window's buttons by the length
  // of the expected list.
  ASSERT_EQ(main->GetButtons().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const platform::PushButton& b = *main->GetButtons()[i];
    EXPECT_EQ(b.Id(), expected[i].id);
    EXPECT_EQ(b.GetText(), expected[i].text);
    EXPECT_EQ(b.GetRect(), expected[i].rect) << b.GetText();
    EXPECT_FALSE(b.IsDefault());
    // The caption needs 8 pixels to spare. Exit Program is 120 wide (259 to 379), so its text may
    // measure at most 112.
    EXPECT_LE(platform::SystemFont().TextWidth(b.GetText()) + 8, b.GetRect().GetWidth()) << b.GetText();
  }
}

TEST_F(ShellCommands, EachLaunchButtonOpensItsScreenOnceAndExitComesBack) {
  for (const shell::ScreenInfo& s : FirstLevel()) {
    const int id = s.openCommand;
    const ViewState k = shell::LaunchedViewState(id);
    EXPECT_EQ(k, s.kind);
    SCOPED_TRACE(id);
    Send(id);
    StandInScreen* screen = Active();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetKind(), k);
    EXPECT_EQ(screen->GetCaption(), shell::ScreenCaption(k));
    EXPECT_EQ(screen->Parent(), main);
    EXPECT_EQ(state.ViewState, k);
    ExpectMainItems(MenuItemState::Grayed);
    // While a screen is open, every launch button and "Exit Program" are ignored.
    for (int other : {FirstLevel().front().openCommand, shell::kCmdFrequencyChart, FirstLevel().back().openCommand,
                      shell::kCmdExitProgram})
      Send(other);
    EXPECT_EQ(state.ViewState, k);
    EXPECT_EQ(OpenWindows(), 2);
    // Sent to the main window like the launch, yet it is the open screen that closes.
    Send(shell::kCmdExit);
    EXPECT_EQ(state.ViewState, ViewState::Main);
    EXPECT_EQ(OpenWindows(), 1);
    ExpectMainItems(MenuItemState::Enabled);
  }
  // Fixed expectations beside the table-driven loop, so an error shared by the table and the
  // lookup still shows. A command that launches nothing maps to Main.
  EXPECT_EQ(shell::LaunchedViewState(shell::kCmdFrequencyAnalyses), ViewState::FrequencyAnalyzer);
  EXPECT_EQ(shell::LaunchedViewState(shell::kCmdRandomGenerator), ViewState::RandomGenerator);
  EXPECT_EQ(shell::LaunchedViewState(shell::kCmdExitProgram), ViewState::Main);
  EXPECT_STREQ(shell::ScreenCaption(ViewState::EntryDateSelect), "Enter New or Change Old Data - Select Date");
  EXPECT_STREQ(shell::ScreenCaption(ViewState::TrendDateSelect), "Archives - Trend Graph Select Date");
  EXPECT_STREQ(shell::ScreenCaption(ViewState::Main), "");
}

TEST_F(ShellCommands, AScreenNoUnitRegisteredIsNotOpened) {
  // Empties the slot the fixture filled. The launch must then leave the state, the window count
  // and the menu untouched, rather than enter a state that has no window to leave it by.
  shell.screens[std::size_t(ViewState::ConjunctionAnalyzer)] = nullptr;
  Send(shell::kCmdConjunctionAnalyses);
  EXPECT_EQ(state.ViewState, ViewState::Main);
  EXPECT_EQ(OpenWindows(), 1);
  ExpectMainItems(MenuItemState::Enabled);
  // The two exits in state 0 leave the MainWindow alone.
  Send(shell::kCmdExit);
  Send(shell::kCmdExitSecondLevel);
  EXPECT_EQ(OpenWindows(), 1);
  EXPECT_FALSE(main->IsDestroyed());
}

TEST_F(ShellCommands, SecondLevelScreensOpenFromTheirDateSelectionAndGoBack) {
  struct Case {
    int launch;
    ViewState first, second;
    std::vector<int> grayed;  // in the date-selection screen's menu
  };
  std::vector<Case> cases;
  for (const shell::ScreenInfo& s : SecondLevel()) {
    const shell::ScreenInfo& selector = *shell::FindScreen(s.parent);
    // The selector's own help item is grayed for every second-level screen; the draw-step items
    // join it only where the row asks for that, with both ends of each range included.
    Case c{selector.openCommand, selector.kind, s.kind, {selector.helpItem}};
    if (s.graysDrawSteps) {
      for (int id = shell::kCmdGoBackFirst; id <= shell::kCmdGoBackLast; ++id) c.grayed.push_back(id);
      for (int id = shell::kCmdGoForwardFirst; id <= shell::kCmdGoForwardLast; ++id) c.grayed.push_back(id);
    }
    cases.push_back(c);
  }
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launch);
    Send(c.launch);
    StandInScreen* selection = Active();
    ASSERT_EQ(selection->GetKind(), c.first);
    // One command serves all selectors; which screen opens depends on the selector that is open.
    Send(shell::kCmdOpenSecondLevel);
    StandInScreen* second = Active();
    ASSERT_EQ(second->GetKind(), c.second);
    EXPECT_EQ(second->Parent(), selection);
    EXPECT_EQ(second->GetCaption(), shell::ScreenCaption(c.second));
    EXPECT_EQ(state.ViewState, c.second);
    for (int id : c.grayed) EXPECT_EQ(selection->GetMenu()->GetState(id), MenuItemState::Grayed) << id;
    // The selection screen's own exit and open commands wait until the second screen is gone.
    app->SendCommand(selection, shell::kCmdExit);
    // The refused commands are tried by both routes, straight to the selection screen and through
    // the main window, so neither gets round the gate.
    app->SendCommand(selection, shell::kCmdOpenSecondLevel);
    Send(shell::kCmdExit);
    Send(shell::kCmdOpenSecondLevel);
    app->DispatchPending();
    EXPECT_EQ(state.ViewState, c.second);
    EXPECT_EQ(OpenWindows(), 3);
    Send(shell::kCmdExitSecondLevel);
    EXPECT_EQ(state.ViewState, c.first);
    // The focus must return to the same window object, not to a new selection screen of the same
    // kind.
    EXPECT_EQ(Active(), selection);
    EXPECT_EQ(OpenWindows(), 2);
    for (int id : c.grayed) EXPECT_EQ(selection->GetMenu()->GetState(id), MenuItemState::Enabled) << id;
    ExpectMainItems(MenuItemState::Grayed);
    Send(shell::kCmdExit);
    EXPECT_EQ(state.ViewState, ViewState::Main);
    ExpectMainItems(MenuItemState::Enabled);
  }
}

TEST_F(ShellCommands, SecondLevelOpensOnlyFromTheThreeDateSelections) {
  for (const shell::ScreenInfo& s : FirstLevel()) {
    // Selectors are left out by the table, not by a fixed list, so a new one is skipped here and
    // picked up by the test above.
    if (IsSelector(s.kind)) continue;
    Send(s.openCommand);
    const ViewState k = state.ViewState;
    Send(shell::kCmdOpenSecondLevel);
    EXPECT_EQ(state.ViewState, k);
    EXPECT_EQ(OpenWindows(), 2);
    // A first-level screen has no second-level exit: the command leaves it as it is.
    Send(shell::kCmdExitSecondLevel);
    EXPECT_EQ(state.ViewState, k);
    EXPECT_EQ(OpenWindows(), 2);
    Send(shell::kCmdExit);
  }
}

TEST_F(ShellCommands, NumberAndPeriodChangesRepaintTheViewRegionOrRefreshTheSkipTable) {
  Send(shell::kCmdRegressionAnalyses);  // Regression Analyzer
  StandInScreen* regression = Active();
  struct Step {
    int id;
    int tested;
  };
  using namespace shell;
  // Walks over both ends of the range 1 to 44: up from 44 gives 1, and down from 1 gives 44. The
  // steps build on each other, so their order matters.
  for (Step s : {Step{kCmdNumberLast, 44}, Step{kCmdNumberUp, 1}, Step{kCmdNumberDown, 44}, Step{kCmdNumberDown, 43},
                 Step{kCmdNumberFirst, 1}, Step{kCmdNumberDown, 44}, Step{kCmdNumberUp, 1}, Step{kCmdNumberUp, 2}}) {
    SCOPED_TRACE(s.id);
    regression->paints.clear();
    Send(s.id);
    EXPECT_EQ(state.TestedNumber, s.tested);
    EXPECT_EQ(regression->paints, std::vector<Rect>{shell::ViewRegion});
  }
  EXPECT_TRUE(refreshedOn.empty());
  Send(shell::kCmdExit);

  Send(shell::kCmdSkippingHabit);  // Skipping Habit Table
  StandInScreen* skipping = Active();
  skipping->paints.clear();
  // The number goes 17, 18, 17 and the period ends on the last one, 6. Five commands must give
  // five refreshes on this screen and no paint of the view region.
  for (int id : {shell::kCmdNumberBase + 17, shell::kCmdNumberUp, shell::kCmdNumberDown, shell::kCmdPeriodFirst,
                 shell::kCmdPeriodLast})
    Send(id);
  EXPECT_EQ(state.TestedNumber, 17);
  EXPECT_EQ(state.TimePeriod, 6);
  EXPECT_EQ(refreshedOn, std::vector<AnalyzerWindow*>(5, skipping));
  EXPECT_TRUE(skipping->paints.empty());
  Send(shell::kCmdExit);

  Send(shell::kCmdFrequencyAnalyses);  // Frequency Analyzer: the period buttons
  StandInScreen* frequency = Active();
  for (int id = shell::kCmdPeriodButtonFirst; id <= shell::kCmdPeriodButtonLast; ++id) {
    frequency->paints.clear();
    Send(id);
    EXPECT_EQ(state.TimePeriod, id - shell::kCmdPeriodButtonFirst + 1);
    EXPECT_EQ(frequency->paints, std::vector<Rect>{shell::ViewRegion});
  }
  // Still the five from the skip table: the period buttons of this screen repaint and run no
  // refresh routine.
  EXPECT_EQ(refreshedOn.size(), 5u);
}

TEST_F(ShellCommands, GenerateDrawsANewSetAndRepaints) {
  Send(shell::kCmdRandomGenerator);
  StandInScreen* random = Active();
  std::set<std::array<std::uint8_t, 6>> sets{state.RandomSet};
  for (int i = 0; i < 5; ++i) {
    random->paints.clear();
    Send(shell::kCmdNewRandomNumbers);
    std::set<int> numbers(state.RandomSet.begin(), state.RandomSet.end());
    EXPECT_EQ(numbers.size(), 6u);
    EXPECT_GE(*numbers.begin(), 1);
    EXPECT_LE(*numbers.rbegin(), 44);
    sets.insert(state.RandomSet);
    EXPECT_EQ(random->paints, std::vector<Rect>{shell::ViewRegion});
  }
  // The starting set and five generated ones make at most six different sets; asking for five
  // allows one chance repeat.
  EXPECT_GE(sets.size(), 5u);
}

TEST_F(ShellCommands, ExitProgramClosesTheMainWindowAndReleasesItsPicture) {
  // Counted after the fixture has built the main window, so its picture is included and must be
  // the one bitmap missing at the end.
  platform::GdiCounts before = platform::LiveGdiObjects();
  Send(shell::kCmdExitProgram);
  // Asks the application rather than the borrowed main pointer, which may no longer point to a
  // window after the exit.
  EXPECT_TRUE(app->MainWindow() == nullptr || app->MainWindow()->IsDestroyed());
  EXPECT_EQ(platform::LiveGdiObjects().bitmaps, before.bitmaps - 1);
}

}  // namespace
