#pragma once
// The 'OVERDUE' rating: every number rated from 0 (drawn very often lately) to 10 (overdue), from its
// frequency in five consecutive segments of the 208 newest draws against the expected 6/44, the newer
// segments weighing more; and the bars the chart draws of it.
#include <array>

#include "analysis/pool.h"
#include "data/draw_history.h"

namespace analysis {

// OverdueRating[1..44]; entry 0 is unused.
using OverdueRatings = std::array<double, kPoolSize + 1>;

// The tallest bar of the chart, and the height of one level of its rating axis 0..10, in pixels.
inline constexpr int kOverdueFullHeight = 331;
inline constexpr int kOverdueLevelPixels = 33;

// The WorkingTable rows of segment p (1..5): PeriodFirstRow[p] up to the row before PeriodFirstRow[p + 1].
struct SegmentRows {
  int first = 0;
  int last = 0;
};
SegmentRows SegmentOf(int segment);

// The raw ratings: the sum over the segments of p × (6/44 − count of n in segment p ÷ OverdueDivisor[p]).
OverdueRatings RawOverdueRatings(const data::DrawHistory& history);

// Everything the chart draws.
struct OverduePicture {
  OverdueRatings rating{};  // shifted so that the lowest is 0 (when any raw rating is negative)
  double lowRating = 0, highRating = 0;
  int scale = 1;                            // pixels per rating unit
  std::array<int, kPoolSize + 1> height{};  // bar heights 1..44, multiples of 4
};
// Shifts the raw ratings and works out the scale and the bars. When every rating is the same, there is
// no spread to scale: the span is taken as 1, so every bar is a stub.
OverduePicture OverduePictureOf(const OverdueRatings& raw);
OverduePicture OverduePictureOf(const data::DrawHistory& history);
// scale = trunc(331 / (highRating − lowRating)), at least 1.
int OverdueScale(double lowRating, double highRating);
// 4 × trunc(rating × scale / 4): the rating times the scale, rounded down to a multiple of 4 pixels.
int OverdueBarHeight(double rating, int scale);

}  // namespace analysis
