#include "analyses/overdue_chart.h"

#include <cassert>
#include <cmath>
#include <memory>

#include "analyses/frequency_analyzer.h"
#include "platform/gdi/gdi.h"
#include "shell/chart_kit.h"
#include "shell/ids.h"
#include "shell/palette.h"
#include "shell/primitives.h"
#include "shell/text.h"

namespace analyses {
namespace {

using namespace shell::palette;

// The chance that a given number is among the six drawn.
constexpr double kExpectedFrequency = 6.0 / 44.0;
constexpr int kFullHeight = 331;
// Spreads below this are rounding noise of equal ratings, not a spread to scale.
constexpr double kNoSpread = 1e-9;

// The fixed rating axis: levels 0..10, 33 pixels apart, each marked in blue before its value is written.
constexpr shell::LinearScale kLevels{.maxValue = 10, .fullHeight = 330};
constexpr shell::ScaleLayout kLevelLayout{
    .textX = 18, .digits = 2, .longLeft = 36, .shortLeft = 36, .tickRight = 39, .tickColor = kBlue, .textFirst = false};
// The guides run one pixel above their bars.
constexpr shell::BarStyle kBarStyle{.color = kDarkRed, .guideLeft = 45, .guideRise = 1};

}  // namespace

SegmentRows SegmentOf(int segment) {
  assert(segment >= 1 && segment <= 5);
  return {data::PeriodFirstRow[std::size_t(segment)], data::PeriodFirstRow[std::size_t(segment) + 1] - 1};
}

OverdueRatings RawOverdueRatings(const data::DrawHistory& history) {
  OverdueRatings rating{};
  for (int p = 1; p <= 5; ++p) {
    NumberCounts count{};
    const SegmentRows rows = SegmentOf(p);
    for (int k = rows.first; k <= rows.last; ++k)
      for (std::uint8_t m : history.WorkingTable(k)) ++count[m];
    const double divisor = data::OverdueDivisor[std::size_t(p)];
    for (int n = 1; n <= 44; ++n)
      rating[std::size_t(n)] = rating[std::size_t(n)] - p * (count[std::size_t(n)] / divisor - kExpectedFrequency);
  }
  return rating;
}

int OverdueScale(double lowRating, double highRating) {
  double span = highRating - lowRating;
  if (span < kNoSpread) span = 1;
  int scale = int(std::trunc(kFullHeight / span));
  return scale == 0 ? 1 : scale;
}

int OverdueBarHeight(double rating, int scale) { return 4 * int(std::trunc(rating * (scale * 0.25))); }

OverduePicture OverduePictureOf(const OverdueRatings& raw) {
  OverduePicture p;
  p.rating = raw;
  p.lowRating = 0;
  p.highRating = -200;
  for (int n = 1; n <= 44; ++n) {
    if (p.rating[std::size_t(n)] < p.lowRating) p.lowRating = p.rating[std::size_t(n)];
    if (p.rating[std::size_t(n)] > p.highRating) p.highRating = p.rating[std::size_t(n)];
  }
  if (p.lowRating < 0) {
    p.highRating -= p.lowRating;
    for (int n = 1; n <= 44; ++n) p.rating[std::size_t(n)] -= p.lowRating;
    p.lowRating = 0;
  }
  p.scale = OverdueScale(p.lowRating, p.highRating);
  for (int n = 1; n <= 44; ++n) p.height[std::size_t(n)] = OverdueBarHeight(p.rating[std::size_t(n)], p.scale);
  return p;
}

OverduePicture OverduePictureOf(const data::DrawHistory& history) {
  return OverduePictureOf(RawOverdueRatings(history));
}

OverdueChartWindow::OverdueChartWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::OverdueChart) {
  state().TimePeriod = 1;
  AddButton(shell::kCmdExit, "Exit", 7, 395, 625, 40);
}

void OverdueChartWindow::Paint(platform::HDC dc, const platform::Rect&) {
  platform::SetBkColor(dc, kLightGrey);
  shell::DrawChartFrame(dc);

  platform::SetTextColor(dc, kYellow);
  shell::DrawNumberLabels(dc);

  shell::DrawChartAxis(dc);

  const OverduePicture p = OverduePictureOf(state().history);

  platform::SetTextColor(dc, kDarkBlue);
  shell::DrawScale(dc, shell::LinearTicks(kLevels, 1, 1), std::nullopt, kLevelLayout);

  shell::ChartBars bars{};
  for (int n = 1; n <= 44; ++n) {
    const int h = p.height[std::size_t(n)];
    bars[std::size_t(n)] = shell::BarAt(n, h, h > 0);
  }
  shell::DrawBars(dc, shell::kNumberRow, bars, kBarStyle);
}

}  // namespace analyses
