/*
 * Ties the analysis, archive, random-number and entry screens to the shell. Each registration
 * pairs a window class with the view state that stands for it, and some also pass a member
 * function of that class. Command rows that go beyond this are added afterwards, straight to the
 * shell's command table.
 */
#include "program/screens.h"

#include "analyses/conjunction_analyzer.h"
#include "analyses/frequency_analyzer.h"
#include "analyses/overdue_chart.h"
#include "analyses/patterns.h"
#include "analyses/regression_analyzer.h"
#include "analyses/skipping_habit.h"
#include "archive/date_selection.h"
#include "archive/frequency_chart.h"
#include "archive/trend_graph.h"
#include "entry/enter_data.h"
#include "random/random_generator.h"

namespace program {

void RegisterScreens(shell::Shell& shell) {
  using enum shell::ViewState;
  using namespace analyses;
  using namespace archive;
  // The bare second argument is a shell::ViewState value, brought in by the using enum above, so a
  // new screen needs its own enumerator there.
  shell::RegisterScreen<FrequencyAnalyzerWindow>(shell, FrequencyAnalyzer);
  shell::RegisterScreen<RegressionAnalyzerWindow>(shell, RegressionAnalyzer);
  shell::RegisterScreen<ConjunctionAnalyzerWindow>(shell, ConjunctionAnalyzer);
  shell::RegisterScreen<OverdueChartWindow>(shell, OverdueChart);
  // The optional third argument is a member of the same class as the template argument, so the two
  // must change together.
  shell::RegisterScreen<ChartDateSelectWindow>(shell, ChartDateSelect, &ChartDateSelectWindow::Refresh);
  shell::RegisterScreen<PatternsWindow>(shell, Patterns, &PatternsWindow::HighlightRoutine);
  shell::RegisterScreen<EntryDateSelectWindow>(shell, EntryDateSelect, &EntryDateSelectWindow::Refresh);
  shell::RegisterScreen<TrendDateSelectWindow>(shell, TrendDateSelect, &TrendDateSelectWindow::Refresh);
  shell::RegisterScreen<SkippingHabitWindow>(shell, SkippingHabit, &SkippingHabitWindow::TableRoutine);
  shell::RegisterScreen<random_numbers::RandomGeneratorWindow>(shell, RandomGenerator);
  shell::RegisterScreen<FrequencyChartWindow>(shell, FrequencyChart);
  shell::RegisterScreen<TrendGraphWindow>(shell, TrendGraph);
  shell::RegisterScreen<entry::EnterDataWindow>(shell, EnterData, &entry::EnterDataWindow::Validity);

  // The screens' own rows besides their refresh.
  AddDateSelectionCommands(shell.commands);
  // Qualified because only the analyses and archive namespaces are opened above.
  entry::AddEnterDataCommands(shell.commands);
}

}  // namespace program
