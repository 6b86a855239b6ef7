/*
 * Paints the skip table screen and keeps its counts between repaints. Paint draws the parts that
 * stay put (frame, headings, grid lines, borders) and then calls TableRoutine, which fills in what
 * depends on the tested number and the period. TableRoutine can also run without Paint, so it
 * fetches its own DC and wipes old values before writing new ones. Both read the shared state, and
 * CountsShown stands between that state and the archive count.
 */
#include "analyses/skipping_habit.h"

#include <cassert>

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
// Cell (2, 3) holds skip length 23: its text starts at x = 40·3 + 147 = 267 and y = 30·2 + 70 =
// 130. Text, blanking box and grid lines share these steps, so change them together.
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

// Entry 0 is a filler that lets the period index the array directly. The array is static, so the
// returned reference stays valid after the call.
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
  // This writes to the shared state, so opening the table replaces whatever period was selected
  // before.
  GetState().TimePeriod = 1;
  shell::AddButtons(*this, kButtons);
}

void SkippingHabitWindow::Paint(platform::HDC dc, const platform::Rect&) {
  platform::SetBkColor(dc, kLightGrey);
  DrawFrame(dc, 1, 1, 636, 438, 3, kRed);
  platform::SetTextColor(dc, kBlack);
  for (int k = 0; k <= 9; ++k) {
    PutText(dc, kColumnStep * k + kColumnHeadingX, kColumnHeadingY, shell::NumberText(k, 1), 1);
    // Column 0 needs its heading but no grid line, as the red borders close that side; row 0 gets
    // no heading at all.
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

// The cached counts start with keys of -1, so the first call counts. After that a change of
// number, period or draw count triggers a recount. The reference returned is to the member, which
// the next recount overwrites.
const analysis::SkipTable& SkippingHabitWindow::CountsShown() {
  const shell::SharedState& s = GetState();
  if (s.TestedNumber != countedNumber_ || s.TimePeriod != countedPeriod_ ||
      s.history.DrawCount() != countedDrawCount_) {
    counts_ = analysis::CountSkips(s.history, s.TestedNumber, s.TimePeriod);
    countedNumber_ = s.TestedNumber;
    countedPeriod_ = s.TimePeriod;
    countedDrawCount_ = s.history.DrawCount();
  }
  return counts_;
}

void SkippingHabitWindow::TableRoutine() {
  // Colours set on Paint's DC are not relied on here, so the background is set again for this one.
  platform::HDC dc = GetDC();
  platform::SetBkColor(dc, kLightGrey);
  const shell::SharedState& s = GetState();
  const analysis::SkipTable& counts = CountsShown();

  platform::SetTextColor(dc, kYellow);
  PutText(dc, kTestedNumberX, kTopY, shell::NumberText(s.TestedNumber, 2) + "  ", 4);

  platform::SetTextColor(dc, kPurple);
  for (int r = 0; r <= 9; ++r) {
    for (int c = 0; c <= 9; ++c) {
      const int dx = kColumnStep * c, dy = kRowStep * r;
      // The box is cleared even when the new value is 0, since a zero is left blank and the old
      // figure would otherwise remain.
      DrawPanel(dc, dx + kBlankLeft, dy + kBlankTop, dx + kBlankRight, dy + kBlankBottom, 1, kLightGrey);
      const int v = counts[std::size_t(10 * r + c)];
      if (v > 0) PutText(dc, dx + kCellX, dy + kCellY, shell::NumberText(v, 3), 3);
    }
  }

  platform::SetTextColor(dc, kBlue);
  // Blanks remove the draw count left from period 6. They go first because ten characters from x =
  // 200 can reach the label at x = 240.
  PutText(dc, kCountX, kTopY, std::string(10, ' '), 10);
  const std::string& label = SkipPeriodLabel(s.TimePeriod);
  PutText(dc, kLabelX, kTopY, label, int(label.size()));
  // The labels of periods 1 to 5 already contain their number of draws; that of period 6 does not,
  // so the current archive size is written in front of it.
  if (s.TimePeriod == 6) {
    platform::SetTextColor(dc, kYellow);
    const std::string count = shell::NumberText(s.history.DrawCount(), 0);
    PutText(dc, kCountX, kTopY, count, int(count.size()));
  }
  ReleaseDC(dc);
}

}  // namespace analyses
