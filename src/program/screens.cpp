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
  analyses::RegisterFrequencyAnalyzer(shell);
  analyses::RegisterRegressionAnalyzer(shell);
  analyses::RegisterConjunctionAnalyzer(shell);
  analyses::RegisterOverdueChart(shell);
  analyses::RegisterSkippingHabitTable(shell);
  analyses::RegisterPatterns(shell);
  archive::RegisterDateSelection(shell);
  archive::RegisterFrequencyChart(shell);
  archive::RegisterTrendGraph(shell);
  entry::RegisterEnterData(shell);
  random_numbers::RegisterRandomGenerator(shell);
}

}  // namespace program
