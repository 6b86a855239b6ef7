#pragma once
// Small histories for the tests of the computations and of the screens that draw them: 208 draws, so that
// draw q - 1 is WorkingTable row q.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "analysis/regression.h"
#include "data/draw_history.h"

namespace history_fixtures {

using Rows = std::vector<data::DrawRecord>;  // rows[q - 1] is WorkingTable row q

// rowCount draws in which number n is drawn counts[n] times (counts[0] is ignored). The counts must add
// up to 6 × rowCount and none may exceed rowCount: the numbers are dealt out column by column, so each
// number's draws fall in different rows.
inline Rows RowsWithCounts(const std::array<int, 45>& counts, int rowCount) {
  std::vector<int> deck;
  for (int n = 1; n <= 44; ++n) deck.insert(deck.end(), std::size_t(counts[std::size_t(n)]), n);
  EXPECT_EQ(int(deck.size()), 6 * rowCount) << "counts must fill the rows exactly";
  Rows rows(static_cast<std::size_t>(rowCount));
  for (int r = 0; r < rowCount; ++r) {
    for (int j = 0; j < 6; ++j)
      rows[std::size_t(r)][std::size_t(j)] = std::uint8_t(deck[std::size_t(r + j * rowCount)]);
    std::sort(rows[std::size_t(r)].begin(), rows[std::size_t(r)].end());
  }
  return rows;
}

// rowCount draws that cycle through the numbers 1..44 other than those in absent, six to a draw.
inline Rows CyclingRows(int rowCount, const std::set<int>& absent = {}) {
  std::vector<int> pool;
  for (int n = 1; n <= 44; ++n)
    if (!absent.count(n)) pool.push_back(n);
  Rows rows(static_cast<std::size_t>(rowCount));
  for (int r = 0; r < rowCount; ++r) {
    for (int j = 0; j < 6; ++j)
      rows[std::size_t(r)][std::size_t(j)] = std::uint8_t(pool[std::size_t(6 * r + j) % pool.size()]);
    std::sort(rows[std::size_t(r)].begin(), rows[std::size_t(r)].end());
  }
  return rows;
}

// Puts number into WorkingTable row q (1-based) in place of the row's smallest number; the number must
// not be in the row already.
inline void PutNumber(Rows& rows, int q, int number) {
  data::DrawRecord& row = rows[std::size_t(q - 1)];
  ASSERT_EQ(std::count(row.begin(), row.end(), number), 0);
  row[0] = std::uint8_t(number);
  std::sort(row.begin(), row.end());
}

// Concatenates runs of rows, oldest first.
inline Rows Concat(std::initializer_list<Rows> parts) {
  Rows all;
  for (const Rows& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

inline data::DrawHistory HistoryOf(const Rows& rows) {
  std::string error;
  auto history = data::DrawHistory::FromDraws(rows, &error);
  EXPECT_TRUE(history.has_value()) << error;
  return *history;
}

// Counts 0..5 over the last 12 draws: number 1 alone is not drawn, 2 is drawn 5 times, 3 four times,
// 4 three times, 5 twice, 6..24 twice and 25..44 once.
inline std::array<int, 45> SixWeekCounts() {
  std::array<int, 45> c{};
  c[2] = 5, c[3] = 4, c[4] = 3, c[5] = 2;
  for (int n = 6; n <= 24; ++n) c[std::size_t(n)] = 2;
  for (int n = 25; n <= 44; ++n) c[std::size_t(n)] = 1;
  return c;
}

// rowCount draws in which number 1 is drawn ones times and number 2 never; the other numbers share the
// rest as evenly as the rows allow.
inline Rows RowsOfSegment(int rowCount, int ones) {
  std::array<int, 45> c{};
  c[1] = ones;
  int rest = 6 * rowCount - ones;
  for (int n = 3; n <= 44; ++n) c[std::size_t(n)] = rest / 42 + (n - 3 < rest % 42 ? 1 : 0);
  return RowsWithCounts(c, rowCount);
}

// The worked example of the 'OVERDUE' rating: number 1 drawn 14, 7, 4, 2 and 1 times in the five segments; number 2
// never drawn.
inline data::DrawHistory OverdueWorkedExample() {
  return HistoryOf(Concat({RowsOfSegment(104, 14), RowsOfSegment(52, 7), RowsOfSegment(26, 4), RowsOfSegment(14, 2),
                           RowsOfSegment(12, 1)}));
}

// Number 7 with 1 and 2 in row 200 and with 2 and 3 in row 208, and (outside the six weeks) row 101.
inline data::DrawHistory SixWeekConjunctions() {
  Rows rows = CyclingRows(208, {7});
  rows[199] = {1, 2, 7, 20, 30, 40};  // row 200
  rows[207] = {2, 3, 7, 21, 31, 41};  // row 208
  rows[100] = {1, 2, 7, 22, 32, 42};  // row 101: outside the six weeks
  return HistoryOf(rows);
}

// The hits of a number drawn in the given WorkingTable rows only.
inline analysis::Hits HitsAt(std::initializer_list<int> rows) {
  analysis::Hits h{};
  for (int q : rows) h[std::size_t(q)] = 1;
  return h;
}

}  // namespace history_fixtures
