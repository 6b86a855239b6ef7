/*
 * Holds one constant row for each screen and finds a row by its screen or by the button that opens
 * it. The rows stand in ViewState order, which a compile-time check enforces, so FindScreen can
 * index directly, while ScreenOpenedBy searches. Callers get pointers into static read-only
 * storage, which stay valid for the whole run and are not to be freed.
 */
#include "shell/screen_table.h"

#include <iterator>

#include "shell/ids.h"

namespace shell {
namespace {

using enum ViewState;
constexpr ScreenLevel kFirst = ScreenLevel::First, kSecond = ScreenLevel::Second;
// Stands for "no command" in the refresh column, so no real RefreshCommand may have the value 0.
constexpr int kRepaints = 0;

// clang-format off
constexpr ScreenInfo kScreens[] = {
  // kind             level    caption                                       menu      help                          parent           opened by                draw steps  refresh
  {FrequencyAnalyzer,   kFirst,  "Frequency Analyzer",                         kMenuFrequencyAnalyzer,   kCmdHelpFrequencyAnalyzer,    Main,            kCmdFrequencyAnalyses,   false, kRepaints},
  {RegressionAnalyzer,  kFirst,  "Regression Analyzer",                        kMenuRegressionAnalyzer,  kCmdHelpRegressionAnalyzer,   Main,            kCmdRegressionAnalyses,  false, kRepaints},
  {ConjunctionAnalyzer, kFirst,  "Conjunction Analyzer",                       kMenuConjunctionAnalyzer, kCmdHelpConjunctionAnalyzer,  Main,            kCmdConjunctionAnalyses, false, kRepaints},
  {OverdueChart,        kFirst,  "'OVERDUE' Chart",                            kMenuOverdueChart,        kCmdHelpOverdueChart,         Main,            kCmdOverdueChart,        false, kRepaints},
  {ChartDateSelect,     kFirst,  "Frequency Chart - Select Date",              kMenuChartDateSelect,     kCmdHelpChartDateSelect,      Main,            kCmdFrequencyChart,      false, kRefreshDateDisplay},
  {Patterns,            kFirst,  "Patterns",                                   kMenuPatterns,            kCmdHelpPatterns,             Main,            kCmdPatterns,            false, kRefreshPatterns},
  {EntryDateSelect,     kFirst,  "Enter New or Change Old Data - Select Date", kMenuEntryDateSelect,     kCmdHelpEntryDateSelect,      Main,            kCmdEnterData,           false, kRefreshDateDisplay},
  {TrendDateSelect,     kFirst,  "Archives - Trend Graph Select Date",         kMenuTrendDateSelect,     kCmdHelpTrendDateSelect,      Main,            kCmdArchives,            false, kRefreshDateDisplay},
  {SkippingHabit,       kFirst,  "Skipping Habit Table",                       kMenuSkippingHabit,       kCmdHelpSkippingHabit,        Main,            kCmdSkippingHabit,       false, kRefreshSkipTable},
  {RandomGenerator,     kFirst,  "Random Numbers Generator",                   kMenuRandomGenerator,     kCmdHelpRandomGenerator,      Main,            kCmdRandomGenerator,     false, kRepaints},
  {FrequencyChart,      kSecond, "Frequency Chart",                            kMenuFrequencyChart,      kCmdHelpFrequencyChartScreen, ChartDateSelect, kCmdOpenSecondLevel,     true,  kRepaints},
  {TrendGraph,          kSecond, "Trend Graph",                                kMenuTrendGraph,          kCmdHelpTrendGraph,           TrendDateSelect, kCmdOpenSecondLevel,     true,  kRepaints},
  {EnterData,           kSecond, "Enter New Data",                             kMenuEnterData,           kCmdHelpEnterDataScreen,      EntryDateSelect, kCmdOpenSecondLevel,     false, kRefreshEntry},
};
// clang-format on

constexpr bool InViewStateOrder() {
  // Row i must hold the value i + 1, because Main is 0 and has no row: FrequencyAnalyzer, 1, is in
  // row 0 and EnterData, 13, in row 12.
  for (int i = 0; i < int(std::size(kScreens)); ++i)
    if (int(kScreens[i].kind) != i + 1) return false;
  return true;
}
// Now 14 values less Main make 13 rows. Raise kViewStates together with a new ViewState value; the
// build then stops here until the row is in its place.
static_assert(InViewStateOrder() && std::size(kScreens) == kViewStates - 1);

}  // namespace

std::span<const ScreenInfo> Screens() { return kScreens; }

const ScreenInfo* FindScreen(ViewState kind) {
  const int n = int(kind);
  // TrendGraph, 12, gives kScreens[11]; Main and values outside 1 to 13 give nullptr before
  // anything is indexed.
  return n >= 1 && n < kViewStates ? &kScreens[n - 1] : nullptr;
}

// The parent is part of the key because three rows share kCmdOpenSecondLevel: from TrendDateSelect
// it finds TrendGraph, from EntryDateSelect EnterData. The first match is returned, so a pair of
// parent and command must not occur twice.
const ScreenInfo* ScreenOpenedBy(ViewState parent, int openCommand) {
  for (const ScreenInfo& s : kScreens)
    if (s.parent == parent && s.openCommand == openCommand) return &s;
  return nullptr;
}

}  // namespace shell
