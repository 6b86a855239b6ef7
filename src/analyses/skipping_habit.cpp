#include "analyses/skipping_habit.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "platform/gdi/gdi.h"
#include "shell/buttons.h"
#include "shell/ids.h"
#include "shell/palette.h"
#include "shell/primitives.h"
#include "shell/text.h"

namespace analyses {
namespace {

using namespace shell::palette;
using platform::PS_SOLID;
using shell::DrawFrame;
using shell::DrawLine;
using shell::DrawPanel;
using shell::PutText;

constexpr shell::ButtonDef kButtons[] = {
    {shell::kCmdNumberDown, "Number DN", 7, 395, 208, 40},
    {shell::kCmdNumberUp, "Number UP", 215, 395, 208, 40},
    {shell::kCmdExit, "Exit", 423, 395, 209, 40},
};

// Grid: cell (r, c) of skip length 10r + c; columns 40 pixels apart, rows 30.
constexpr int kColumnStep = 40;
constexpr int kRowStep = 30;
constexpr int kColumnHeadingX = 156, kColumnHeadingY = 40;
constexpr int kRowHeadingX = 111, kRowHeadingY = 70;
constexpr int kGridLeft = 102, kGridRight = 536, kGridLineY = 63;
constexpr int kGridTop = 36, kGridBottom = 360, kGridLineX = 139;
constexpr int kCellX = 147, kCellY = 70;         // value text
constexpr int kBlankLeft = 147, kBlankTop = 73;  // blanking box
constexpr int kBlankRight = 172, kBlankBottom = 83;

struct Segment {
  int x1, y1, x2, y2;
};
// The borders of the heading row, the heading column and the table.
constexpr Segment kBorders[] = {
    {98, 32, 539, 32}, {98, 62, 539, 62},   {98, 363, 539, 363},
    {98, 35, 98, 363}, {138, 35, 138, 363}, {539, 35, 539, 363},
};

constexpr int kLabelX = 240, kCountX = 200, kTopY = 7;
constexpr int kTestedLabelX = 500, kTestedNumberX = 610;

}  // namespace

int SkipWindowLength(int timePeriod, int drawCount) {
  assert(timePeriod >= 1 && timePeriod <= 6);
  if (timePeriod == 6) return drawCount - 1;
  return data::PeriodLength[std::size_t(timePeriod)];
}

namespace {

// Walks the skips of testedNumber over drawCount draws, numbersOf(i) giving the six numbers of draw i:
// visit(s, end) for each skip of s draws ended by draw `end`, and last for the skip still running at the
// newest draw, with end = drawCount.
template <class NumbersOf, class Visit>
void VisitSkips(int drawCount, const NumbersOf& numbersOf, int testedNumber, const Visit& visit) {
  const int n = drawCount - 1;  // the newest draw
  int next = 0;                 // first draw of the current skip
  for (int i = 0; i <= n; ++i) {
    for (std::uint8_t number : numbersOf(i)) {
      if (number != testedNumber) continue;
      visit(i - next, i);
      next = i + 1;
    }
  }
  if (next <= n) visit(n + 1 - next, drawCount);
}

template <class NumbersOf>
SkipTable CountSkipsOf(int drawCount, const NumbersOf& numbersOf, int testedNumber, int timePeriod) {
  SkipTable counts{};
  const int n = drawCount - 1;
  const int a = SkipWindowLength(timePeriod, drawCount);
  // A skip counts when the draw that ends it lies within the last a draws; the skip still running at the
  // newest draw counts whatever the period.
  VisitSkips(drawCount, numbersOf, testedNumber, [&](int s, int end) {
    if (end == drawCount || end > n - a) ++counts[std::size_t(std::min(s, kSkipCells - 1))];
  });
  return counts;
}

}  // namespace

SkipTable CountSkips(std::span<const data::DrawRecord> draws, int testedNumber, int timePeriod) {
  return CountSkipsOf(
      int(draws.size()), [&](int i) -> const data::DrawRecord& { return draws[std::size_t(i)]; }, testedNumber,
      timePeriod);
}

SkipTable CountSkips(const data::DrawHistory& history, int testedNumber, int timePeriod) {
  return CountSkipsOf(
      history.DrawCount(), [&](int i) { return history.ArchiveNumbers(i); }, testedNumber, timePeriod);
}

SkipRun SkipsSinceFirstDraw(const data::DrawHistory& history, int testedNumber) {
  SkipRun run;
  const int drawCount = history.DrawCount();
  VisitSkips(
      drawCount, [&](int i) { return history.ArchiveNumbers(i); }, testedNumber,
      [&](int s, int end) {
        if (end == drawCount) run.open = s;
        if (end > 0) run.lengths.push_back(s);
      });
  return run;
}

const std::string& SkipPeriodLabel(int timePeriod) {
  static const std::array<std::string, 7> kLabels{
      "",
      "  Past 2 Years - 208 Draws            ",
      "     Past Year - 104 Draws              ",
      "  Past 6 Months - 52 Draws            ",
      "  Past 3 Months - 26 Draws            ",
      "  Past 6 Weeks - 12 Draws             ",
      "  Draws since November 18, 1983",
  };
  assert(timePeriod >= 1 && timePeriod <= 6);
  return kLabels[std::size_t(timePeriod)];
}

SkippingHabitWindow::SkippingHabitWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::SkippingHabit) {
  state().TimePeriod = 1;
  shell::AddButtons(*this, kButtons);
}

