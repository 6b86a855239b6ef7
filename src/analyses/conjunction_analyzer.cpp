/*
 * Counts how often each other number was drawn together with a tested number and shows it as a bar
 * chart on which a click picks the number to test. LButtonDown keeps the x of the click in the
 * shared state and asks for a repaint. Paint turns that x into TestedNumber, has
 * ConjunctionPictureOf work out counts, range, scale, ticks and bars in that order, and then draws
 * them. The functions outside the window class work on their arguments alone.
 */
#include "analyses/conjunction_analyzer.h"

#include <cmath>
#include <memory>

#include "platform/gdi/gdi.h"
#include "shell/chart_kit.h"
#include "shell/palette.h"
#include "shell/primitives.h"
#include "shell/text.h"

namespace analyses {
namespace {

using namespace shell::palette;
using shell::ScaleTick;

// The area is 621 - 50 + 1 = 572 pixels wide, exactly 44 columns of 13, so a click inside it
// cannot pick a number above 44.
constexpr int kPickLeft = 50, kPickRight = 621, kPickTop = 31, kPickBottom = 392;
constexpr int kColumnWidth = 13;

// The conjunction scale: the tallest bar is at most 317 pixels; the loop steps while the next height
// stays below 360, and labels stand only below 340.
constexpr int kFullHeight = 317;
constexpr int kTickLoopLimit = 360;
constexpr int kTickDrawLimit = 340;

constexpr int kTitleX = 230, kTitleY = 5;
constexpr int kHeadingY = 5;
constexpr int kNumberWordX = 420, kNumberX = 480, kDrawnWordX = 510, kDrawnX = 558, kTimesX = 590;
// Only labelled ticks, one length.
constexpr shell::ScaleLayout kScaleLayout{
    .textX = 8, .digits = 3, .footY = 348, .longLeft = 36, .shortLeft = 36, .tickRight = 40};
constexpr int kGuideLeft = 44;

}  // namespace

bool IsConjunctionPick(int x, int y) { return x >= kPickLeft && x <= kPickRight && y >= kPickTop && y <= kPickBottom; }

int ConjunctionClickAfter(int x, int y) { return IsConjunctionPick(x, y) ? x : kNoConjunctionClick; }

int ConjunctionPickedNumber(int clickX) { return int(std::trunc(double(clickX - kPickLeft) / kColumnWidth)) + 1; }

// The value for no click, 1000, lies to the right of the area, so one comparison tells the cases
// apart: 63 gives number 2, while 1000 keeps the number already tested.
int ConjunctionTestedNumber(int clickX, int tested) {
  return clickX <= kPickRight ? ConjunctionPickedNumber(clickX) : tested;
}

std::string_view TimesWord(int drawnCount) { return drawnCount == 1 ? "Time" : "Times"; }

std::vector<ScaleTick> ConjunctionTicks(int minCount, const analysis::PeriodScale& scale) {
  std::vector<ScaleTick> ticks;
  double height = 0;
  int y = 0;
  int value = minCount;
  // The scale must be above 0 for the loop to end. With a scale of 50 the loop still steps from
  // 300, since 350 is below 360, but the tick at 350 is not kept, and 400 ends it.
  while (y + scale.scale < kTickLoopLimit) {
    height += scale.scale;
    y = int(std::trunc(height));
    ++value;
    if (value % scale.labelStep == 0 && y < kTickDrawLimit) ticks.push_back({y, value, true});
  }
  return ticks;
}

ConjunctionPicture ConjunctionPictureOf(const data::DrawHistory& history, int period, int tested) {
  ConjunctionPicture p;
  p.count = analysis::CountConjunctions(history, period, tested);
  // Read before the entry is cleared: it holds the draws with the tested number itself, a count
  // that no shared count can exceed, so it must not stand among the others.
  p.drawnCount = p.count[std::size_t(tested)];
  p.count[std::size_t(tested)] = 0;
  p.range = analysis::RangeOf(p.count, tested);
  p.scale = analysis::ScaleOf(p.range, kFullHeight);
  p.ticks = ConjunctionTicks(p.range.minCount, p.scale);
  for (int n = 1; n <= analysis::kPoolSize; ++n)
    if (n != tested) p.bars[std::size_t(n)] = BarOf(n, p.count[std::size_t(n)], p.range, p.scale);
  return p;
}

ConjunctionAnalyzerWindow::ConjunctionAnalyzerWindow(shell::Shell& shell, shell::AnalyzerWindow* parent,
                                                     std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::ConjunctionAnalyzer) {
  GetState().TimePeriod = 1;
  GetState().ConjunctionClickX = kNoConjunctionClick;
  AddPeriodButtons(*this);
}

void ConjunctionAnalyzerWindow::LButtonDown(int x, int y) {
  // A click outside the area drops the remembered x without a repaint; a number that a paint has
  // already put into TestedNumber stays there.
  GetState().ConjunctionClickX = std::int16_t(ConjunctionClickAfter(x, y));
  if (GetState().ConjunctionClickX != kNoConjunctionClick) InvalidateViewRegion();
}

void ConjunctionAnalyzerWindow::Paint(platform::HDC dc, const platform::Rect&) {
  platform::SetBkColor(dc, kLightGrey);
  shell::DrawChartFrame(dc);

  // The remembered click is applied again at every paint.
  GetState().TestedNumber =
      std::int16_t(ConjunctionTestedNumber(GetState().ConjunctionClickX, GetState().TestedNumber));
  const int tested = GetState().TestedNumber;
  const int period = GetState().TimePeriod;

  for (int n = 1; n <= 44; ++n) {
    platform::SetTextColor(dc, n == tested ? kYellow : kDarkRed);
    shell::DrawNumberLabel(dc, n);
  }

  shell::DrawChartAxis(dc);

  platform::SetTextColor(dc, kDarkRed);
  std::string title(PeriodTitle(period));
  if (!title.empty()) shell::PutText(dc, kTitleX, kTitleY, title, int(title.size()));

  // Built after the click has been applied, so the bars, the headings and the yellow label all
  // belong to the same number.
  const ConjunctionPicture p = ConjunctionPictureOf(GetState().history, period, tested);

  platform::SetTextColor(dc, kYellow);
  shell::PutText(dc, kNumberX, kHeadingY, shell::NumberText(tested, 2), 2);
  shell::PutText(dc, kDrawnX, kHeadingY, shell::NumberText(p.drawnCount, 3), 3);

  platform::SetTextColor(dc, kPurple);
  shell::PutText(dc, kNumberWordX, kHeadingY, "Number:", 7);
  shell::PutText(dc, kDrawnWordX, kHeadingY, "Drawn:", 6);
  std::string times(TimesWord(p.drawnCount));
  shell::PutText(dc, kTimesX, kHeadingY, times, int(times.size()));

  // Still in purple: the scale labels and the foot of the scale.
  shell::DrawScale(dc, p.ticks, p.range.minCount, kScaleLayout);
  shell::DrawBars(dc, shell::kNumberRow, p.bars, {.color = kDarkBlue, .guideLeft = kGuideLeft}, tested);
}

}  // namespace analyses
