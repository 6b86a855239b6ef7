// The menus of the main window and of every screen. In every menu the "Help" pop-up comes last
// and is drawn at the right end of the bar.
#include <algorithm>
#include <string>
#include <vector>

#include "shell/ids.h"
#include "shell/program_resources.h"

namespace shell {
namespace {

using platform::MenuDef;
using platform::MenuItemDef;

// A leaf of a menu: with an empty item list and the flag off, it is only a text and the command id
// it sends.
MenuItemDef Item(int id, std::string text) { return {std::move(text), id, {}, false}; }
// A pop-up carries id 0 because only the items under it stand for commands.
MenuItemDef Popup(std::string text, std::vector<MenuItemDef> items) {
  return {std::move(text), 0, std::move(items), false};
}
// The true flag marks the pop-up that OwnHelpItem searches for when F1 is pressed on a screen. It
// takes the item only if the pop-up holds exactly one, so a second item in a screen's Help would
// leave F1 without effect there.
MenuItemDef Help(std::vector<MenuItemDef> items) { return {"Help", 0, std::move(items), true}; }

// "Number to Test": seven sub-pop-ups of up to seven numbers; item kCmdNumberBase + n stands for n. The blanks in
// the titles line the numbers up in columns, and 8 and 9 carry two leading blanks for the same reason.
MenuItemDef NumberToTest() {
  // Nothing derives these titles from the loop below, so a change to the numbers in a row has to
  // be made in both places.
  static const char* const kTitles[7] = {"   1    2    3    4    5    6    7",
                                         "   8    9  10  11  12  13  14",
                                         " 15  16  17  18  19  20  21",
                                         " 22  23  24  25  26  27  28",
                                         " 29  30  31  32  33  34  35",
                                         " 36  37  38  39  40  41  42",
                                         " 43  44"};
  std::vector<MenuItemDef> subs;
  for (int row = 0; row < 7; ++row) {
    std::vector<MenuItemDef> items;
    // Row 0 gives 1 to 7 and row 1 gives 8 to 14; the last row starts at 43, and the cap of 44
    // cuts it to two items.
    for (int n = 7 * row + 1; n <= std::min(7 * row + 7, 44); ++n) {
      std::string text = std::to_string(n);
      // Only the text is padded; the id still comes from n itself.
      if (n == 8 || n == 9) text = "  " + text;
      items.push_back(Item(kCmdNumberBase + n, text));
    }
    subs.push_back(Popup(kTitles[row], std::move(items)));
  }
  return Popup("Number to Test", std::move(subs));
}

// The position carries the step: firstId + 2 stands for 500 draws. Each call takes up four
// consecutive ids, so two ranges used in one menu must start at least four apart.
std::vector<MenuItemDef> DrawSteps(int firstId) {
  return {Item(firstId, "  100 Draws"), Item(firstId + 1, "  200 Draws"), Item(firstId + 2, "  500 Draws"),
          Item(firstId + 3, "1000 Draws")};
}

// The ids belong to the periods, not to their places in the list, so an item that moves must take
// its id along.
MenuItemDef TimePeriod() {
  return Popup("Time Period",
               {Item(kCmdPeriodFirst, "Past 2 Years"), Item(kCmdPeriodFirst + 1, "Past Year"),
                Item(kCmdPeriodFirst + 2, "Past 6 Months"), Item(kCmdPeriodFirst + 3, "Past 3 Months"),
                Item(kCmdPeriodFirst + 4, "Past 6 Weeks"), Item(kCmdPeriodLast, "Since November 18, 1983")});
}

}  // namespace

// A screen's row in the screen table names its menu, and SetScreenAttributes loads it by that name
// and asserts that it was found. These menus must therefore be in the application's resources
// before the first screen is made.
void AddMenus(platform::Resources& r) {
  r.AddMenu(
      kMenuMain,  // MENUM
      {Popup("About", {Item(kCmdAbout, "About Halvern Analyzer")}),
       Help({Item(kCmdHelpFrequencyAnalyzer, "Frequency Analyzer Help"),
             Item(kCmdHelpRegressionAnalyzer, "Regression Analyzer Help"),
             Item(kCmdHelpConjunctionAnalyzer, "Conjunction Analyzer Help"),
             Item(kCmdHelpOverdueChart, "'OVERDUE' Chart Help"), Item(kCmdHelpFrequencyChart, "Frequency Chart Help"),
             Item(kCmdHelpPatterns, "'Patterns' Help"), Item(kCmdHelpSkippingHabit, "Skipping Habit Table Help"),
             Item(kCmdHelpArchives, "Archives and Trend Graph Help"),
             Item(kCmdHelpEnterData, "Enter New or Change Old Data Help"),
             Item(kCmdHelpRandomGenerator, "Random Generator Help")})});
  r.AddMenu(kMenuFrequencyAnalyzer,  // MENU1
            {Help({Item(kCmdHelpFrequencyAnalyzer, "Frequency Analyzer Help")})});
  // The number ids are the same in every menu that has this pop-up. The command table looks up id
  // and window kind together, so each screen can still have its own handler for them.
  r.AddMenu(kMenuRegressionAnalyzer,  // MENU2
            {NumberToTest(), Help({Item(kCmdHelpRegressionAnalyzer, "Regression Analyzer Help")})});
  r.AddMenu(kMenuConjunctionAnalyzer,  // MENU3
            {Help({Item(kCmdHelpConjunctionAnalyzer, "Conjunction Analyzer Help")})});
  r.AddMenu(kMenuOverdueChart,  // MENU4
            {Help({Item(kCmdHelpOverdueChart, "'OVERDUE' Chart Help")})});
  // Both date selection menus, this one and MENU8, send the same step ids; the window's kind tells
  // them apart.
  r.AddMenu(kMenuChartDateSelect,  // MENU5
            {Popup("Go Back", DrawSteps(kCmdGoBackFirst)), Popup("Go Forward", DrawSteps(kCmdGoForwardFirst)),
             Help({Item(kCmdHelpChartDateSelect, "Frequency Chart - Select Date Help")})});
  r.AddMenu(kMenuPatterns,  // MENU6
            {Help({Item(kCmdHelpPatterns, "Patterns Help")})});
  r.AddMenu(kMenuEntryDateSelect,  // MENU7
            {Help({Item(kCmdHelpEntryDateSelect, "Entering New or Changing Old Data Help")})});
  r.AddMenu(kMenuTrendDateSelect,  // MENU8
            {Popup("Go Back", DrawSteps(kCmdGoBackFirst)), Popup("Go Forward", DrawSteps(kCmdGoForwardFirst)),
             Help({Item(kCmdHelpTrendDateSelect, "Archives and Trend Graph - Select Date Help")})});
  r.AddMenu(kMenuSkippingHabit,  // MENU9
            {NumberToTest(), TimePeriod(), Help({Item(kCmdHelpSkippingHabit, "Skipping Habit Table Help")})});
  r.AddMenu(kMenuRandomGenerator,  // MENU0
            {Help({Item(kCmdHelpRandomGenerator, "Random Number Generator Help")})});
  // This item reads like the one in the main menu but sends a different id, so the two can be
  // handled separately.
  r.AddMenu(kMenuFrequencyChart,  // MENU_1
            {Help({Item(kCmdHelpFrequencyChartScreen, "Frequency Chart Help")})});
  r.AddMenu(kMenuTrendGraph,  // MENU_2
            {NumberToTest(), Help({Item(kCmdHelpTrendGraph, "Trend Graph Help")})});
  r.AddMenu(kMenuEnterData,  // MENU_3
            {Help({Item(kCmdHelpEnterDataScreen, "Enter New or Change Old Data Help")})});
}

}  // namespace shell
