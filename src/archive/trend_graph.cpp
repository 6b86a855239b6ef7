#include "archive/trend_graph.h"

#include <memory>

#include "data/draw_calendar.h"
#include "shell/palette.h"
#include "shell/primitives.h"
#include "shell/text.h"

namespace archive {

using namespace platform;
using shell::DrawLine;
using shell::NumberText;
using shell::PutText;
namespace palette = shell::palette;

namespace {

constexpr Point kLineStart{7, 220};
constexpr double kRise = -6.33;  // a draw with the tested number lifts the line
constexpr double kFall = 1.0;

bool Contains(const data::DrawHistory& history, int draw, int number) {
  for (int j = 1; j <= 6; ++j)
    if (history.DrawArchive(draw, j) == number) return true;
  return false;
}

}  // namespace

std::string SpanText(int drawsToNewest) {
  if (drawsToNewest > kLongestSpan) return "600  Draws";
  if (drawsToNewest == 1) return "1 Draw";
  return std::to_string(drawsToNewest) + "  Draws";
}

int SpanEnd(int start, int drawCount) {
  return drawCount - start > kLongestSpan ? start + kLongestSpan - 1 : drawCount - 1;
}

std::vector<Point> TrendPoints(const data::DrawHistory& history, int start, int testedNumber) {
  std::vector<Point> points;
  double height = kLineStart.y;
  int x = kLineStart.x;
  for (int i = start; i < start + kLongestSpan && i < history.DrawCount(); ++i) {
    ++x;
    height += Contains(history, i, testedNumber) ? kRise : kFall;
    points.push_back({x, int(height)});
  }
  return points;
}

TrendGraphWindow::TrendGraphWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::TrendGraph) {
  AddButton(1015, "Number DN", 7, 395, 208, 40);
  AddButton(1016, "Number UP", 215, 395, 208, 40);
  AddButton(1017, "Exit", 423, 395, 209, 40);
}

void TrendGraphWindow::Paint(HDC dc, const Rect&) {
  const shell::SharedState& st = state();
  const int start = st.DrawCursor;
  const int drawCount = st.history.DrawCount();

  SetBkColor(dc, palette::kLightGrey);
  shell::DrawPanel(dc, 1, 1, 637, 439, 3, palette::kRed);
  SetTextColor(dc, palette::kDarkBlue);
  PutText(dc, 500, 5, "Tested Number:");
  PutText(dc, 94, 5, "From:");
  PutText(dc, 111, 20, "To:");

  SetTextColor(dc, palette::kPurple);
  PutText(dc, 10, 5, SpanText(drawCount - start));
  PutText(dc, 140, 5, st.SelectedDateText);
  PutText(dc, 140, 20, data::TrendEndDateText(SpanEnd(start, drawCount)));

  SetTextColor(dc, palette::kBlue);
  PutText(dc, 610, 5, NumberText(st.TestedNumber, 2), 2);
  DrawLine(dc, 10, 220, 610, 220, PS_SOLID, 1, palette::kBlue);
  PutText(dc, 624, 212, "0");
  for (int k = 1; k <= 9; ++k) {
    DrawLine(dc, 8, 220 + 18 * k, 610, 220 + 18 * k, PS_DOT, 1, palette::kYellow);
    DrawLine(dc, 8, 220 - 18 * k, 610, 220 - 18 * k, PS_DOT, 1, palette::kYellow);
    PutText(dc, 613, 212 - 18 * k, "+" + NumberText(k, 2), 3);
    PutText(dc, 616, 212 + 18 * k, "-" + NumberText(k, 2), 3);
  }

  // The line is not limited in height: a number seldom drawn runs off below the window.
  MoveTo(dc, kLineStart.x, kLineStart.y);
  HPEN pen = CreatePen(PS_SOLID, 4, palette::kRed);
  HGDIOBJ previous = SelectObject(dc, pen);
  for (const Point& p : TrendPoints(st.history, start, st.TestedNumber)) LineTo(dc, p.x, p.y);
  SelectObject(dc, previous);
  DeleteObject(pen);
}

}  // namespace archive
