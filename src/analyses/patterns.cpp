#include "analyses/patterns.h"

#include <cassert>
#include <cmath>

#include "data/draw_history.h"
#include "platform/gdi/gdi.h"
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

// Time axis: one tick a draw under the marks.
constexpr int kTickTop = 357, kTickBottom = 363;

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

int PatternsPickedNumber(int y) { return int(std::trunc(double(y - kPatternsFirstY) / kBandHeight)) + 1; }

PatternsWindow::PatternsWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::Patterns) {
  state().PatternsClickY = kNoClick;
  state().TimePeriod = 1;
  AddButton(shell::kCmdExit, "Exit", 7, 395, 625, 40);
}

void PatternsWindow::Paint(platform::HDC dc, const platform::Rect&) {
  platform::SetBkColor(dc, kLightGrey);
  shell::DrawFrame(dc, 1, 1, 636, 438, 3, kViolet);
  {
    // A tick for each of the 208 draws, with one pen.
    shell::LineRun ticks(dc, platform::PS_SOLID, 1, kDarkRed);
    for (int r = 1; r <= data::kRingSlots; ++r)
      ticks.Draw(PatternsColumnX(r), kTickTop, PatternsColumnX(r), kTickBottom);
  }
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
  state().PatternsClickY = std::int16_t(y);
  SendRefresh(shell::kRefreshPatterns);
}

void PatternsWindow::HighlightRoutine() {
  platform::HDC dc = GetDC();
  platform::SetBkColor(dc, kLightGrey);
  shell::SharedState& s = state();
  if (s.PatternsClickY >= kPatternsFirstY) {
    s.TestedNumber = std::int16_t(PatternsPickedNumber(s.PatternsClickY));
    s.PatternsClickY = kNoClick;
  }

  platform::SetTextColor(dc, kYellow);
  PutText(dc, kIndicatedX, kIndicatedY, shell::NumberText(s.TestedNumber, 2) + " ", 3);

  {
    // 1,248 marks in two colours: one pen for each and one brush for all.
    shell::PanelRun marks(dc, 1);
    for (int r = 1; r <= data::kRingSlots; ++r) {
      for (std::uint8_t m : s.history.WorkingTable(r)) {
        // A draw whose numbers are not recorded has no marks (it would otherwise stack six in a row 0).
        if (m == 0) continue;
        const platform::Color outline = m == s.TestedNumber ? kYellow : kPurple;
        const int x = PatternsColumnX(r), top = PatternsMarkTop(m);
        marks.Draw(x, top, x + 1, top + 6, outline);
      }
    }
  }
  ReleaseDC(dc);
}

}  // namespace analyses
