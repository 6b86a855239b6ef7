/*
 * Blanks one row of an otherwise full history and checks that PatternMarks lists the numbers of
 * the other rows by row, then by column.
 */
#include "analysis/pattern_marks.h"

#include <gtest/gtest.h>

#include "analysis/history_fixtures.h"

namespace analysis {
namespace {

using namespace history_fixtures;

TEST(PatternMarks, EveryRecordedNumberOfTheWorkingTableRowByRow) {
  Rows rows = CyclingRows(208);
  rows[198] = data::DrawRecord{};  // row 199 is not recorded
  const data::DrawHistory history = HistoryOf(rows);
  const std::vector<PatternMark> marks = PatternMarks(history);
  ASSERT_EQ(marks.size(), 207u * 6);
  // i moves only with a checked mark, so row 200 starts at 198 × 6 = 1188.
  std::size_t i = 0;
  for (int r = 1; r <= 208; ++r) {
    if (r == 199) continue;
    for (int j = 1; j <= 6; ++j, ++i) {
      EXPECT_EQ(marks[i].row, r) << i;
      EXPECT_EQ(marks[i].number, history.WorkingTable(r, j)) << i;
    }
  }
  for (const PatternMark& m : marks) {
    EXPECT_NE(m.row, 199);
    EXPECT_GE(m.number, 1);
  }
}

}  // namespace
}  // namespace analysis
