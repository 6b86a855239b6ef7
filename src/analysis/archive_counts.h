#pragma once
// How many times each number was drawn from the first draw up to a chosen draw, and the floating-point
// scale the Frequency Chart draws those counts on.
#include <array>

#include "analysis/pool.h"
#include "data/draw_history.h"

namespace analysis {

// count[n] for n = 0..44 over DrawArchive records 0..lastDraw; count[0] collects unrecorded draws.
std::array<int, kPoolSize + 1> ArchiveCounts(const data::DrawHistory& history, int lastDraw);

// The Frequency Chart's scale: a fractional number of pixels per count over the archive.
struct ArchiveScale {
  int maxCount = 0;  // at least 1
  int minCount = 0;
  double scale = 0;  // pixels per count, at least 0.1
  int labelStep = 0;
};
// The range of the counts of 1..44 and the scale that makes the tallest bar 331 pixels high. When every
// count is the same the bars have no height to share, and the scale is taken as for a range of one.
ArchiveScale ArchiveScaleOf(const std::array<int, kPoolSize + 1>& counts);

}  // namespace analysis
