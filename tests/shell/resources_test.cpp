// The menus and dialog templates as the program's resources hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "shell/commands.h"
#include "shell/ids.h"
#include "shell/launches.h"
#include "shell/program_resources.h"
#include "shell/screen_table.h"

namespace {

using platform::DialogDef;
using platform::DialogItemDef;
using platform::MenuDef;
using platform::MenuItemDef;
using Kind = DialogItemDef::Kind;

// The function-local static is filled once, on the first call, and every test then reads the same
// object through a const reference. Pointers and references into it therefore stay good from one
// test to the next, and two lookups can be compared by address.
const platform::Resources& ProgramResources() {
  static platform::Resources resources = [] {
    platform::Resources r;
    shell::AddProgramResources(r);
    return r;
  }();
  return resources;
}

// The bar's pop-up texts, and every item below them as "id text", depth first.
std::vector<std::string> BarTexts(const MenuDef& menu) {
  std::vector<std::string> texts;
  for (const MenuItemDef& popup : menu) texts.push_back(popup.text);
  return texts;
}
// A menu item as Items lists it: its command id, a space, its text.
std::string Item(int id, const std::string& text) { return std::to_string(id) + " " + text; }
// Appends to out without clearing it. An item with an empty popup counts as a leaf and is listed;
// one with children is replaced by its children in place, so the heading's own text and id do not
// show up in the list.
void Items(const std::vector<MenuItemDef>& items, std::vector<std::string>& out) {
  for (const MenuItemDef& item : items) {
    if (item.popup.empty())
      out.push_back(Item(item.id, item.text));
    else
      Items(item.popup, out);
  }
}
// Takes the last pop-up of the bar to be Help, whatever its text says; the menu must have at least
// one pop-up, since back() on an empty vector is undefined.
std::vector<std::string> HelpItems(const MenuDef& menu) {
  std::vector<std::string> out;
  Items(menu.back().popup, out);
  return out;
}

// The menu dumps spell every item's id as a number: scripts and users send those numbers, so their values
// are part of the program's interface and are pinned here once, against the names in shell/ids.h.
struct MenuCase {
  // The bar is listed from left to right and help in menu order. For the main menu, help holds
  // just the leading items; for the others it is the whole list.
  const char* name;
  std::vector<std::string> bar;
  std::vector<std::string> help;
};

TEST(ProgramMenus, EveryMenuHasItsPopupsWithHelpFlushRightAtTheEnd) {
  const std::vector<MenuCase> cases = {
      {"menum",
       {"About", "Help"},
       {Item(shell::kCmdHelpFrequencyAnalyzer, "Frequency Analyzer Help"),
        Item(shell::kCmdHelpRegressionAnalyzer, "Regression Analyzer Help"),
        Item(shell::kCmdHelpConjunctionAnalyzer, "Conjunction Analyzer Help"),
        Item(shell::kCmdHelpOverdueChart, "'OVERDUE' Chart Help"),
        Item(shell::kCmdHelpFrequencyChart, "Frequency Chart Help"), Item(shell::kCmdHelpPatterns, "'Patterns' Help"),
        Item(shell::kCmdHelpSkippingHabit, "Skipping Habit Table Help"),
        Item(shell::kCmdHelpArchives, "Archives and Trend Graph Help"),
        Item(shell::kCmdHelpEnterData, "Enter New or Change Old Data Help"),
        Item(shell::kCmdHelpRandomGenerator, "Random Generator Help")}},
      {"menu1", {"Help"}, {Item(shell::kCmdHelpFrequencyAnalyzer, "Frequency Analyzer Help")}},
      {"menu2", {"Number to Test", "Help"}, {Item(shell::kCmdHelpRegressionAnalyzer, "Regression Analyzer Help")}},
      {"menu3", {"Help"}, {Item(shell::kCmdHelpConjunctionAnalyzer, "Conjunction Analyzer Help")}},
      {"menu4", {"Help"}, {Item(shell::kCmdHelpOverdueChart, "'OVERDUE' Chart Help")}},
      {"menu5",
       {"Go Back", "Go Forward", "Help"},
       {Item(shell::kCmdHelpChartDateSelect, "Frequency Chart - Select Date Help")}},
      {"menu6", {"Help"}, {Item(shell::kCmdHelpPatterns, "Patterns Help")}},
      {"menu7", {"Help"}, {Item(shell::kCmdHelpEntryDateSelect, "Entering New or Changing Old Data Help")}},
      {"menu8",
       {"Go Back", "Go Forward", "Help"},
       {Item(shell::kCmdHelpTrendDateSelect, "Archives and Trend Graph - Select Date Help")}},
      {"menu9",
       {"Number to Test", "Time Period", "Help"},
       {Item(shell::kCmdHelpSkippingHabit, "Skipping Habit Table Help")}},
      {"menu0", {"Help"}, {Item(shell::kCmdHelpRandomGenerator, "Random Number Generator Help")}},
      {"menu_1", {"Help"}, {Item(shell::kCmdHelpFrequencyChartScreen, "Frequency Chart Help")}},
      {"menu_2", {"Number to Test", "Help"}, {Item(shell::kCmdHelpTrendGraph, "Trend Graph Help")}},
      {"menu_3", {"Help"}, {Item(shell::kCmdHelpEnterDataScreen, "Enter New or Change Old Data Help")}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MenuDef* menu = ProgramResources().Menu(c.name);
    // ASSERT rather than EXPECT, because the pointer is dereferenced next. A missing menu thus
    // ends the whole test, and the cases after it are not run.
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(BarTexts(*menu), c.bar);
    std::vector<std::string> help = HelpItems(*menu);
    // Compares addresses, not names, so the branch is taken for whichever case resolves to the
    // main window's menu, however the two names are spelt.
    if (menu == ProgramResources().Menu(shell::kMenuMain)) {
      // The main window's Help tells of every first-level screen, in the order of the launch commands;
      // the items pinned above come first.
      std::vector<int> ids;
      // stoi reads the leading digits and stops at the space, so "12 Some Help" yields 12.
      for (const std::string& item : help) ids.push_back(std::stoi(item));
      EXPECT_EQ(ids, launches::MainHelpItems());
      // Cuts the list to the ten pinned items, the rest having been checked by id just above. The
      // min keeps resize from padding a list that is too short with empty strings, so a failure
      // shows what was really there.
      help.resize(std::min(help.size(), c.help.size()));
    }
    EXPECT_EQ(help, c.help);
    // The flag must be set on the last pop-up and clear on the others: a bar of three has to give
    // false, false, true.
    for (std::size_t i = 0; i < menu->size(); ++i) EXPECT_EQ((*menu)[i].helpFlushRight, i + 1 == menu->size());
  }
  // Names are matched without regard to case, as the code asks for them.
  EXPECT_EQ(ProgramResources().Menu("MENU_2"), ProgramResources().Menu("menu_2"));
  EXPECT_NE(ProgramResources().Menu("Menum"), nullptr);
}

TEST(ProgramMenus, AboutAndTheDateStepsAndTheTimePeriods) {
  std::vector<std::string> about;
  // front() is the About pop-up, whose place at the left end of the bar is pinned by the test
  // above.
  Items(ProgramResources().Menu("menum")->front().popup, about);
  // About, then an item for each first-level screen without a launch button.
  std::vector<std::string> expectedAbout{"12 About Halvern Analyzer"};
  for (int id : launches::MenuLaunchCommands()) {
    // A launch command is looked up together with the view it is sent from, here the main window.
    // The menu text must equal the caption of the screen it opens, so renaming a screen means
    // renaming its menu item too.
    const shell::ScreenInfo* screen = shell::ScreenOpenedBy(shell::ViewState::Main, id);
    expectedAbout.push_back(std::to_string(id) + " " + screen->caption);
  }
  EXPECT_EQ(about, expectedAbout);

  // Both date-selection menus must offer identical steps. Pop-ups 0 and 1 are Go Back and Go
  // Forward, and their ids run on from the first one, so 1000 draws is the first id plus 3. The
  // leading blanks of the shorter counts are part of the text and are compared as well.
  for (const char* name : {"menu5", "menu8"}) {
    const MenuDef& menu = *ProgramResources().Menu(name);
    std::vector<std::string> back, forward;
    Items(menu[0].popup, back);
    Items(menu[1].popup, forward);
    EXPECT_EQ(back,
              (std::vector<std::string>{
                  Item(shell::kCmdGoBackFirst, "  100 Draws"), Item(shell::kCmdGoBackFirst + 1, "  200 Draws"),
                  Item(shell::kCmdGoBackFirst + 2, "  500 Draws"), Item(shell::kCmdGoBackFirst + 3, "1000 Draws")}));
    EXPECT_EQ(forward, (std::vector<std::string>{Item(shell::kCmdGoForwardFirst, "  100 Draws"),
                                                 Item(shell::kCmdGoForwardFirst + 1, "  200 Draws"),
                                                 Item(shell::kCmdGoForwardFirst + 2, "  500 Draws"),
                                                 Item(shell::kCmdGoForwardFirst + 3, "1000 Draws")}));
  }
  // The ids are written out as plain numbers here, 101 to 106 in menu order, so a renumbered
  // constant cannot slip through by changing both sides at once.
  std::vector<std::string> periods;
  Items((*ProgramResources().Menu("menu9"))[1].popup, periods);
  EXPECT_EQ(periods,
            (std::vector<std::string>{"101 Past 2 Years", "102 Past Year", "103 Past 6 Months", "104 Past 3 Months",
                                      "105 Past 6 Weeks", "106 Since November 18, 1983"}));
}

TEST(ProgramMenus, NumberToTestHasSevenColumnsOfNumbers) {
  // Each heading lists the numbers of its column, blanks included. Six columns of seven make 42,
  // which leaves 43 and 44 for the last one.
  const std::vector<std::string> titles = {"   1    2    3    4    5    6    7",
                                           "   8    9  10  11  12  13  14",
                                           " 15  16  17  18  19  20  21",
                                           " 22  23  24  25  26  27  28",
                                           " 29  30  31  32  33  34  35",
                                           " 36  37  38  39  40  41  42",
                                           " 43  44"};
  for (const char* name : {"menu2", "menu9", "menu_2"}) {
    SCOPED_TRACE(name);
    const MenuItemDef& popup = ProgramResources().Menu(name)->front();
    ASSERT_EQ(popup.text, "Number to Test");
    // Asserted because the loop below indexes all seven columns.
    ASSERT_EQ(popup.popup.size(), 7u);
    // n is not reset between columns, so the numbers have to run on from one column to the next
    // without a gap or a repeat, and the final value is the total count.
    int n = 0;
    for (std::size_t row = 0; row < 7; ++row) {
      const MenuItemDef& sub = popup.popup[row];
      EXPECT_EQ(sub.text, titles[row]);
      // A column heading carries id 0; the commands belong to the numbers beneath it.
      EXPECT_EQ(sub.id, 0);
      for (const MenuItemDef& item : sub.popup) {
        ++n;
        // The id encodes the number: 44 is sent as the base plus 44.
        EXPECT_EQ(item.id, shell::kCmdNumberBase + n);
        std::string expected = std::to_string(n);
        // 8 and 9 share their column with 10 to 14 and get two blanks in front. 1 to 7 fill a
        // column of single digits and have none.
        if (n == 8 || n == 9) expected = "  " + expected;
        EXPECT_EQ(item.text, expected);
      }
    }
    EXPECT_EQ(n, 44);
    // Builds a live menu from the definition to show that the ids can be found through the nested
    // pop-ups. The id just past the last number must be absent, which fixes the upper end of the
    // range.
    platform::Menu menu(*ProgramResources().Menu(name));
    EXPECT_EQ(menu.GetState(shell::kCmdNumberFirst), platform::MenuItemState::Enabled);
    EXPECT_EQ(menu.GetState(shell::kCmdNumberLast), platform::MenuItemState::Enabled);
    EXPECT_EQ(menu.GetState(shell::kCmdNumberLast + 1), platform::MenuItemState::Absent);
  }
}

// The frame is in dialog units, as the template stores it, not in pixels. An empty texts list
// means the wording is not compared for that dialog.
struct DialogCase {
  int command;
  const char* caption;
  int x, y, width, height;
  std::vector<std::string> texts;
};

// Keeps template order and leaves out buttons, frames and icons, so an index into the result
// counts texts alone and can differ from the index in d.items.
std::vector<std::string> TextsOf(const DialogDef& d) {
  std::vector<std::string> texts;
  for (const DialogItemDef& item : d.items)
    if (item.kind == Kind::LeftText || item.kind == Kind::CenterText) texts.push_back(item.text);
  return texts;
}

// Goes from the command through the table to the template name and then to the template, so a
// break in either step shows. It throws because it returns a reference and has nothing to return
// on failure; GoogleTest reports the exception as a failed test.
const DialogDef& DialogOfCommand(int command) {
  for (const shell::DialogCommand& d : shell::DialogCommands())
    if (d.id == command) {
      const DialogDef* def = ProgramResources().Dialog(d.templateName);
      if (def) return *def;
    }
  throw std::runtime_error("no dialog for command " + std::to_string(command));
}

TEST(ProgramDialogs, EachCommandOpensItsTemplateWithItsCaptionAndTexts) {
  // The first text of each, and how many there are, with the caption and the frame; the texts' exact
  // wording is checked in full for a sample below.
  const std::vector<DialogCase> cases = {
      {shell::kCmdAbout, "About ", 84, 14, 150, 145, {"Halvern Analyzer", "for MS-Windows 3.0 and Up"}},
      {shell::kCmdHelpFrequencyAnalyzer,
       "Frequency Analyses Help",
       70,
       14,
       182,
       38,
       {"Analyze how many Times Numbers were drawn during Indicated Period of Time."}},
      {shell::kCmdHelpRegressionAnalyzer, "Regression Analyses Help", 22, 14, 274, 149, {}},
      {shell::kCmdHelpConjunctionAnalyzer, "Conjunction Analyses Help", 68, 14, 182, 70, {}},
      {shell::kCmdHelpOverdueChart, "'OVERDUE' Chart Analyses Help", 67, 14, 186, 81, {}},
      {shell::kCmdHelpFrequencyChart,
       "Frequency Chart Help",
       67,
       14,
       187,
       54,
       {"Analyze Number of Times Numbers were drawn from Friday November 18, 1983 to Selected Date.",
        "First select End-Date for the Chart, then View the Chart."}},
      {shell::kCmdHelpChartDateSelect, "Frequency Chart - Select Date Help", 65, 14, 191, 150, {}},
      {shell::kCmdHelpFrequencyChartScreen,
       "Frequency Chart Help",
       86,
       14,
       149,
       48,
       {"Analyze Number of Times Numbers were drawn from Friday November 18, 1983 to Selected Date."}},
      {shell::kCmdHelpPatterns, "'PATTERNS' Analyses Help", 63, 14, 197, 87, {}},
      {shell::kCmdHelpEnterData,
       "Enter New or Change Old Data Help",
       95,
       14,
       132,
       74,
       {"Entering Numbers of New Draw or Changing Number(s) of Old Data.",
        "First Select Date for Input, then Enter New or Change Old Number(s), and Finally Save the Input."}},
      {shell::kCmdHelpEntryDateSelect, "Enter New or Change Old Data - Select Date Help", 57, 14, 207, 112, {}},
      {shell::kCmdHelpEnterDataScreen, "Enter New or Change Old Data Help", 18, 14, 280, 123, {}},
      {shell::kCmdHelpArchives,
       "Archives and Trend Graph Help",
       86,
       14,
       149,
       63,
       {"Analyze Frequency Trend Graph of Number Drawing from Selected Date.",
        "First select Start-Date for Graph, then View the Graph."}},
      {shell::kCmdHelpTrendDateSelect, "Archives and Trend Graph - Select Date Help", 65, 14, 190, 149, {}},
      {shell::kCmdHelpTrendGraph, "Trend Graph Help", 76, 14, 169, 101, {}},
      {shell::kCmdHelpSkippingHabit,
       "Skipping Habit Table Help",
       61,
       14,
       199,
       116,
       {"Analyze Skipping Habit of Drawing of Particular Number during Indicated Period of Time.",
        "Select Time-Period from 'Time-Period' Pop-Up Menu.", "Possible Selections:", "1. Past 2 Years", "2. Past Year",
        "3. Past 6 Months", "4. Past 3 Months", "5. Past 6 Weeks", "6. Since Friday November 18, 1983",
        "To select Number for Testing use: Up/Dn Buttons, or choose a Number from Pop-Up 'Number to Test' "
        "Menu."}},
      {shell::kCmdHelpRandomGenerator,
       "Random Number Generator Help",
       79,
       14,
       163,
       61,
       {"Generate a Set of 6 Random Numbers.",
        "To generate New Set of Random Numbers click on 'Generate New Random Numbers' Button."}},
  };
  // A dialog for About, for every screen's help item and for the main window's help item of every
  // first-level screen, and for nothing else.
  std::set<int> commands, expected{shell::kCmdAbout};
  // Both sides are sets, so order and repeats do not matter: a help item shared by a screen and
  // the main window counts once. Adding a screen with a new help item fails here until that item
  // has a dialog.
  for (const shell::DialogCommand& d : shell::DialogCommands()) commands.insert(d.id);
  for (const shell::ScreenInfo& s : shell::Screens()) expected.insert(s.helpItem);
  for (int id : launches::MainHelpItems()) expected.insert(id);
  EXPECT_EQ(commands, expected);
  // Run as a pass of its own ahead of the detailed checks, because DialogOfCommand throws on the
  // first command it cannot resolve and would hide any others that are missing.
  for (const DialogCase& c : cases) EXPECT_TRUE(commands.count(c.command)) << c.command;
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.command);
    const DialogDef& d = DialogOfCommand(c.command);
    EXPECT_EQ(d.caption, c.caption);
    EXPECT_EQ(d.x, c.x);
    EXPECT_EQ(d.y, c.y);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    if (!c.texts.empty()) {
      EXPECT_EQ(TextsOf(d), c.texts);
    }
    // The flag must be set for the About box and clear for the help dialogs listed here.
    EXPECT_EQ(d.systemFont10, c.command == shell::kCmdAbout);
    // One OK button, 40 × 18, ending the dialog with id 1.
    int buttons = 0;
    for (const DialogItemDef& item : d.items)
      if (item.kind == Kind::Button) {
        ++buttons;
        EXPECT_EQ(item.text, "OK");
        EXPECT_EQ(item.id, 1);
        EXPECT_EQ(item.width, 40);
        EXPECT_EQ(item.height, 18);
      }
    EXPECT_EQ(buttons, 1);
  }
}

