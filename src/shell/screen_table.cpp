#include "shell/screen_table.h"

#include <iterator>

namespace shell {
namespace {

using enum ViewState;
constexpr ScreenLevel kFirst = ScreenLevel::First, kSecond = ScreenLevel::Second;
constexpr int kOpenSecondLevel = 1020;
constexpr int kRepaints = 0;

// clang-format off
constexpr ScreenInfo kScreens[] = {
  // kind             level    caption                                       menu      help  parent           opened by         draw steps  refresh
  {FrequencyAnalyzer,   kFirst,  "Frequency Analyzer",                         "menu1",  109,  Main,            1000,             false, kRepaints},
  {RegressionAnalyzer,  kFirst,  "Regression Analyzer",                        "menu2",  110,  Main,            1001,             false, kRepaints},
  {ConjunctionAnalyzer, kFirst,  "Conjunction Analyzer",                       "menu3",  111,  Main,            1002,             false, kRepaints},
  {OverdueChart,        kFirst,  "'OVERDUE' Chart",                            "menu4",  112,  Main,            1003,             false, kRepaints},
  {ChartDateSelect,     kFirst,  "Frequency Chart - Select Date",              "menu5",  1131, Main,            1004,             false, kRefreshDateDisplay},
  {Patterns,            kFirst,  "Patterns",                                   "menu6",  114,  Main,            1005,             false, kRefreshPatterns},
  {EntryDateSelect,     kFirst,  "Enter New or Change Old Data - Select Date", "menu7",  1151, Main,            1006,             false, kRefreshDateDisplay},
  {TrendDateSelect,     kFirst,  "Archives - Trend Graph Select Date",         "menu8",  1161, Main,            1007,             false, kRefreshDateDisplay},
  {SkippingHabit,       kFirst,  "Skipping Habit Table",                       "menu9",  117,  Main,            1008,             false, kRefreshSkipTable},
  {RandomGenerator,     kFirst,  "Random Numbers Generator",                   "menu0",  118,  Main,            1009,             false, kRepaints},
  {FrequencyChart,      kSecond, "Frequency Chart",                            "menu_1", 1132, ChartDateSelect, kOpenSecondLevel, true,  kRepaints},
  {TrendGraph,          kSecond, "Trend Graph",                                "menu_2", 1162, TrendDateSelect, kOpenSecondLevel, true,  kRepaints},
  {EnterData,           kSecond, "Enter New Data",                             "menu_3", 1152, EntryDateSelect, kOpenSecondLevel, false, kRefreshEntry},
};
// clang-format on

constexpr bool InViewStateOrder() {
  for (int i = 0; i < int(std::size(kScreens)); ++i)
    if (int(kScreens[i].kind) != i + 1) return false;
  return true;
}
static_assert(InViewStateOrder() && std::size(kScreens) == kViewStates - 1);

}  // namespace

std::span<const ScreenInfo> Screens() { return kScreens; }

const ScreenInfo* FindScreen(ViewState kind) {
  const int n = int(kind);
  return n >= 1 && n < kViewStates ? &kScreens[n - 1] : nullptr;
}

const ScreenInfo* ScreenOpenedBy(ViewState parent, int openCommand) {
  for (const ScreenInfo& s : kScreens)
    if (s.parent == parent && s.openCommand == openCommand) return &s;
  return nullptr;
}

}  // namespace shell
