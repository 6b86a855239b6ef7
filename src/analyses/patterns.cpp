/*
 * Shows the drawn numbers of the past two years as a grid of small marks and highlights the row of
 * one number. A click stores its y in the shared state and sends a refresh, which runs
 * HighlightRoutine without a full Paint; Paint calls the same routine last, after the frame, time
 * axis and captions. The routine turns a pending y into TestedNumber and then redraws every mark.
 */
#include "analyses/patterns.h"

#include <cassert>
#include <cmath>

#include "analysis/pattern_marks.h"
#include "data/draw_history.h"
#include "platform/gdi/gdi.h"
#include "shell/chart_kit.h"
#include "shell/ids.h"
#include "shell/palette.h"
#include "shell/primitives.h"
#include "shell/text.h"

namespace analyses {
namespace {

using namespace shell::palette;
using shell::PutText;

constexpr int kNoClick = -1;
constexpr int kBandHeight = 7;

// Time axis: one tick a draw under the marks, hanging 6 pixels from y = 357, drawn from the oldest draw on.
constexpr int kTickLength = 6;
// Start and pitch follow PatternsColumnX, so each tick hangs under its draw's marks: the first at
// x = 8, the last, for row 208, at 629.
constexpr shell::BarRow kTimeRow =
    shell::RowAt(1, data::kRingSlots, PatternsColumnX(1), 3, 357, shell::BarGrowth::Down);
constexpr shell::BarStyle kTickStyle{.color = kDarkRed, .width = 1, .order = shell::BarOrder::LeftToRight};

struct Caption {
  int x, y;
  const char* text;
};
constexpr Caption kBackCaption{7, 370, "<-Two Years Back"};
constexpr Caption kPresentCaption{569, 370, "Present->"};
constexpr Caption kAxisCaption{270, 370, "Two Year Draws"};
constexpr Caption kIndicatedCaption{480, 5, "Indicated Number:"};
constexpr int kIndicatedX = 604, kIndicatedY = 5;

void PutCaption(platform::HDC dc, const Caption& c) {
  std::string text = c.text;
  PutText(dc, c.x, c.y, text, int(text.size()));
}

}  // namespace

bool IsPatternsPick(int y) { return y >= kPatternsFirstY && y <= kPatternsLastY; }

// Rows are 7 pixels high: y = 38..44 gives 1, 45 gives 2, and 345 gives trunc(43.86) + 1 = 44.
int PatternsPickedNumber(int y) { return int(std::trunc(double(y - kPatternsFirstY) / kBandHeight)) + 1; }

PatternsWindow::PatternsWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::Patterns) {
  GetState().PatternsClickY = kNoClick;
  GetState().TimePeriod = 1;
  AddButton(shell::kCmdExit, "Exit", 7, 395, 625, 40);
}

void PatternsWindow::Paint(platform::HDC dc, const platform::Rect&) {
  platform::SetBkColor(dc, kLightGrey);
  shell::DrawFrame(dc, 1, 1, 636, 438, 3, kViolet);
  shell::DrawEvenBars(dc, kTimeRow, kTickLength, kTickStyle);
  platform::SetTextColor(dc, kDarkBlue);
  PutCaption(dc, kBackCaption);
  PutCaption(dc, kPresentCaption);
  platform::SetTextColor(dc, kBlue);
  PutCaption(dc, kAxisCaption);
  platform::SetTextColor(dc, kDarkRed);
  PutCaption(dc, kIndicatedCaption);
  HighlightRoutine();
}

void PatternsWindow::LButtonDown(int, int y) {
  if (!IsPatternsPick(y)) return;
  // Stored before the refresh is sent, because HighlightRoutine reads the click from the state.
  GetState().PatternsClickY = std::int16_t(y);
  SendRefresh(shell::kRefreshPatterns);
}

void PatternsWindow::HighlightRoutine() {
  platform::HDC dc = GetDC();
  platform::SetBkColor(dc, kLightGrey);
  shell::SharedState& s = GetState();
  // kNoClick is below the band and fails this test. The click is used up here, so later paints
  // keep TestedNumber even if it has been changed elsewhere.
  if (s.PatternsClickY >= kPatternsFirstY) {
    s.TestedNumber = std::int16_t(PatternsPickedNumber(s.PatternsClickY));
    s.PatternsClickY = kNoClick;
  }

  platform::SetTextColor(dc, kYellow);
  PutText(dc, kIndicatedX, kIndicatedY, shell::NumberText(s.TestedNumber, 2) + " ", 3);

  {
    // 1,248 marks in two colours: one pen for each and one brush for all.
    shell::PanelRun marks(dc, 1);
    // Every mark is drawn again, not just the new row, so the row that was yellow before turns
    // purple without its number being remembered.
    for (const analysis::PatternMark& mark : analysis::PatternMarks(s.history)) {
      const platform::Color outline = mark.number == s.TestedNumber ? kYellow : kPurple;
      const int x = PatternsColumnX(mark.row), top = PatternsMarkTop(mark.number);
      marks.Draw(x, top, x + 1, top + 6, outline);
    }
  }
  // The inner block has ended by now, so the PanelRun is destroyed while its DC is still held.
  ReleaseDC(dc);
}

}  // namespace analyses
