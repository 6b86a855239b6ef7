/*
 * Draws how often each number came up from the first draw to the selected one, as bars against a
 * ticked scale. Paint takes the counts from CountsToCursor, derives one ArchiveScale from them and
 * hands it to both ArchiveTicks and ArchiveBarOf, so ticks and bars are measured from the same
 * minCount. The selector must have set DrawCursor and SelectedDateCountText beforehand.
 */
#include "archive/frequency_chart.h"

#include <algorithm>
#include <memory>

#include "shell/buttons.h"
#include "shell/ids.h"
#include "shell/palette.h"
#include "shell/primitives.h"
#include "shell/text.h"

namespace archive {

using shell::PutText;
using shell::ScaleTick;
namespace palette = shell::palette;

namespace {

constexpr int kScaleTop = 350;   // ticks continue while the next one stays below this height
constexpr int kTickLimit = 335;  // ticks at this height and above are not drawn
constexpr const char* kFirstDrawDate = "Friday November 18, 1983";

// The frame's scale with four-digit counts, from x = 3, the foot's value level with the foot.
constexpr shell::ScaleLayout kScaleLayout = [] {
  shell::ScaleLayout layout = shell::kFrameScale;
  layout.textX = 3;
  layout.digits = 4;
  layout.footY = shell::kBarFoot;
  return layout;
}();
constexpr int kTitleX = 50, kTitleY = 5;
constexpr int kFromWordX = 5, kToWordX = 22, kDateX = 51;
constexpr int kFromY = 395, kToY = 415;
constexpr shell::ButtonDef kButtons[] = {{shell::kCmdExitSecondLevel, "Exit", 383, 396, 250, 40}};

}  // namespace

// The running height is summed in a double and truncated only for y, so the lost fractions do not
// build up: with minCount 100 and scale 2.5 the ticks are 101 at 2, 102 at 5 and 103 at 7. The
// scale must be above zero, or the loop never ends.
std::vector<ScaleTick> ArchiveTicks(const analysis::ArchiveScale& s) {
  std::vector<ScaleTick> ticks;
  double accumulator = 0.0;
  int y = 0;
  int v = s.minCount;
  while (y + s.scale < kScaleTop) {
    accumulator += s.scale;
    y = int(accumulator);
    // The first tick is one above minCount, whose own level is the foot that Paint passes to
    // DrawScale.
    ++v;
    if (y >= kTickLimit) continue;
    ticks.push_back({y, v, v % s.labelStep == 0});
  }
  return ticks;
}

shell::ChartBar ArchiveBarOf(const std::array<int, analysis::kPoolSize + 1>& counts, const analysis::ArchiveScale& s,
                             int n) {
  // Truncated as the ticks are: with minCount 100 and scale 2.5 a count of 103 gives int(7.5) = 7,
  // level with its tick.
  return shell::BarAt(n, int((counts[n] - s.minCount) * s.scale), counts[n] != s.minCount);
}

FrequencyChartWindow::FrequencyChartWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::FrequencyChart) {
  shell::AddButtons(*this, kButtons);
}

const std::array<int, analysis::kPoolSize + 1>& FrequencyChartWindow::CountsToCursor() {
  const shell::SharedState& st = GetState();
  // Both keys start at -1, which no draw count equals, so the first paint counts. The reference
  // returned is to counts_, which a later recount overwrites.
  if (st.DrawCursor != countedCursor_ || st.history.DrawCount() != countedDrawCount_) {
    counts_ = analysis::ArchiveCounts(st.history, st.DrawCursor);
    countedCursor_ = st.DrawCursor;
    countedDrawCount_ = st.history.DrawCount();
  }
  return counts_;
}

void FrequencyChartWindow::Paint(platform::HDC dc, const platform::Rect&) {
  const shell::SharedState& st = GetState();
  platform::SetBkColor(dc, palette::kLightGrey);
  shell::DrawChartFrame(dc);

  platform::SetTextColor(dc, palette::kYellow);
  shell::DrawNumberLabels(dc);

  platform::SetTextColor(dc, palette::kDarkBlue);
  PutText(dc, kTitleX, kTitleY, "Number of Times Numbers Drawn");
  PutText(dc, kFromWordX, kFromY, "From:");
  PutText(dc, kToWordX, kToY, "To:");
  platform::SetTextColor(dc, palette::kBlue);
  PutText(dc, kDateX, kFromY, kFirstDrawDate);
  PutText(dc, kDateX, kToY, st.SelectedDateCountText);

  shell::DrawChartAxis(dc);
  platform::SetTextColor(dc, palette::kPurple);

  const std::array<int, analysis::kPoolSize + 1>& counts = CountsToCursor();
  const analysis::ArchiveScale scale = analysis::ArchiveScaleOf(counts);
  shell::DrawScale(dc, ArchiveTicks(scale), scale.minCount, kScaleLayout);

  shell::ChartBars bars{};
  for (int n = 1; n <= 44; ++n) bars[std::size_t(n)] = ArchiveBarOf(counts, scale, n);
  shell::DrawBars(dc, shell::kNumberRow, bars, {.color = palette::kPurple, .guideLeft = shell::kFrameGuideLeft});
}

}  // namespace archive
