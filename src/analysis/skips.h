#pragma once
// How many draws a number skips between two of its draws, counted over the whole DrawArchive for one of
// the six periods.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/draw_history.h"

namespace analysis {

inline constexpr int kSkipCells = 100;  // skips of 0..98 draws, then 99 or more in the last cell

// SkipCount[s] counts the skips of exactly s draws (s < 99); entry 99 the skips of 99 draws or more.
using SkipTable = std::array<std::int16_t, kSkipCells>;

// The window length a of a period 1..6: 208, 104, 52, 26, 12, and for period 6 (kWholeHistory) the whole archive but
// draw 0 (drawCount - 1).
int SkipWindowLength(int timePeriod, int drawCount);

// Counts the skips of testedNumber over draws (index 0 the oldest). A skip is counted when the draw that
// ends it lies within the last a draws; the open skip after the last occurrence is counted in every
// period. Records of six zeros are draws without the number.
SkipTable CountSkips(std::span<const data::DrawRecord> draws, int testedNumber, int timePeriod);
SkipTable CountSkips(const data::DrawHistory& history, int testedNumber, int timePeriod);

// Every skip that the table of period 6 counts, at its full length, oldest first (the skip still running
// at the newest draw last), and the length of that running skip: the draws since the number was last
// drawn (0 when it was drawn in the newest draw).
struct SkipRun {
  std::vector<int> lengths;
  int open = 0;
};
SkipRun SkipsSinceFirstDraw(const data::DrawHistory& history, int testedNumber);

}  // namespace analysis
