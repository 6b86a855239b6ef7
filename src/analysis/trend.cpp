/*
 * Finds which draws of a span of up to 600 hold a number. SpanEnd and TrendHits each work out the
 * same end, so a change to one needs the other.
 */
#include "analysis/trend.h"

namespace analysis {
namespace {

bool Contains(const data::DrawHistory& history, int draw, int number) {
  for (int j = 1; j <= 6; ++j)
    if (history.DrawArchive(draw, j) == number) return true;
  return false;
}

}  // namespace

int SpanEnd(int start, int drawCount) {
  // Start 100 of 1000 draws ends at 699.
  return drawCount - start > kLongestSpan ? start + kLongestSpan - 1 : drawCount - 1;
}

std::vector<bool> TrendHits(const data::DrawHistory& history, int start, int testedNumber) {
  std::vector<bool> hits;
  for (int i = start; i < start + kLongestSpan && i < history.DrawCount(); ++i)
    hits.push_back(Contains(history, i, testedNumber));
  return hits;
}

}  // namespace analysis
