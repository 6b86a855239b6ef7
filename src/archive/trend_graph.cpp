#include "archive/trend_graph.h"

#include <memory>

#include "data/draw_calendar.h"
#include "shell/buttons.h"
#include "shell/ids.h"
#include "shell/palette.h"
#include "shell/primitives.h"
#include "shell/text.h"

namespace archive {

using platform::PS_DOT;
using platform::PS_SOLID;
using shell::DrawLine;
using shell::NumberText;
using shell::PutText;
namespace palette = shell::palette;

namespace {

constexpr shell::ButtonDef kButtons[] = {
    {shell::kCmdNumberDown, "Number DN", 7, 395, 208, 40},
    {shell::kCmdNumberUp, "Number UP", 215, 395, 208, 40},
    {shell::kCmdExitSecondLevel, "Exit", 423, 395, 209, 40},
};

constexpr platform::Point kLineStart{7, 220};
constexpr double kRise = -6.33;  // a draw with the tested number lifts the line
constexpr double kFall = 1.0;
constexpr int kLineWidth = 4;

// The heading: the span and its dates on the left, the tested number on the right.
constexpr int kTopY = 5, kSecondY = 20;
constexpr int kSpanX = 10, kFromWordX = 94, kToWordX = 111, kDateX = 140;
constexpr int kTestedLabelX = 500, kTestedNumberX = 610;

// The grid: the zero line at y = 220 and nine dotted lines 18 pixels apart above and below it, each
// with its level written at the right, 8 pixels above the line.
constexpr int kZeroY = 220;
constexpr int kZeroLeft = 10, kGridLeft = 8, kGridRight = 610;
constexpr int kLevelStep = 18, kLevels = 9;
constexpr int kLevelTextRise = 8;
constexpr int kZeroTextX = 624, kAboveTextX = 613, kBelowTextX = 616;

}  // namespace

std::string SpanText(int drawsToNewest) {
  if (drawsToNewest > analysis::kLongestSpan) return "600  Draws";
  if (drawsToNewest == 1) return "1 Draw";
  return std::to_string(drawsToNewest) + "  Draws";
}

std::vector<platform::Point> TrendPoints(const data::DrawHistory& history, int start, int testedNumber) {
  std::vector<platform::Point> points;
  double height = kLineStart.y;
  int x = kLineStart.x;
  for (bool hit : analysis::TrendHits(history, start, testedNumber)) {
    ++x;
    height += hit ? kRise : kFall;
    points.push_back({x, int(height)});
  }
  return points;
}

TrendGraphWindow::TrendGraphWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::TrendGraph) {
  shell::AddButtons(*this, kButtons);
}

void TrendGraphWindow::Paint(platform::HDC dc, const platform::Rect&) {
  const shell::SharedState& st = GetState();
  const int start = st.DrawCursor;
  const int drawCount = st.history.DrawCount();

  platform::SetBkColor(dc, palette::kLightGrey);
  shell::DrawPanel(dc, 1, 1, 637, 439, 3, palette::kRed);
  platform::SetTextColor(dc, palette::kDarkBlue);
  PutText(dc, kTestedLabelX, kTopY, "Tested Number:");
  PutText(dc, kFromWordX, kTopY, "From:");
  PutText(dc, kToWordX, kSecondY, "To:");

  platform::SetTextColor(dc, palette::kPurple);
  PutText(dc, kSpanX, kTopY, SpanText(drawCount - start));
  PutText(dc, kDateX, kTopY, st.SelectedDateText);
  PutText(dc, kDateX, kSecondY, data::TrendEndDateText(analysis::SpanEnd(start, drawCount)));

  platform::SetTextColor(dc, palette::kBlue);
  PutText(dc, kTestedNumberX, kTopY, NumberText(st.TestedNumber, 2), 2);
  DrawLine(dc, kZeroLeft, kZeroY, kGridRight, kZeroY, PS_SOLID, 1, palette::kBlue);
  PutText(dc, kZeroTextX, kZeroY - kLevelTextRise, "0");
  for (int k = 1; k <= kLevels; ++k) {
    const int below = kZeroY + kLevelStep * k, above = kZeroY - kLevelStep * k;
    DrawLine(dc, kGridLeft, below, kGridRight, below, PS_DOT, 1, palette::kYellow);
    DrawLine(dc, kGridLeft, above, kGridRight, above, PS_DOT, 1, palette::kYellow);
    PutText(dc, kAboveTextX, above - kLevelTextRise, "+" + NumberText(k, 2), 3);
    PutText(dc, kBelowTextX, below - kLevelTextRise, "-" + NumberText(k, 2), 3);
  }

  // The line is not limited in height: a number seldom drawn runs off below the window.
  platform::MoveTo(dc, kLineStart.x, kLineStart.y);
  platform::HPEN pen = platform::CreatePen(PS_SOLID, kLineWidth, palette::kRed);
  platform::HGDIOBJ previous = platform::SelectObject(dc, pen);
  // The line's hundreds of one-step lines in one call: the pen and the clip are looked at once.
  const std::vector<platform::Point> points = TrendPoints(st.history, start, st.TestedNumber);
  platform::PolylineTo(dc, points.data(), int(points.size()));
  platform::SelectObject(dc, previous);
  platform::DeleteObject(pen);
}

}  // namespace archive