TEST(ProgramDialogs, HelpDialogsHoldOnlyLeftTextsAndTheAboutBoxItsFrameAndIcon) {
  const DialogDef& about = *ProgramResources().Dialog("about");
  // Asserted because items 0 to 4 are indexed below; their order in the template is part of what
  // is pinned.
  ASSERT_EQ(about.items.size(), 5u);
  EXPECT_EQ(about.items[0].kind, Kind::BlackFrame);
  // The frame leaves an equal margin at both sides: it starts at 7 and ends at 7 + 136 = 143 in a
  // dialog 150 wide.
  EXPECT_EQ((std::vector<int>{about.items[0].x, about.items[0].y, about.items[0].width, about.items[0].height}),
            (std::vector<int>{7, 8, 136, 106}));
  EXPECT_EQ(about.items[1].kind, Kind::CenterText);
  EXPECT_EQ(about.items[2].kind, Kind::Icon);
  // For an icon item the text field holds the name of the icon resource, which is looked up a few
  // lines below.
  EXPECT_EQ(about.items[2].text, "zq");
  EXPECT_EQ(about.items[2].x, 67);
  EXPECT_EQ(about.items[2].y, 40);
  EXPECT_NE(ProgramResources().Icon(about.items[2].text), nullptr);
  EXPECT_EQ(about.items[3].kind, Kind::CenterText);
  // Item 4 is the OK button: the previous test demands exactly one, and the other four items are
  // of different kinds. At 40 wide, x = 55 centres it, (150 - 40) / 2, and y = 121 puts it below
  // the frame, which ends at 8 + 106 = 114.
  EXPECT_EQ(about.items[4].x, 55);
  EXPECT_EQ(about.items[4].y, 121);

  const DialogDef& d2 = *ProgramResources().Dialog("DIALOG_2");
  // Index 4 is the fifth text of the template, counted by TextsOf from zero.
  EXPECT_EQ(TextsOf(d2)[4],
            "Correlation Coefficient indicates how Closely the Line of Regression is Related to Actual Increasing or "
            "Decreasing of Drawing Frequency. In Brackets Correlation Coefficient shown in Percents. The Best "
            "Possible Correlation = 1 or -1 (100 %).");
  const DialogDef& d7b = *ProgramResources().Dialog("dialog_7B");
  EXPECT_EQ(TextsOf(d7b)[4],
            "When done, and Input is Valid, Message: 'Data is VALID and CAN be Saved' appears. Now, save New Input by "
            "Clicking 'Save New Data and Exit' (top) Button. To abandon Entering just Click 'Exit without Saving' "
            "Button.");
  // About is skipped because its frame, icon and centred texts are allowed there and nowhere else.
  for (const shell::DialogCommand& c : shell::DialogCommands()) {
    if (c.id == shell::kCmdAbout) continue;
    for (const DialogItemDef& item : ProgramResources().Dialog(c.templateName)->items)
      EXPECT_TRUE(item.kind == Kind::LeftText || item.kind == Kind::Button) << c.templateName;
  }
}

