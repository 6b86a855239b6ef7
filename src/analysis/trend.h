#pragma once
// The span of the Trend Graph: from a chosen draw, at most 600 draws, and which of them hold the tested
// number.
#include <vector>

#include "data/draw_history.h"

namespace analysis {

inline constexpr int kLongestSpan = 600;

// The last draw of the span that starts at start, in a history of drawCount draws.
int SpanEnd(int start, int drawCount);
// For draw start + k of the span (k = 0, 1, …), whether it holds testedNumber.
std::vector<bool> TrendHits(const data::DrawHistory& history, int start, int testedNumber);

}  // namespace analysis
