#include "analysis/skips.h"

#include <algorithm>
#include <cassert>

#include "analysis/periods.h"

namespace analysis {

int SkipWindowLength(int timePeriod, int drawCount) {
  assert(timePeriod >= 1 && timePeriod <= 6);
  if (timePeriod == kWholeHistory) return drawCount - 1;
  return PeriodLength[std::size_t(timePeriod)];
}

namespace {

// Walks the skips of testedNumber over drawCount draws, numbersOf(i) giving the six numbers of draw i:
// visit(s, end) for each skip of s draws ended by draw `end`, and last for the skip still running at the
// newest draw, with end = drawCount.
template <class NumbersOf, class Visit>
void VisitSkips(int drawCount, const NumbersOf& numbersOf, int testedNumber, const Visit& visit) {
  const int n = drawCount - 1;  // the newest draw
  int next = 0;                 // first draw of the current skip
  for (int i = 0; i <= n; ++i) {
    for (std::uint8_t number : numbersOf(i)) {
      if (number != testedNumber) continue;
      visit(i - next, i);
      next = i + 1;
    }
  }
  if (next <= n) visit(n + 1 - next, drawCount);
}

template <class NumbersOf>
SkipTable CountSkipsOf(int drawCount, const NumbersOf& numbersOf, int testedNumber, int timePeriod) {
  SkipTable counts{};
  const int n = drawCount - 1;
  const int a = SkipWindowLength(timePeriod, drawCount);
  // A skip counts when the draw that ends it lies within the last a draws; the skip still running at the
  // newest draw counts whatever the period.
  VisitSkips(drawCount, numbersOf, testedNumber, [&](int s, int end) {
    if (end == drawCount || end > n - a) ++counts[std::size_t(std::min(s, kSkipCells - 1))];
  });
  return counts;
}

}  // namespace

SkipTable CountSkips(std::span<const data::DrawRecord> draws, int testedNumber, int timePeriod) {
  return CountSkipsOf(
      int(draws.size()), [&](int i) -> const data::DrawRecord& { return draws[std::size_t(i)]; }, testedNumber,
      timePeriod);
}

SkipTable CountSkips(const data::DrawHistory& history, int testedNumber, int timePeriod) {
  return CountSkipsOf(
      history.DrawCount(), [&](int i) { return history.ArchiveNumbers(i); }, testedNumber, timePeriod);
}

SkipRun SkipsSinceFirstDraw(const data::DrawHistory& history, int testedNumber) {
  SkipRun run;
  const int drawCount = history.DrawCount();
  VisitSkips(
      drawCount, [&](int i) { return history.ArchiveNumbers(i); }, testedNumber,
      [&](int s, int end) {
        if (end == drawCount) run.open = s;
        if (end > 0) run.lengths.push_back(s);
      });
  return run;
}

}  // namespace analysis
