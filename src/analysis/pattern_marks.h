#pragma once
// The marks of the Patterns screen: one for each number of each of the 208 draws of the WorkingTable.
#include <vector>

#include "data/draw_history.h"

namespace analysis {

struct PatternMark {
  int row = 0;     // WorkingTable row 1..208
  int number = 0;  // 1..44
};
// Row by row from the oldest, each row's numbers in record order. A draw whose numbers are not recorded
// has no marks (it would otherwise stack six on number 0).
std::vector<PatternMark> PatternMarks(const data::DrawHistory& history);

}  // namespace analysis
