// The dialog templates: the About box and the help dialogs, in dialog units from the owner's client
// origin. Help dialogs use the system font, left-aligned static texts and one "OK" button (id 1, 40 × 18).
#include <string>
#include <vector>

#include "shell/ids.h"
#include "shell/program_resources.h"

namespace shell {
namespace {

using platform::DialogDef;
using platform::DialogItemDef;
using Kind = DialogItemDef::Kind;

// The same value as IDOK in the Windows API. Ok() below gives it to the one OK button that each
// dialog here has.
constexpr int kIdOk = 1;

// Pairs a command with the dialog it opens. A new help dialog needs both an entry here and an
// AddDialog call under the same id; an entry alone would point to a template that was never added.
// The notice about the built-in history is absent because it comes up at start and not by a
// command.
constexpr DialogCommand kDialogCommands[] = {{kCmdAbout, kDialogAbout},
                                             {kCmdHelpFrequencyAnalyzer, kDialogFrequencyAnalyzerHelp},
                                             {kCmdHelpRegressionAnalyzer, kDialogRegressionAnalyzerHelp},
                                             {kCmdHelpConjunctionAnalyzer, kDialogConjunctionAnalyzerHelp},
                                             {kCmdHelpOverdueChart, kDialogOverdueChartHelp},
                                             {kCmdHelpFrequencyChart, kDialogFrequencyChartHelp},
                                             {kCmdHelpChartDateSelect, kDialogChartDateSelectHelp},
                                             {kCmdHelpFrequencyChartScreen, kDialogFrequencyChartScreenHelp},
                                             {kCmdHelpPatterns, kDialogPatternsHelp},
                                             {kCmdHelpEnterData, kDialogEnterDataHelp},
                                             {kCmdHelpEntryDateSelect, kDialogEntryDateSelectHelp},
                                             {kCmdHelpEnterDataScreen, kDialogEnterDataScreenHelp},
                                             {kCmdHelpArchives, kDialogArchivesHelp},
                                             {kCmdHelpTrendDateSelect, kDialogTrendDateSelectHelp},
                                             {kCmdHelpTrendGraph, kDialogTrendGraphHelp},
                                             {kCmdHelpSkippingHabit, kDialogSkippingHabitHelp},
                                             {kCmdHelpRandomGenerator, kDialogRandomGeneratorHelp}};

// Takes the geometry first and the text last, so that long texts can run over several lines in the
// tables below; the item itself wants the text before the geometry. The id -1 is the usual one for
// static items that no code needs to address. The height must be chosen by hand for the wrapped
// text, at about 9 units a line: 18 for two lines, 27 for three.
DialogItemDef Text(int x, int y, int width, int height, std::string text) {
  return {Kind::LeftText, std::move(text), -1, x, y, width, height};
}
// The text is centred within its own box, not within the dialog, so the box has to be placed
// evenly: x = 25 with a width of 100 has its middle at 75, half of the About box's 150.
DialogItemDef Centred(int x, int y, int width, int height, std::string text) {
  return {Kind::CenterText, std::move(text), -1, x, y, width, height};
}
// Has no text of its own; the empty string only fills that place in the item.
DialogItemDef Frame(int x, int y, int width, int height) { return {Kind::BlackFrame, "", -1, x, y, width, height}; }
// An icon takes the size of its picture.
DialogItemDef Icon(std::string name, int x, int y) { return {Kind::Icon, std::move(name), -1, x, y, 0, 0}; }
// The size is fixed, so callers give only the corner. A lone button is centred with x = (dialog
// width - 40) / 2, rounded down: 71 for a width of 182, 54 for 149. The start-up notice has two
// buttons instead, which together span 60 to 230 and so have their middle at 145, half of its 290.
DialogItemDef Ok(int x, int y) { return {Kind::Button, "OK", kIdOk, x, y, 40, 18}; }

// For the help dialogs and the About box, x is chosen so that the middle stays near 160: 70 + 182
// / 2 = 161 and 18 + 280 / 2 = 158. A dialog made wider should therefore move left by half the
// added width. Their y is 14 throughout. The systemFont10 flag is true for the About box alone.
DialogDef Dialog(std::string caption, int x, int y, int width, int height, bool systemFont10,
                 std::vector<DialogItemDef> items) {
  // The fields are filled by position, and four neighbours are all int, so two swapped values
  // would still compile and only show as a misplaced dialog.
  return {std::move(caption), x, y, width, height, systemFont10, std::move(items)};
}

// The notice about the built-in history and the About box.
void AddProgramDialogs(platform::Resources& r) {
  // Shown by the window program at start while the built-in history stands in for the user's own.
  r.AddDialog(
      kGeneratedHistoryDialog,
      Dialog("Halvern Analyzer", 20, 40, 290, 86, false,
             {
                 Text(7, 6, 276, 48,
                      "The draws you see are the built-in history: generated examples, not the lottery's results. "
                      "To study the real draws, bring them in with halvern --import FILE.csv (a whole history) or "
                      "halvern --merge FILE.csv (any stretch of draws), as the README's section \"Bringing in your "
                      "results\" shows. This notice comes back at each start until you save or import a history."),
                 Ok(60, 60),
                 {Kind::Button, "Don't show this again", kIdDontShowAgain, 130, 60, 100, 18},
             }));
  // Everything is set around the middle line x = 75: the frame runs from 7 to 143, and the button
  // from 55 to 95. The frame ends at y = 114, so the button at 121 stands clear below it and ends
  // at 139, within the height of 145.
  r.AddDialog(kDialogAbout,  // ABOUT
              Dialog("About ", 84, 14, 150, 145, true,
                     {
                         Frame(7, 8, 136, 106),
                         Centred(12, 15, 125, 9, "Halvern Analyzer"),
                         Icon("zq", 67, 40),
                         Centred(25, 64, 100, 10, "for MS-Windows 3.0 and Up"),
                         Ok(55, 121),
                     }));
}

// The help of the Frequency, Regression and Conjunction Analyzers and the 'OVERDUE' Chart.
void AddAnalysisHelpDialogs(platform::Resources& r) {
  // The button ends at 20 + 18 = 38, exactly the dialog's height. A longer text would need both
  // the button's y and the dialog's height raised by the same amount.
  r.AddDialog(
      kDialogFrequencyAnalyzerHelp,  // DIALOG_1
      Dialog("Frequency Analyses Help", 70, 14, 182, 38, false,
             {
                 Text(6, 3, 157, 18, "Analyze how many Times Numbers were drawn during Indicated Period of Time."),
                 Ok(71, 20),
             }));
  // The texts are stacked by hand, each starting at or below the end of the one before: the second
  // covers y = 16 to 34 and the third starts at 35. Nothing reflows, so a text that grows by a
  // line means moving every item under it, and the dialog's height, by about 9.
  r.AddDialog(
      kDialogRegressionAnalyzerHelp,  // DIALOG_2
      Dialog("Regression Analyses Help", 22, 14, 274, 149, false,
             {
                 Text(6, 3, 264, 9, "Analyze Frequency and Regression of Drawings during Indicated Period of Time."),
                 Text(6, 16, 254, 18,
                      "Colored Text show Regression Factor, Correlation Coefficient, and Frequency (Expected Frequency "
                      "in Brackets) of Drawing for Indicated Number."),
                 Text(6, 35, 167, 9, "Each Color is attributed to a Particular Time-Period."),
                 Text(6, 45, 259, 18,
                      "Positive Regression Factor means Increasing the Number Drawing Frequency during Tested "
                      "Time-Period, Negative means Decreasing."),
                 Text(6, 64, 265, 27,
                      "Correlation Coefficient indicates how Closely the Line of Regression is Related to Actual "
                      "Increasing or Decreasing of Drawing Frequency. In Brackets Correlation Coefficient shown in "
                      "Percents. The Best Possible Correlation = 1 or -1 (100 %)."),
                 Text(6, 92, 244, 18,
                      "Graphic Representation of Regression for Particular Time-Period is shown on Graph as a Colored "
                      "Line. Vertical Lines show Actual Drawings."),
                 Text(6, 113, 250, 18,
                      "To select Number for Testing use: Up/Dn Buttons, or choose a Number from Pop-Up 'Number to "
                      "Test' Menu."),
                 Ok(117, 129),
             }));
  // In numbers: the second text ends at 24 + 24 = 48, the button covers 50 to 68, and the dialog
  // is 70 high. A change to one of these has to keep that order.
  r.AddDialog(
      kDialogConjunctionAnalyzerHelp,  // DIALOG_3
      // Its second text takes three lines, down to y = 48: the OK button sits below it, and the dialog
      // ends below the button, rather than the button covering the text's last line and running past
      // the dialog's bottom edge.
      Dialog(
          "Conjunction Analyses Help", 68, 14, 182, 70, false,
          {
              Text(6, 3, 177, 18,
                   "Analyze how many Times Numbers were drawn with Particular Number during Indicated Period of Time."),
              Text(6, 24, 164, 24,
                   "Select Number to test by Clicking the Left Mouse Button over the Number or Vertical Line on Graph "
                   "for that Number."),
              Ok(70, 50),
          }));
  // The wording tells the user the chart's scale, from 0 for "hot" to 10 for "cold". It is plain
  // text with no link to the chart's code, so a change of the scale or its direction has to be
  // repeated here.
  r.AddDialog(kDialogOverdueChartHelp,  // DIALOG_4
              Dialog("'OVERDUE' Chart Analyses Help", 67, 14, 186, 81, false,
                     {
                         Text(6, 3, 172, 26,
                              "Analyze which Numbers are 'OVERDUE' for Drawing and Should be drawn in Near Future, if "
                              "there is a Tendency for the Frequencies to become 'Equal'."),
                         Text(6, 35, 177, 28,
                              "Numbers are rated from 0 to 10, 0 meaning very 'HOT' Number, drawn very Often Recently, "
                              "and 10 meaning very 'COLD' Number, 'OVERDUE' for Drawing(?)."),
                         Ok(73, 62),
                     }));
}

// The help of the Frequency Chart, its date selection and its screen, and of the Patterns.
void AddChartHelpDialogs(platform::Resources& r) {
  // The date of the first draw is part of the sentence and is not taken from the history. Five
  // dialogs carry it in this way: the three on the Frequency Chart, the trend date selection and
  // the Skipping Habit Table. A change of its wording has to be made in all of them.
  r.AddDialog(
      kDialogFrequencyChartHelp,  // DIALOG_5
      Dialog("Frequency Chart Help", 67, 14, 187, 54, false,
             {
                 Text(6, 3, 175, 18,
                      "Analyze Number of Times Numbers were drawn from Friday November 18, 1983 to Selected Date."),
                 Text(6, 26, 185, 9, "First select End-Date for the Chart, then View the Chart."),
                 Ok(73, 36),
             }));
  // The two ways to move through the dates are indented to x = 12 beneath "To select Date:", which
  // stands at 6. The wider of them is 178 wide and so ends at 190, one unit inside the dialog's
  // 191; text that needs more room must go into height. The step sizes named here describe menus
  // and buttons, so they have to follow any change to those.
  r.AddDialog(
      kDialogChartDateSelectHelp,  // DIALOG_5a
      Dialog(
          "Frequency Chart - Select Date Help", 65, 14, 191, 150, false,
          {
              Text(6, 3, 172, 18,
                   "Analyze Number of Times Numbers were drawn from Friday November 18, 1983 to Selected Date."),
              Text(6, 23, 118, 9, "First select End-Date for the Chart."),
              Text(6, 35, 53, 9, "To select Date:"),
              Text(12, 47, 169, 27,
                   "Use 'Go Back' or/and 'Go Forward' Pop-Up Menus. Choose: go 100, 200, 500, or 1000 Draws Back or "
                   "Forward, or/and"),
              Text(12, 73, 178, 36,
                   "Click Left Mouse Button over Buttons Indicating to go: 1 Draw Back, 8 Draws Back, 1 Draw Ahead,8 "
                   "Draws Ahead, to First Entered Draw (Friday November 18, 1983), or to Last Entered Draw."),
              Text(6, 115, 169, 18, "When Date is selected click on 'View Chart' Button to View the Chart."),
              Ok(75, 131),
          }));
  // Has the same caption as the dialog opened by kCmdHelpFrequencyChart, and only the id tells the
  // two apart. This one leaves out the advice on choosing an end date and keeps just the sentence
  // on what the chart counts.
  r.AddDialog(
      kDialogFrequencyChartScreenHelp,  // DIALOG_5b
      Dialog("Frequency Chart Help", 86, 14, 149, 48, false,
             {
                 Text(6, 3, 137, 27,
                      "Analyze Number of Times Numbers were drawn from Friday November 18, 1983 to Selected Date."),
                 Ok(54, 29),
             }));
}

// The help of the data entry, its date selection and its screen.
void AddEntryHelpDialogs(platform::Resources& r) {
  // The Patterns help is registered here along with the data entry dialogs. Which function adds a
  // dialog makes no difference to the result, since AddDialogs calls them all on the same
  // Resources and only the id matters afterwards. The last text ends at 49 + 18 = 67, just where
  // the button starts, so there is no slack for another line.
  r.AddDialog(
      kDialogPatternsHelp,  // DIALOG_6
      Dialog("'PATTERNS' Analyses Help", 63, 14, 197, 87, false,
             {
                 Text(6, 3, 187, 9, "Analyze 'Patterns' composed from Past Two Year Draws."),
                 Text(6, 17, 189, 27,
                      "Each Small Vertical Magenta Line represents one Draw of a Number. Numbers are each in One Row "
                      "of Magenta Lines. Indicated Number is Highlighted with Yellow Color."),
                 Text(6, 49, 184, 18,
                      "To change Indicated Number click the Left Mouse Button over the Row or Draw of Interest."),
                 Ok(78, 67),
             }));
  // An outline of the three steps: date, numbers, save. The next two dialogs give the detail for
  // choosing the date and for entering the numbers, so a change to the procedure touches all
  // three.
  r.AddDialog(
      kDialogEnterDataHelp,  // DIALOG_7
      Dialog(
          "Enter New or Change Old Data Help", 95, 14, 132, 74, false,
          {
              Text(6, 3, 116, 18, "Entering Numbers of New Draw or Changing Number(s) of Old Data."),
              Text(6, 25, 123, 27,
                   "First Select Date for Input, then Enter New or Change Old Number(s), and Finally Save the Input."),
              Ok(46, 54),
          }));
  // The reach of 208 draws is written into the sentence, so it must be edited by hand if the
  // entry's limit changes. Unlike the date selections for the chart and the trend, this text names
  // no "Go Back" or "Go Forward" menus and no jump to the first draw, only steps of 1 and 8 and
  // the last draw; copying a paragraph between them would mislead the user.
  r.AddDialog(
      kDialogEntryDateSelectHelp,  // DIALOG_7a
      Dialog("Enter New or Change Old Data - Select Date Help", 57, 14, 207, 112, false,
             {
                 Text(6, 3, 198, 9, "Enter New or Change Old Number(s) (up to 208 Draws Back)."),
                 Text(6, 16, 102, 9, "First select Date for Changes."),
                 Text(17, 29, 58, 9, "To select Date:"),
                 Text(17, 42, 177, 27,
                      "Click Left Mouse Button over Buttons Indicating to go: 1 Draw Back, 8 Draws Back, 1 Draw Ahead, "
                      "8 Draws Ahead, or to Last Entered Draw."),
                 Text(6, 74, 192, 18, "When Date is selected click on 'Enter/Change Data' Button to do the Input."),
                 Ok(83, 92),
             }));
  // The widest of the help dialogs, at 280, which is why it opens furthest to the left, at x = 18.
  // It quotes a message and two button names of the entry screen word for word; those quotations
  // are separate strings, so renaming a button or rewording the message needs the same edit here.
  r.AddDialog(kDialogEnterDataScreenHelp,  // DIALOG_7b
              Dialog("Enter New or Change Old Data Help", 18, 14, 280, 123, false,
                     {
                         Text(6, 3, 181, 9, "Enter New or Change Old Numbers for Selected Date."),
                         Text(6, 17, 271, 18,
                              "New Numbers: to enter Number click Left Mouse Button over Number. Selected Number will "
                              "be inside Red Rectangle."),
                         Text(6, 38, 262, 27,
                              "Old Numbers: to change Regular Number First deselect Unwanted Number by clicking Left "
                              "Mouse Button over the Number. Red Rectangle should disappear. Select New Number by "
                              "Clicking Left Mouse Button over Desired Number."),
                         Text(6, 62, 260, 9, "Selected Number will be Inside a Red Rectangle."),
                         Text(6, 74, 265, 27,
                              "When done, and Input is Valid, Message: 'Data is VALID and CAN be Saved' appears. Now, "
                              "save New Input by Clicking 'Save New Data and Exit' (top) Button. To abandon Entering "
                              "just Click 'Exit without Saving' Button."),
                         Ok(120, 103),
                     }));
}

// The help of the Archives, the trend date selection and the Trend Graph.
void AddArchiveHelpDialogs(platform::Resources& r) {
  // The button starts at y = 42, where the second text ends (24 + 18), and ends at 60 of the
  // dialog's 63. A third line in that text would have to push both the button and the bottom edge
  // down.
  r.AddDialog(kDialogArchivesHelp,  // DIALOG_8
              Dialog("Archives and Trend Graph Help", 86, 14, 149, 63, false,
                     {
                         Text(6, 3, 143, 18, "Analyze Frequency Trend Graph of Number Drawing from Selected Date."),
                         Text(6, 24, 140, 18, "First select Start-Date for Graph, then View the Graph."),
                         Ok(54, 42),
                     }));
  // Runs parallel to the chart's date selection, with the same menus and buttons, but here the
  // date chosen is the start of the graph, while there it is the end of the count. Keep that
  // difference when carrying wording from one to the other.
  r.AddDialog(
      kDialogTrendDateSelectHelp,  // DIALOG_8a
      Dialog("Archives and Trend Graph - Select Date Help", 65, 14, 190, 149, false,
             {
                 Text(6, 3, 170, 18, "Analyze Frequency Trend of Numbers Drawing from Selected Date."),
                 Text(6, 27, 122, 9, "First select Start-Date for the Graph."),
                 Text(6, 39, 57, 9, "To select Date:"),
                 Text(10, 49, 165, 27,
                      "Use 'Go Back' or/and 'Go Forward' Pop-Up Menus. Choose: go 100, 200, 500, or 1000 Draws Back or "
                      "Forward, or/and"),
                 Text(10, 74, 176, 36,
                      "Click Left Mouse Button over Buttons Indicating to go: 1 Draw Back, 8 Draws Back, 1 Draw Ahead, "
                      "8 Draws Ahead, to First Entered Draw (Friday November 18, 1983), or to the Last Entered Draw."),
                 Text(6, 112, 167, 18, "When Date is Selected click on 'View Graph' Button to View the Graph."),
                 Ok(75, 130),
             }));
  // The closing text on the Up/Dn buttons and the 'Number to Test' menu also stands, word for
  // word, in the Skipping Habit help, and the Regression help has it with a small "select". The
  // three are separate strings, so a renamed menu has to be changed in each.
  r.AddDialog(
      kDialogTrendGraphHelp,  // DIALOG_8b
      Dialog("Trend Graph Help", 76, 14, 169, 101, false,
             {
                 Text(6, 3, 141, 17, "Graph shows Frequency Trend of Number Drawing between two Indicated Dates."),
                 Text(6, 25, 164, 27,
                      "When Red Line goes Up, it means the Frequency of Drawing a Particular Number was Increasing, "
                      "when it goes Down, Frequency was Decreasing."),
                 Text(6, 55, 128, 27,
                      "To select Number for Testing use: Up/Dn Buttons, or choose a Number from Pop-Up 'Number to "
                      "Test' Menu."),
                 Ok(64, 81),
             }));
}

// The help of the Skipping Habit Table and the Random Numbers Generator.
void AddTableHelpDialogs(platform::Resources& r) {
  // The six periods form a grid made of separate items, since one text could not hold its columns
  // in line. Columns start at x = 15, 81 and 142, rows at y = 40, 52 and 64, and the heading takes
  // the first cell, so the numbering runs across: 1 and 2 on the first row, 3 to 5 on the second,
  // 6 on the third. The last column ends at 142 + 56 = 198, one unit inside the width of 199, so a
  // longer entry there needs a wider dialog.
  r.AddDialog(
      kDialogSkippingHabitHelp,  // DIALOG_9
      Dialog("Skipping Habit Table Help", 61, 14, 199, 116, false,
             {
                 Text(6, 4, 185, 18,
                      "Analyze Skipping Habit of Drawing of Particular Number during Indicated Period of Time."),
                 Text(6, 27, 175, 9, "Select Time-Period from 'Time-Period' Pop-Up Menu."),
                 Text(6, 40, 71, 9, "Possible Selections:"),
                 Text(81, 40, 57, 9, "1. Past 2 Years"),
                 Text(142, 40, 56, 9, "2. Past Year"),
                 Text(15, 52, 59, 9, "3. Past 6 Months"),
                 Text(81, 52, 58, 9, "4. Past 3 Months"),
                 Text(142, 52, 56, 9, "5. Past 6 Weeks"),
                 Text(15, 64, 119, 9, "6. Since Friday November 18, 1983"),
                 Text(6, 77, 180, 18,
                      "To select Number for Testing use: Up/Dn Buttons, or choose a Number from Pop-Up 'Number to "
                      "Test' Menu."),
                 Ok(79, 96),
             }));
  // The button's name is quoted from the generator's screen and has to follow it if it is renamed.
  // The text ends at y = 34 and the button covers 38 to 56 of 61, so a small change fits without
  // moving anything.
  r.AddDialog(kDialogRandomGeneratorHelp,  // DIALOG_0
              Dialog("Random Number Generator Help", 79, 14, 163, 61, false,
                     {
                         Text(6, 3, 129, 9, "Generate a Set of 6 Random Numbers."),
                         Text(6, 16, 155, 18,
                              "To generate New Set of Random Numbers click on 'Generate New Random Numbers' Button."),
                         Ok(61, 38),
                     }));
}

}  // namespace

// The span refers to a constant array that lives as long as the program, so a caller may keep it
// and must not try to change its entries.
std::span<const DialogCommand> DialogCommands() { return kDialogCommands; }

// The only way in for all the templates of this file: until it has run, the dialogs named in
// kDialogCommands are not in r. The functions below each add their own ids and read nothing back,
// so their order is free, but leaving one out would leave its commands without a dialog.
void AddDialogs(platform::Resources& r) {
  // Besides the About box this adds the start-up notice, the one dialog here that has no entry in
  // kDialogCommands.
  AddProgramDialogs(r);
  AddAnalysisHelpDialogs(r);
  AddChartHelpDialogs(r);
  AddEntryHelpDialogs(r);
  AddArchiveHelpDialogs(r);
  AddTableHelpDialogs(r);
}

}  // namespace shell
