/*
 * Delegates the counting to the history and derives the chart scale from the resulting counts.
 */
#include "analysis/archive_counts.h"

#include <algorithm>

namespace analysis {
namespace {

constexpr double kTallestBar = 331;  // pixels
constexpr double kMinScale = 0.1;

}  // namespace

std::array<int, kPoolSize + 1> ArchiveCounts(const data::DrawHistory& history, int lastDraw) {
  return history.CountsThrough(lastDraw);
}

// Counts from 150 to 250 give range 100, scale 3.31 and labelStep int(4.83) + 1 = 5, so labels
// stand 16.55 pixels apart, above the 16 aimed for.
ArchiveScale ArchiveScaleOf(const std::array<int, kPoolSize + 1>& counts) {
  ArchiveScale s;
  s.maxCount = 1;
  s.minCount = 32000;
  for (int n = 1; n <= kPoolSize; ++n) {
    if (counts[n] > s.maxCount) s.maxCount = counts[n];
    if (counts[n] < s.minCount) s.minCount = counts[n];
  }
  const int range = std::max(s.maxCount - s.minCount, 1);
  s.scale = std::max(kTallestBar / range, kMinScale);
  s.labelStep = int(16 / s.scale) + 1;
  return s;
}

}  // namespace analysis
