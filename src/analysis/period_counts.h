#pragma once
// How often each number was drawn in one of the recent periods, alone or together with a tested number,
// and the whole-pixel scale the recent-period charts draw those counts on.
#include "analysis/pool.h"
#include "data/draw_history.h"

namespace analysis {

// How many times each number was drawn in WorkingTable rows PeriodFirstRow[period]..208.
NumberCounts CountPeriod(const data::DrawHistory& history, int period);

// How often each number was drawn together with tested in WorkingTable rows PeriodFirstRow[period]..208;
// entry tested counts the draws that hold tested.
NumberCounts CountConjunctions(const data::DrawHistory& history, int period, int tested);

// The lowest and highest count among numbers 1..44 except skip (0: none). The highest is at least 1.
struct CountRange {
  int minCount = 0;
  int maxCount = 0;
};
CountRange RangeOf(const NumberCounts& count, int skip = 0);

// The scale of the recent-period charts, in whole pixels per count unit, and the value step between
// labelled ticks, for a chart fullHeight pixels tall: scale = trunc(fullHeight / (max - min)), at least 1;
// labelStep = trunc(16 / scale) + 1. When every count is the same (max == min) the span is taken as 1, so
// every bar is a stub and the scale is the chart's full height.
struct PeriodScale {
  int scale = 1;
  int labelStep = 1;
};
PeriodScale ScaleOf(const CountRange& range, int fullHeight);

}  // namespace analysis
