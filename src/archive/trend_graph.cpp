#include "archive/trend_graph.h"

#include <memory>

#include "data/draw_calendar.h"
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

constexpr platform::Point kLineStart{7, 220};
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

std::vector<platform::Point> TrendPoints(const data::DrawHistory& history, int start, int testedNumber) {
  std::vector<platform::Point> points;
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
    : AnalyzerWindow(shell, parent, std::move(caption), kTrendGraphKind) {
  state().ViewState = kTrendGraphKind;
  SetScreenAttributes("menu_2");
  AddButton(1015, "Number DN", 7, 395, 208, 40);
  AddButton(1016, "Number UP", 215, 395, 208, 40);
  AddButton(1017, "Exit", 423, 395, 209, 40);
}

void TrendGraphWindow::Paint(platform::HDC dc, const platform::Rect&) {
  const shell::SharedState& st = state();
  const int start = st.DrawCursor;
  const int drawCount = st.history.DrawCount();

  platform::SetBkColor(dc, palette::kLightGrey);
  shell::DrawPanel(dc, 1, 1, 637, 439, 3, palette::kRed);
  platform::SetTextColor(dc, palette::kDarkBlue);
  PutText(dc, 500, 5, "Tested Number:");
  PutText(dc, 94, 5, "From:");
  PutText(dc, 111, 20, "To:");

  platform::SetTextColor(dc, palette::kPurple);
  PutText(dc, 10, 5, SpanText(drawCount - start));
  PutText(dc, 140, 5, st.SelectedDateText);
  PutText(dc, 140, 20, data::TrendEndDateText(SpanEnd(start, drawCount)));

  platform::SetTextColor(dc, palette::kBlue);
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
  platform::MoveTo(dc, kLineStart.x, kLineStart.y);
  platform::HPEN pen = platform::CreatePen(PS_SOLID, 4, palette::kRed);
  platform::HGDIOBJ previous = platform::SelectObject(dc, pen);
  for (const platform::Point& p : TrendPoints(st.history, start, st.TestedNumber)) platform::LineTo(dc, p.x, p.y);
  platform::SelectObject(dc, previous);
  platform::DeleteObject(pen);
}

void RegisterTrendGraph(shell::Shell& shell) {
  shell.screens[kTrendGraphKind] = [](shell::Shell& sh, shell::AnalyzerWindow* parent, std::string caption) {
    return std::unique_ptr<shell::AnalyzerWindow>(new TrendGraphWindow(sh, parent, std::move(caption)));
  };
}

}  // namespace archive
