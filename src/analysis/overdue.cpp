/*
 * Turns the working table into bar heights. RawOverdueRatings adds up weighted deviations by
 * segment, and OverduePictureOf shifts them to start at 0, then picks the scale, then computes the
 * heights, each step needing the one before.
 */
#include "analysis/overdue.h"

#include <cassert>
#include <cmath>

#include "analysis/periods.h"

namespace analysis {
namespace {

// Spreads below this are rounding noise of equal ratings, not a spread to scale.
constexpr double kNoSpread = 1e-9;

}  // namespace

SegmentRows SegmentOf(int segment) {
  assert(segment >= 1 && segment <= kRecentPeriods);
  // Segment 1 is rows 1..104 and segment 5 is rows 197..208; the 209 stored for period 6 closes
  // the last one.
  return {PeriodFirstRow[std::size_t(segment)], PeriodFirstRow[std::size_t(segment) + 1] - 1};
}

OverdueRatings RawOverdueRatings(const data::DrawHistory& history) {
  OverdueRatings rating{};
  for (int p = 1; p <= kRecentPeriods; ++p) {
    NumberCounts count{};
    const SegmentRows rows = SegmentOf(p);
    for (int k = rows.first; k <= rows.last; ++k)
      for (std::uint8_t m : history.WorkingTable(k)) ++count[m];
    const double divisor = OverdueDivisor[std::size_t(p)];
    // Frequent numbers lose rating: 3 hits in segment 5 give 3/6 − 0.136 = 0.364, times weight 5,
    // so the rating drops by about 1.82.
    for (int n = 1; n <= kPoolSize; ++n)
      rating[std::size_t(n)] = rating[std::size_t(n)] - p * (count[std::size_t(n)] / divisor - kFairShare);
  }
  return rating;
}

int OverdueScale(double lowRating, double highRating) {
  double span = highRating - lowRating;
  if (span < kNoSpread) span = 1;
  // A span of 4.5 gives 331/4.5 = 73.6, cut to 73 so that the tallest bar stays within the full
  // height.
  int scale = int(std::trunc(kOverdueFullHeight / span));
  return scale == 0 ? 1 : scale;
}

int OverdueBarHeight(double rating, int scale) { return 4 * int(std::trunc(rating * (scale * 0.25))); }

OverduePicture OverduePictureOf(const OverdueRatings& raw) {
  OverduePicture p;
  p.rating = raw;
  // Starting from 0 means that ratings which are all positive are not shifted.
  p.lowRating = 0;
  p.highRating = -200;
  for (int n = 1; n <= kPoolSize; ++n) {
    if (p.rating[std::size_t(n)] < p.lowRating) p.lowRating = p.rating[std::size_t(n)];
    if (p.rating[std::size_t(n)] > p.highRating) p.highRating = p.rating[std::size_t(n)];
  }
  if (p.lowRating < 0) {
    // The highest rating must be moved before lowRating is reset to 0 below, or the span would be
    // wrong.
    p.highRating -= p.lowRating;
    for (int n = 1; n <= kPoolSize; ++n) p.rating[std::size_t(n)] -= p.lowRating;
    p.lowRating = 0;
  }
  p.scale = OverdueScale(p.lowRating, p.highRating);
  for (int n = 1; n <= kPoolSize; ++n) p.height[std::size_t(n)] = OverdueBarHeight(p.rating[std::size_t(n)], p.scale);
  return p;
}

OverduePicture OverduePictureOf(const data::DrawHistory& history) {
  return OverduePictureOf(RawOverdueRatings(history));
}

}  // namespace analysis