void SkippingHabitWindow::Paint(platform::HDC dc, const platform::Rect&) {
  platform::SetBkColor(dc, kLightGrey);
  DrawFrame(dc, 1, 1, 636, 438, 3, kRed);
  platform::SetTextColor(dc, kBlack);
  for (int k = 0; k <= 9; ++k) {
    PutText(dc, kColumnStep * k + kColumnHeadingX, kColumnHeadingY, shell::NumberText(k, 1), 1);
    if (k == 0) continue;
    PutText(dc, kRowHeadingX, kRowStep * k + kRowHeadingY, shell::NumberText(10 * k, 2), 2);
    DrawLine(dc, kGridLeft, kRowStep * k + kGridLineY, kGridRight, kRowStep * k + kGridLineY, PS_SOLID, 2, kBlue);
    DrawLine(dc, kColumnStep * k + kGridLineX, kGridTop, kColumnStep * k + kGridLineX, kGridBottom, PS_SOLID, 2, kBlue);
  }
  for (const Segment& s : kBorders) DrawLine(dc, s.x1, s.y1, s.x2, s.y2, PS_SOLID, 5, kRed);
  platform::SetTextColor(dc, kDarkBlue);
  PutText(dc, kTestedLabelX, kTopY, "Tested Number:", 14);
  TableRoutine();
}

const SkipTable& SkippingHabitWindow::CountsShown() {
  const shell::SharedState& s = state();
  if (s.TestedNumber != countedNumber_ || s.TimePeriod != countedPeriod_ ||
      s.history.DrawCount() != countedDrawCount_) {
    counts_ = CountSkips(s.history, s.TestedNumber, s.TimePeriod);
    countedNumber_ = s.TestedNumber;
    countedPeriod_ = s.TimePeriod;
    countedDrawCount_ = s.history.DrawCount();
  }
  return counts_;
}

void SkippingHabitWindow::TableRoutine() {
  platform::HDC dc = GetDC();
  platform::SetBkColor(dc, kLightGrey);
  const shell::SharedState& s = state();
  const SkipTable& counts = CountsShown();

  platform::SetTextColor(dc, kYellow);
  PutText(dc, kTestedNumberX, kTopY, shell::NumberText(s.TestedNumber, 2) + "  ", 4);

  platform::SetTextColor(dc, kPurple);
  for (int r = 0; r <= 9; ++r) {
    for (int c = 0; c <= 9; ++c) {
      const int dx = kColumnStep * c, dy = kRowStep * r;
      DrawPanel(dc, dx + kBlankLeft, dy + kBlankTop, dx + kBlankRight, dy + kBlankBottom, 1, kLightGrey);
      const int v = counts[std::size_t(10 * r + c)];
      if (v > 0) PutText(dc, dx + kCellX, dy + kCellY, shell::NumberText(v, 3), 3);
    }
  }

  platform::SetTextColor(dc, kBlue);
  PutText(dc, kCountX, kTopY, std::string(10, ' '), 10);
  const std::string& label = SkipPeriodLabel(s.TimePeriod);
  PutText(dc, kLabelX, kTopY, label, int(label.size()));
  if (s.TimePeriod == 6) {
    platform::SetTextColor(dc, kYellow);
    const std::string count = shell::NumberText(s.history.DrawCount(), 0);
    PutText(dc, kCountX, kTopY, count, int(count.size()));
  }
  ReleaseDC(dc);
}

}  // namespace analyses