// An item's rectangle in pixels, as the platform lays dialogs out.
platform::Rect PixelRect(const DialogItemDef& item) {
  // The size is converted by itself and added to the converted corner. Converting x + width in one
  // go could land a pixel away wherever the conversion rounds.
  int left = platform::DialogUnitsX(item.x), top = platform::DialogUnitsY(item.y);
  return {left, top, left + platform::DialogUnitsX(item.width), top + platform::DialogUnitsY(item.height)};
}

// What the user sees of each item: for a text, the part its wrapped lines cover (a template's text
// rectangle may reach past the dialog or into the button below it, as long as its lines do not).
TEST(ProgramDialogs, EveryTextFitsItsRectangleAndNothingOverlaps) {
  const platform::Font& font = platform::SystemFont();
  for (const shell::DialogCommand& c : shell::DialogCommands()) {
    SCOPED_TRACE(c.templateName);
    const DialogDef& d = *ProgramResources().Dialog(c.templateName);
    // The dialog's own area, made by passing a stand-alone item at 0, 0 with the dialog's size
    // through PixelRect, so that it is converted just like the items. Its kind, text and id play
    // no part.
    platform::Rect client = PixelRect({Kind::LeftText, "", -1, 0, 0, d.width, d.height});
    // The visible rectangles of the items handled so far, each with its text for the failure
    // message. Comparing every new item with the earlier ones tests each pair once.
    std::vector<std::pair<platform::Rect, std::string>> placed;
    for (const DialogItemDef& item : d.items) {
      SCOPED_TRACE(item.text);
      platform::Rect r = PixelRect(item);
      if (item.kind == Kind::LeftText || item.kind == Kind::CenterText) {
        // Wrapped as the dialog wraps it, every line fits the width and all lines the height.
        std::vector<std::string> lines = platform::WrapText(item.text, r.GetWidth());
        // The width of the widest line, which becomes the visible width of the text.
        int used = 0;
        for (const std::string& line : lines) {
          // Checked even after wrapping, since a single word wider than the rectangle may have no
          // place to break.
          EXPECT_LE(font.TextWidth(line), r.GetWidth()) << line;
          used = std::max(used, font.TextWidth(line));
        }
        EXPECT_LE(int(lines.size()) * font.GetHeight(), r.GetHeight())
            << lines.size() << " lines in " << r.GetHeight() << " pixels";
        // A centred text is narrowed from both sides: with a rectangle 200 pixels wide and a
        // widest line of 120, the visible part starts 40 pixels in.
        int left = item.kind == Kind::CenterText ? r.left + (r.GetWidth() - used) / 2 : r.left;
        // From here on r is the area the lines cover, not the template's rectangle, and the bounds
        // and overlap checks below work on that.
        r = {left, r.top, left + used, r.top + int(lines.size()) * font.GetHeight()};
      } else if (item.kind == Kind::Button) {
        // The label needs 8 pixels to spare across and 4 down, to leave room for the button's
        // edges.
        EXPECT_LE(font.TextWidth(item.text) + 8, r.GetWidth());
        EXPECT_LE(font.GetHeight() + 4, r.GetHeight());
      } else if (item.kind == Kind::Icon) {
        const platform::ImageDef* icon = ProgramResources().Icon(item.text);
        ASSERT_NE(icon, nullptr);
        // An icon is measured by its image in pixels; the width and height in the template are not
        // used.
        r.right = r.left + icon->width;
        r.bottom = r.top + icon->height;
      }
      // The intersection equals r only when r lies wholly inside the dialog. Frames are checked
      // for this too, before they are left out of the overlap test.
      EXPECT_EQ(r.Intersect(client), r) << "outside the dialog";
      if (item.kind == Kind::BlackFrame) continue;  // the About box's frame holds its texts and icon
      for (const auto& [other, text] : placed) EXPECT_TRUE(r.Intersect(other).Empty()) << "overlaps " << text;
      placed.emplace_back(r, item.text);
    }
  }
}

