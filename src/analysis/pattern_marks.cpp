/*
 * Collects the marks in one pass over the working table, with room for six a row reserved up
 * front.
 */
#include "analysis/pattern_marks.h"

namespace analysis {

std::vector<PatternMark> PatternMarks(const data::DrawHistory& history) {
  std::vector<PatternMark> marks;
  marks.reserve(std::size_t(data::kRingSlots) * 6);
  for (int r = 1; r <= data::kRingSlots; ++r)
    for (std::uint8_t m : history.WorkingTable(r))
      if (m != 0) marks.push_back({r, m});
  return marks;
}

}  // namespace analysis
