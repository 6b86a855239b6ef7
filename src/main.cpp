// Program entry: wires the thirteen screens into the shell and runs it.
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
#include "shell/program.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) { return shell::RunProgram(argc, argv, RegisterScreens, HALVERN_VERSION); }
