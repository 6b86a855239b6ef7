#pragma once
// Conjunction Analyzer (ViewState 3): for TestedNumber, how many times each other number was drawn with
// it in one of five recent periods. A left click over a number's label or bar picks it; the click is
// remembered (ConjunctionClickX) and applied again by every paint while the screen stays open.
#include <string>
#include <string_view>
#include <vector>

#include "analyses/frequency_analyzer.h"
#include "data/draw_history.h"
#include "shell/analyzer_window.h"

namespace analyses {

// ConjunctionClickX when no click is pending.
inline constexpr int kNoConjunctionClick = 1000;

// The picking area: client x 50..621 (number n owns 13n + 37..13n + 49) and y 31..392.
bool IsConjunctionPick(int x, int y);
// ConjunctionClickX after a click at (x, y): x inside the picking area, else kNoConjunctionClick.
int ConjunctionClickAfter(int x, int y);
// The number a remembered click at x (50..621) picks: trunc((x - 50) / 13) + 1.
int ConjunctionPickedNumber(int clickX);
// TestedNumber as a paint leaves it: the picked number while a click is pending, else tested unchanged.
int ConjunctionTestedNumber(int clickX, int tested);

// "Time" for exactly one draw, "Times" otherwise.
std::string_view TimesWord(int drawnCount);

// Everything the Conjunction Analyzer draws for a period and a tested number.
struct ConjunctionPicture {
  analysis::NumberCounts count{};  // draws shared with the tested number; its own entry is 0
  int drawnCount = 0;              // draws of the period that hold the tested number
  analysis::CountRange range;      // over the 43 other numbers
  analysis::PeriodScale scale;
  std::vector<shell::ScaleTick> ticks;  // the labelled ticks, lowest first
  shell::ChartBars bars{};              // the tested number has none (left a stub, not drawn)
};
// The labelled ticks of the conjunction scale: heights k × scale while height + scale stays below 360, for
// the values minCount + k that are multiples of labelStep, drawn while below 340.
std::vector<shell::ScaleTick> ConjunctionTicks(int minCount, const analysis::PeriodScale& scale);
ConjunctionPicture ConjunctionPictureOf(const data::DrawHistory& history, int period, int tested);

class ConjunctionAnalyzerWindow : public shell::AnalyzerWindow {
 public:
  ConjunctionAnalyzerWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);
  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;
  void LButtonDown(int x, int y) override;
};

}  // namespace analyses
