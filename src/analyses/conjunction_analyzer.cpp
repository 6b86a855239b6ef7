#include "analyses/conjunction_analyzer.h"

#include <cassert>
#include <cmath>
#include <memory>

#include "platform/gdi/gdi.h"
#include "shell/palette.h"
#include "shell/primitives.h"
#include "shell/text.h"

namespace analyses {
namespace {

using namespace shell::palette;
using platform::PS_DOT;
using platform::PS_SOLID;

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
constexpr int kScaleTextX = 8;
constexpr int kFootTextY = 348;
constexpr int kGuideLeft = 44;

}  // namespace

bool IsConjunctionPick(int x, int y) { return x >= kPickLeft && x <= kPickRight && y >= kPickTop && y <= kPickBottom; }

int ConjunctionClickAfter(int x, int y) { return IsConjunctionPick(x, y) ? x : kNoConjunctionClick; }

int ConjunctionPickedNumber(int clickX) { return int(std::trunc(double(clickX - kPickLeft) / kColumnWidth)) + 1; }

int ConjunctionTestedNumber(int clickX, int tested) {
  return clickX <= kPickRight ? ConjunctionPickedNumber(clickX) : tested;
}

std::string_view TimesWord(int drawnCount) { return drawnCount == 1 ? "Time" : "Times"; }

NumberCounts CountConjunctions(const data::DrawHistory& history, int period, int tested) {
  assert(period >= 1 && period <= 6);
  assert(tested >= 1 && tested <= 44);
  NumberCounts count{};
  for (int k = data::PeriodFirstRow[std::size_t(period)]; k <= data::kRingSlots; ++k) {
    const data::DrawRecord& row = history.WorkingTable(k);
    bool holdsTested = false;
    for (std::uint8_t m : row) holdsTested = holdsTested || m == tested;
    if (!holdsTested) continue;
    for (std::uint8_t m : row) ++count[m];
  }
  return count;
}

std::vector<ScaleTick> ConjunctionTicks(int minCount, const ChartScale& scale) {
  std::vector<ScaleTick> ticks;
  double height = 0;
  int y = 0;
  int value = minCount;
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
  p.count = CountConjunctions(history, period, tested);
  p.drawnCount = p.count[std::size_t(tested)];
  p.count[std::size_t(tested)] = 0;
  p.range = RangeOf(p.count, tested);
  p.scale = ScaleOf(p.range, kFullHeight);
  p.ticks = ConjunctionTicks(p.range.minCount, p.scale);
  for (int n = 1; n <= 44; ++n)
    if (n != tested) p.bars[std::size_t(n)] = BarOf(n, p.count[std::size_t(n)], p.range, p.scale);
  return p;
}

ConjunctionAnalyzerWindow::ConjunctionAnalyzerWindow(shell::Shell& shell, shell::AnalyzerWindow* parent,
                                                     std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::ConjunctionAnalyzer) {
  state().TimePeriod = 1;
  state().ConjunctionClickX = kNoConjunctionClick;
  AddPeriodButtons(*this);
}

void ConjunctionAnalyzerWindow::LButtonDown(int x, int y) {
  state().ConjunctionClickX = std::int16_t(ConjunctionClickAfter(x, y));
  if (state().ConjunctionClickX != kNoConjunctionClick) InvalidateViewRegion();
}

void ConjunctionAnalyzerWindow::Paint(platform::HDC dc, const platform::Rect&) {
  platform::SetBkColor(dc, kLightGrey);
  shell::DrawPanel(dc, 1, 1, 637, 439, 3, kRed);
  shell::DrawLine(dc, 38, 357, 630, 357, PS_SOLID, 3, kDarkGreen);

  // The remembered click is applied again at every paint.
  state().TestedNumber = std::int16_t(ConjunctionTestedNumber(state().ConjunctionClickX, state().TestedNumber));
  const int tested = state().TestedNumber;
  const int period = state().TimePeriod;

  for (int n = 1; n <= 44; ++n) {
    platform::SetTextColor(dc, n == tested ? kYellow : kDarkRed);
    DrawNumberLabel(dc, n);
  }

  shell::DrawLine(dc, 40, 5, 40, 356, PS_SOLID, 3, kDarkGreen);

  platform::SetTextColor(dc, kDarkRed);
  std::string title(PeriodTitle(period));
  if (!title.empty()) shell::PutText(dc, kTitleX, kTitleY, title, int(title.size()));

  const ConjunctionPicture p = ConjunctionPictureOf(state().history, period, tested);

  platform::SetTextColor(dc, kYellow);
  shell::PutText(dc, kNumberX, kHeadingY, shell::NumberText(tested, 2), 2);
  shell::PutText(dc, kDrawnX, kHeadingY, shell::NumberText(p.drawnCount, 3), 3);

  platform::SetTextColor(dc, kPurple);
  shell::PutText(dc, kNumberWordX, kHeadingY, "Number:", 7);
  shell::PutText(dc, kDrawnWordX, kHeadingY, "Drawn:", 6);
  std::string times(TimesWord(p.drawnCount));
  shell::PutText(dc, kTimesX, kHeadingY, times, int(times.size()));

  // Still in purple: the scale labels and the foot of the scale.
  for (const ScaleTick& t : p.ticks) {
    shell::PutText(dc, kScaleTextX, 347 - t.height, shell::NumberText(t.value, 3), 3);
    shell::DrawLine(dc, 36, 355 - t.height, 40, 355 - t.height, PS_SOLID, 1, kPurple);
  }
  shell::PutText(dc, kScaleTextX, kFootTextY, shell::NumberText(p.range.minCount, 3), 3);

  // Right to left, so that bars drawn later cover the guides of the bars to their right.
  for (int n = 44; n >= 1; --n) {
    if (n == tested) continue;
    const CountBar& b = p.bars[std::size_t(n)];
    shell::DrawLine(dc, b.x, 355, b.x, b.top, PS_SOLID, 3, kDarkBlue);
    if (b.guide) shell::DrawLine(dc, kGuideLeft, b.top, b.x, b.top, PS_DOT, 1, kMagenta);
  }
}

}  // namespace analyses
