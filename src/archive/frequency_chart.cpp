#include "archive/frequency_chart.h"

#include <algorithm>
#include <memory>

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

constexpr int kAxisY = 355;          // the foot of every bar
constexpr double kTallestBar = 331;  // pixels
constexpr double kMinScale = 0.1;
constexpr int kScaleTop = 350;   // ticks continue while the next one stays below this height
constexpr int kTickLimit = 335;  // ticks at this height and above are not drawn
constexpr const char* kFirstDrawDate = "Friday November 18, 1983";

}  // namespace

std::array<int, 45> ArchiveCounts(const data::DrawHistory& history, int lastDraw) {
  std::array<int, 45> count{};
  for (int i = 0; i <= lastDraw; ++i)
    for (int j = 1; j <= 6; ++j) ++count[history.DrawArchive(i, j)];
  return count;
}

ChartScale ChartScaleOf(const std::array<int, 45>& counts) {
  ChartScale s;
  s.maxCount = 1;
  s.minCount = 32000;
  for (int n = 1; n <= 44; ++n) {
    if (counts[n] > s.maxCount) s.maxCount = counts[n];
    if (counts[n] < s.minCount) s.minCount = counts[n];
  }
  const int range = std::max(s.maxCount - s.minCount, 1);
  s.scale = std::max(kTallestBar / range, kMinScale);
  s.labelStep = int(16 / s.scale) + 1;
  return s;
}

std::vector<ChartTick> ChartTicks(const ChartScale& s) {
  std::vector<ChartTick> ticks;
  double accumulator = 0.0;
  int y = 0;
  int v = s.minCount;
  while (y + s.scale < kScaleTop) {
    accumulator += s.scale;
    y = int(accumulator);
    ++v;
    if (y >= kTickLimit) continue;
    ticks.push_back({y, v, v % s.labelStep == 0});
  }
  return ticks;
}

ChartBar ChartBarOf(const std::array<int, 45>& counts, const ChartScale& s, int n) {
  const int h = int((counts[n] - s.minCount) * s.scale);
  return {13 * n + 44, h == 0 ? kAxisY + 1 : kAxisY - h, counts[n] != s.minCount};
}

FrequencyChartWindow::FrequencyChartWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::FrequencyChart) {
  AddButton(1017, "Exit", 383, 396, 250, 40);
}

const std::array<int, 45>& FrequencyChartWindow::CountsToCursor() {
  const shell::SharedState& st = state();
  if (st.DrawCursor != countedCursor_ || st.history.DrawCount() != countedDrawCount_) {
    counts_ = ArchiveCounts(st.history, st.DrawCursor);
    countedCursor_ = st.DrawCursor;
    countedDrawCount_ = st.history.DrawCount();
  }
  return counts_;
}

void FrequencyChartWindow::Paint(HDC dc, const Rect&) {
  const shell::SharedState& st = state();
  SetBkColor(dc, palette::kLightGrey);
  shell::DrawPanel(dc, 1, 1, 637, 439, 3, palette::kRed);
  DrawLine(dc, 38, 357, 630, 357, PS_SOLID, 3, palette::kDarkGreen);

  // Each number stands as its tens digit (a blank below 10) above its units digit.
  SetTextColor(dc, palette::kYellow);
  for (int n = 1; n <= 44; ++n) {
    const std::string label = NumberText(n, 2);
    PutText(dc, 13 * n + 40, 363, label, 1);
    PutText(dc, 13 * n + 40, 376, label.substr(1), 1);
  }

  SetTextColor(dc, palette::kDarkBlue);
  PutText(dc, 50, 5, "Number of Times Numbers Drawn");
  PutText(dc, 5, 395, "From:");
  PutText(dc, 22, 415, "To:");
  SetTextColor(dc, palette::kBlue);
  PutText(dc, 51, 395, kFirstDrawDate);
  PutText(dc, 51, 415, st.SelectedDateCountText);

  DrawLine(dc, 40, 5, 40, 356, PS_SOLID, 3, palette::kDarkGreen);
  SetTextColor(dc, palette::kPurple);

  const std::array<int, 45>& counts = CountsToCursor();
  const ChartScale scale = ChartScaleOf(counts);
  for (const ChartTick& tick : ChartTicks(scale)) {
    const int y = kAxisY - tick.height;
    if (tick.labelled) {
      PutText(dc, 3, 347 - tick.height, NumberText(tick.value, 4), 4);
      DrawLine(dc, 35, y, 39, y, PS_SOLID, 1, palette::kPurple);
    } else {
      DrawLine(dc, 37, y, 39, y, PS_SOLID, 1, palette::kPurple);
    }
  }
  PutText(dc, 3, 355, NumberText(scale.minCount, 4), 4);

  // From the right, so that the bars further left cover the guides where they cross them.
  for (int n = 44; n >= 1; --n) {
    const ChartBar bar = ChartBarOf(counts, scale, n);
    DrawLine(dc, bar.x, kAxisY, bar.x, bar.top, PS_SOLID, 3, palette::kPurple);
    if (bar.guide) DrawLine(dc, 41, bar.top, bar.x, bar.top, PS_DOT, 1, palette::kMagenta);
  }
}

}  // namespace archive
