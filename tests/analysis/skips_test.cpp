#include "analysis/skips.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "data/draw_history.h"

namespace analysis {
namespace {

using data::DrawRecord;

constexpr int kTested = 10;
constexpr DrawRecord kWithout{1, 2, 3, 4, 5, 6};
constexpr DrawRecord kWith{1, 2, 3, 4, 5, kTested};
constexpr DrawRecord kUnrecorded{0, 0, 0, 0, 0, 0};

// count draws without the tested number, except those listed.
std::vector<DrawRecord> Draws(int count, const std::map<int, DrawRecord>& special) {
  std::vector<DrawRecord> draws(std::size_t(count), kWithout);
  for (const auto& [k, record] : special) draws[std::size_t(k)] = record;
  return draws;
}

// The non-zero cells of a table, by skip length.
std::map<int, int> Cells(const SkipTable& table) {
  std::map<int, int> cells;
  for (int s = 0; s < kSkipCells; ++s)
    if (table[std::size_t(s)] != 0) cells[s] = table[std::size_t(s)];
  return cells;
}

struct SkipCase {
  const char* name;
  std::vector<DrawRecord> draws;
  int period;
  std::map<int, int> cells;
};

TEST(SkipCounting, SmallFixtures) {
  const std::vector<SkipCase> cases = {
      // Drawn in the newest draw (299): no open skip; 290 ends a skip of 290 that began before the window.
      {"drawn in the newest draw", Draws(300, {{290, kWith}, {299, kWith}}), 1, {{99, 1}, {8, 1}}},
      {"drawn in the draw before the newest", Draws(300, {{298, kWith}}), 5, {{99, 1}, {1, 1}}},
      {"never drawn, period 1", Draws(300, {}), 1, {{99, 1}}},
      {"never drawn, period 5", Draws(300, {}), 5, {{99, 1}}},
      {"never drawn, period 6", Draws(300, {}), 6, {{99, 1}}},
      {"never drawn in 1260 draws", Draws(1260, {}), 3, {{99, 1}}},
      {"drawn twice in a row", Draws(300, {{250, kWith}, {251, kWith}}), 1, {{99, 1}, {0, 1}, {48, 1}}},
      // Draw 0 and draw g + 1 hold the number: one skip of g, ended by the newest draw.
      {"skip of 98", Draws(100, {{0, kWith}, {99, kWith}}), 6, {{98, 1}}},
      {"skip of 99", Draws(101, {{0, kWith}, {100, kWith}}), 6, {{99, 1}}},
      {"skip of 100", Draws(102, {{0, kWith}, {101, kWith}}), 6, {{99, 1}}},
      {"skip of 1260", Draws(1262, {{0, kWith}, {1261, kWith}}), 6, {{99, 1}}},
      {"skip of 98 in period 1", Draws(300, {{200, kWith}, {299, kWith}}), 1, {{98, 1}, {99, 1}}},
      // Period 6 never counts draw 0; the first later occurrence counts a skip equal to its index.
      {"period 6, draw 0 and draw 5", Draws(300, {{0, kWith}, {5, kWith}}), 6, {{4, 1}, {99, 1}}},
      {"period 6, first occurrence at 7", Draws(300, {{7, kWith}}), 6, {{7, 1}, {99, 1}}},
      {"period 6, only draw 0", Draws(50, {{0, kWith}}), 6, {{49, 1}}},
      // Drawn only before a short window: the open skip alone.
      {"only the open skip", Draws(300, {{280, kWith}}), 5, {{19, 1}}},
      // The unrecorded draw 205 is a draw without the number: the skip is 9, not 8.
      {"unrecorded draw lengthens", Draws(211, {{200, kWith}, {205, kUnrecorded}, {210, kWith}}), 5, {{99, 1}, {9, 1}}},
      {"skips of one length add up",
       Draws(300, {{290, kWith}, {293, kWith}, {296, kWith}}),
       5,
       {{99, 1}, {2, 2}, {3, 1}}},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cells(CountSkips(c.draws, kTested, c.period)), c.cells);
  }
}

TEST(SkipCounting, WindowHoldsTheDrawThatEndsTheSkip) {
  // Draws 50, 150 and 280 of 300 hold the number. Period 4 counts draws 274..299, period 1 draws 92..299
  // and period 6 draws 1..299; the open skip of 19 counts in each.
  auto draws = Draws(300, {{50, kWith}, {150, kWith}, {280, kWith}});
  EXPECT_EQ(Cells(CountSkips(draws, kTested, 4)), (std::map<int, int>{{99, 1}, {19, 1}}));
  EXPECT_EQ(Cells(CountSkips(draws, kTested, 1)), (std::map<int, int>{{99, 2}, {19, 1}}));
  EXPECT_EQ(Cells(CountSkips(draws, kTested, 6)), (std::map<int, int>{{50, 1}, {99, 2}, {19, 1}}));
}

TEST(SkipCounting, WorkedExampleOnTheBuiltInHistory) {
  const data::DrawHistory& history = data::BuiltinHistory();
  ASSERT_EQ(history.DrawCount(), 1260);
  auto holds = [&](int k, int m) {
    for (int j = 1; j <= 6; ++j)
      if (history.DrawArchive(k, j) == m) return true;
    return false;
  };
  std::vector<int> found;
  for (int m = 1; m <= 44; ++m) {
    bool fits = holds(1238, m) && holds(1248, m) && holds(1251, m);
    for (int k = 1239; k <= 1259 && fits; ++k)
      if (k != 1248 && k != 1251 && holds(k, m)) fits = false;
    if (fits) found.push_back(m);
  }
  ASSERT_FALSE(found.empty()) << "no number drawn in 1238, 1248 and 1251 only";
  for (int m : found) {
    SCOPED_TRACE(m);
    EXPECT_EQ(Cells(CountSkips(history, m, 5)), (std::map<int, int>{{2, 1}, {8, 1}, {9, 1}}));
  }
}

TEST(SkipCounting, WindowLengths) {
  EXPECT_EQ(SkipWindowLength(1, 1260), 208);
  EXPECT_EQ(SkipWindowLength(2, 1260), 104);
  EXPECT_EQ(SkipWindowLength(3, 1260), 52);
  EXPECT_EQ(SkipWindowLength(4, 1260), 26);
  EXPECT_EQ(SkipWindowLength(5, 1260), 12);
  EXPECT_EQ(SkipWindowLength(6, 1260), 1259);
}

}  // namespace
}  // namespace analysis