TEST(ProgramImages, PictureAndIconHaveTheirSizesAndAtMostSixteenColours) {
  struct Case {
    const platform::ImageDef* image;
    int width, height;
  };
  for (const Case& c :
       {Case{ProgramResources().Bitmap("bitmap_1"), 166, 158}, Case{ProgramResources().Icon("zq"), 32, 32}}) {
    ASSERT_NE(c.image, nullptr);
    EXPECT_EQ(c.image->width, c.width);
    EXPECT_EQ(c.image->height, c.height);
    // One entry per pixel: 166 × 158 = 26228 for the picture and 1024 for the icon.
    EXPECT_EQ(c.image->pixels.size(), std::size_t(c.width * c.height));
    std::set<std::uint32_t> colours(c.image->pixels.begin(), c.image->pixels.end());
    EXPECT_LE(colours.size(), 16u);
    // The lower bound catches an image that has the right size but decoded to a blank or nearly
    // uniform area.
    EXPECT_GE(colours.size(), 8u);
  }
  // The title is written in white on the band at the bottom of the picture.
  const platform::ImageDef& picture = *ProgramResources().Bitmap("BITMAP_1");
  int white = 0;
  // Pixels are stored row by row, so y * 166 + x finds one, with 166 the width checked above. The
  // mask drops the top byte and compares the three colour bytes alone. Each match adds 1, out of
  // 38 rows × 166 = 6308 pixels.
  for (int y = 120; y < 158; ++y)
    for (int x = 0; x < 166; ++x) white += (picture.pixels[std::size_t(y * 166 + x)] & 0xffffff) == 0xffffff;
  EXPECT_GT(white, 300);
}

}  // namespace

