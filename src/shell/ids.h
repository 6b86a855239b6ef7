#pragma once
// Every command id of the program in one place: the menu items, the buttons of the main window and of
// the screens, and the internal refresh commands. A button or menu item sends its id as a command; the
// command table routes it. Pick a new id here, in the block it belongs to, never as a bare number.

namespace shell {

// --- Menu items -------------------------------------------------------------------------------------

// "About Halvern Analyzer" on the main window's menu.
inline constexpr int kCmdAbout = 12;

// "Time Period": Past 2 Years .. Since November 18, 1983; the item id less 100 is the TimePeriod.
inline constexpr int kCmdPeriodFirst = 101;
inline constexpr int kCmdPeriodLast = 106;
inline constexpr int kCmdPeriodBase = 100;

// The "Help" items. The main window lists the help of every first-level screen (109..118); each screen's
// menu has one item, its own; the date selectors and their second-level screens have four-digit ones.
inline constexpr int kCmdHelpFrequencyAnalyzer = 109;
inline constexpr int kCmdHelpRegressionAnalyzer = 110;
inline constexpr int kCmdHelpConjunctionAnalyzer = 111;
inline constexpr int kCmdHelpOverdueChart = 112;
inline constexpr int kCmdHelpFrequencyChart = 113;
inline constexpr int kCmdHelpPatterns = 114;
inline constexpr int kCmdHelpEnterData = 115;
inline constexpr int kCmdHelpArchives = 116;
inline constexpr int kCmdHelpSkippingHabit = 117;
inline constexpr int kCmdHelpRandomGenerator = 118;
inline constexpr int kCmdHelpChartDateSelect = 1131;
inline constexpr int kCmdHelpFrequencyChartScreen = 1132;
inline constexpr int kCmdHelpEntryDateSelect = 1151;
inline constexpr int kCmdHelpEnterDataScreen = 1152;
inline constexpr int kCmdHelpTrendDateSelect = 1161;
inline constexpr int kCmdHelpTrendGraph = 1162;

// "Go Back" and "Go Forward" of a date selector: four items each, 100, 200, 500 and 1000 draws.
inline constexpr int kCmdGoBackFirst = 301;
inline constexpr int kCmdGoBackLast = 304;
inline constexpr int kCmdGoForwardFirst = 401;
inline constexpr int kCmdGoForwardLast = 404;

// "Number to Test": the item kCmdNumberBase + n stands for the number n, 1..44.
inline constexpr int kCmdNumberBase = 600;
inline constexpr int kCmdNumberFirst = 601;
inline constexpr int kCmdNumberLast = 644;

// --- Buttons --------------------------------------------------------------------------------------

// The period buttons of the Frequency Analyzer: 2 Years .. 6 Weeks; the id less 716 is the TimePeriod.
inline constexpr int kCmdPeriodButtonFirst = 717;
inline constexpr int kCmdPeriodButtonLast = 721;
inline constexpr int kCmdPeriodButtonBase = 716;

// The main window's launch buttons, one a first-level screen.
inline constexpr int kCmdFrequencyAnalyses = 1000;
inline constexpr int kCmdRegressionAnalyses = 1001;
inline constexpr int kCmdConjunctionAnalyses = 1002;
inline constexpr int kCmdOverdueChart = 1003;
inline constexpr int kCmdFrequencyChart = 1004;
inline constexpr int kCmdPatterns = 1005;
inline constexpr int kCmdEnterData = 1006;
inline constexpr int kCmdArchives = 1007;
inline constexpr int kCmdSkippingHabit = 1008;
inline constexpr int kCmdRandomGenerator = 1009;
// "Exit Program" on the main window.
inline constexpr int kCmdExitProgram = 1010;

// "Exit" of a first-level screen: back to the main window.
inline constexpr int kCmdExit = 1013;
// "Number DN" / "Number UP": the tested number one down or up, wrapping round the pool.
inline constexpr int kCmdNumberDown = 1015;
inline constexpr int kCmdNumberUp = 1016;
// "Exit" of a second-level screen ("Exit without Saving" on Enter New Data): back to its date selector.
inline constexpr int kCmdExitSecondLevel = 1017;
// "Generate New Random Numbers".
inline constexpr int kCmdNewRandomNumbers = 1019;
// The open button of a date selector ("View Chart", "Enter/Change Data", "View Graph").
inline constexpr int kCmdOpenSecondLevel = 1020;

// The navigation buttons of the date selectors.
inline constexpr int kCmdOneDrawBack = 1021;
inline constexpr int kCmdOneDrawAhead = 1022;
inline constexpr int kCmdEightDrawsBack = 1023;
inline constexpr int kCmdEightDrawsAhead = 1024;
inline constexpr int kCmdFirstEnteredDraw = 1025;
inline constexpr int kCmdLastEnteredDraw = 1026;

// "Save New Data and Exit" on Enter New Data. It shares its id with the first launch button: the command
// table routes it to that screen alone.
inline constexpr int kCmdSaveAndExit = 1000;

// --- Internal commands ----------------------------------------------------------------------------

// The RefreshCommands: sent to the MainWindow and routed to the focused screen.
inline constexpr int kRefreshDateDisplay = 11115;
inline constexpr int kRefreshPatterns = 11116;
inline constexpr int kRefreshSkipTable = 11117;
inline constexpr int kRefreshEntry = 11118;

// --- Resource names -------------------------------------------------------------------------------

// The menus, named by the window whose menu bar each is. Each value is the resource's original code, by
// which the resources register it; a lookup finds it in any case.
inline constexpr const char* kMenuMain = "MENUM";
inline constexpr const char* kMenuFrequencyAnalyzer = "MENU1";
inline constexpr const char* kMenuRegressionAnalyzer = "MENU2";
inline constexpr const char* kMenuConjunctionAnalyzer = "MENU3";
inline constexpr const char* kMenuOverdueChart = "MENU4";
inline constexpr const char* kMenuChartDateSelect = "MENU5";
inline constexpr const char* kMenuPatterns = "MENU6";
inline constexpr const char* kMenuEntryDateSelect = "MENU7";
inline constexpr const char* kMenuTrendDateSelect = "MENU8";
inline constexpr const char* kMenuSkippingHabit = "MENU9";
inline constexpr const char* kMenuRandomGenerator = "MENU0";
inline constexpr const char* kMenuFrequencyChart = "MENU_1";
inline constexpr const char* kMenuTrendGraph = "MENU_2";
inline constexpr const char* kMenuEnterData = "MENU_3";

// The dialog templates: the About box and the help dialog of each help item, the same way.
inline constexpr const char* kDialogAbout = "ABOUT";
inline constexpr const char* kDialogFrequencyAnalyzerHelp = "DIALOG_1";
inline constexpr const char* kDialogRegressionAnalyzerHelp = "DIALOG_2";
inline constexpr const char* kDialogConjunctionAnalyzerHelp = "DIALOG_3";
inline constexpr const char* kDialogOverdueChartHelp = "DIALOG_4";
inline constexpr const char* kDialogFrequencyChartHelp = "DIALOG_5";
inline constexpr const char* kDialogChartDateSelectHelp = "DIALOG_5a";
inline constexpr const char* kDialogFrequencyChartScreenHelp = "DIALOG_5b";
inline constexpr const char* kDialogPatternsHelp = "DIALOG_6";
inline constexpr const char* kDialogEnterDataHelp = "DIALOG_7";
inline constexpr const char* kDialogEntryDateSelectHelp = "DIALOG_7a";
inline constexpr const char* kDialogEnterDataScreenHelp = "DIALOG_7b";
inline constexpr const char* kDialogArchivesHelp = "DIALOG_8";
inline constexpr const char* kDialogTrendDateSelectHelp = "DIALOG_8a";
inline constexpr const char* kDialogTrendGraphHelp = "DIALOG_8b";
inline constexpr const char* kDialogSkippingHabitHelp = "DIALOG_9";
inline constexpr const char* kDialogRandomGeneratorHelp = "DIALOG_0";

}  // namespace shell