namespace {

// Searches to any depth and, unlike Items, also matches the id of a pop-up heading, so it is meant
// for real command ids: 0 would match a column heading of Number to Test.
bool HasItem(const std::vector<MenuItemDef>& items, int id) {
  for (const MenuItemDef& item : items)
    if (item.id == id || HasItem(item.popup, id)) return true;
  return false;
}

}  // namespace

// The screen table names resources; every name and item it gives must be there, in the place the shell
// relies on when it opens, grays and closes a screen.
TEST(ScreenTable, EveryScreenFindsItsMenuHelpAndParentInTheResources) {
  std::set<int> dialogIds;
  for (const shell::DialogCommand& d : shell::DialogCommands()) dialogIds.insert(d.id);
  // Keyed by parent and command together, so the same command may open different screens from
  // different parents. insert returns false in second when the pair is already there.
  std::set<std::pair<int, int>> openedBy;
  for (const shell::ScreenInfo& screen : shell::Screens()) {
    SCOPED_TRACE(screen.caption);
    // Compared by address: the lookup must return this very row of the table. If two rows had the
    // same kind, at least one of them would fail.
    EXPECT_EQ(shell::FindScreen(screen.kind), &screen);
    const MenuDef* menu = ProgramResources().Menu(screen.menu);
    ASSERT_NE(menu, nullptr) << screen.menu;
    // F1 and the selector's grayed item both mean the one item of the Help pop-up, and it opens a dialog.
    EXPECT_EQ(HelpItems(*menu).size(), 1u);
    EXPECT_TRUE(menu->back().helpFlushRight);
    EXPECT_TRUE(HasItem(menu->back().popup, screen.helpItem)) << screen.helpItem;
    EXPECT_TRUE(dialogIds.count(screen.helpItem)) << screen.helpItem;
    EXPECT_TRUE(openedBy.insert({int(screen.parent), screen.openCommand}).second) << "two screens, one button";

    if (screen.level == shell::ScreenLevel::First) {
      EXPECT_EQ(screen.parent, shell::ViewState::Main);
      EXPECT_FALSE(screen.graysDrawSteps);
      // First-level screens stop here: their parent is the main view, for which FindScreen returns
      // null, so the assertion below would fail for them.
      continue;
    }
    const shell::ScreenInfo* parent = shell::FindScreen(screen.parent);
    ASSERT_NE(parent, nullptr);
    // Keeps the nesting shallow: a screen below the first level must hang directly under a
    // first-level one.
    EXPECT_EQ(parent->level, shell::ScreenLevel::First);
    // The draw steps are grayed exactly where the parent's menu has them.
    const MenuDef* parentMenu = ProgramResources().Menu(parent->menu);
    ASSERT_NE(parentMenu, nullptr);
    // Tests both ends of each range of steps. The flag has to agree in both directions: set when
    // the parent's menu has the ids, clear when it lacks them.
    for (int id : {shell::kCmdGoBackFirst, shell::kCmdGoBackLast, shell::kCmdGoForwardFirst, shell::kCmdGoForwardLast})
      EXPECT_EQ(HasItem(*parentMenu, id), screen.graysDrawSteps) << id;
  }
  // The main view is not a screen in the table, so code that walks up through parents gets null
  // there and must be ready for it. Likewise the exit command opens no screen.
  EXPECT_EQ(shell::FindScreen(shell::ViewState::Main), nullptr);
  EXPECT_EQ(shell::ScreenOpenedBy(shell::ViewState::Main, shell::kCmdExitProgram), nullptr);
}
