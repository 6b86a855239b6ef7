// The figures that the screens show for the built-in history, checked on the data itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "data/draw_history.h"
#include "data/history_csv.h"
#include "support/test_support.h"

namespace {

using data::BuiltinHistory;
using data::DrawHistory;
using data::DrawRecord;

// Numbers within a draw are addressed from 1 to 6, while draws count from 0. With n = 0 this would
// find an unrecorded draw.
bool Holds(const DrawHistory& h, int k, int n) {
  for (int j = 1; j <= 6; ++j) {
    if (h.DrawArchive(k, j) == n) return true;
  }
  return false;
}

// Counts of 0..44 over draws first..last.
std::array<int, 45> Counts(const DrawHistory& h, int first, int last) {
  // There are 45 counters so that a number is its own index; counter 0 takes the zeros of
  // unrecorded draws. Together they add up to 6 * (last - first + 1).
  std::array<int, 45> c{};
  for (int k = first; k <= last; ++k) {
    for (int j = 1; j <= 6; ++j) ++c[h.DrawArchive(k, j)];
  }
  return c;
}

std::pair<int, int> Range(const std::array<int, 45>& c) {
  // Starting at begin() + 1 leaves out counter 0, which would otherwise be the minimum in a range
  // without unrecorded draws.
  auto [lo, hi] = std::minmax_element(c.begin() + 1, c.end());
  return {*lo, *hi};
}

// The draws come out in ascending order, which lets callers compare the result with a plain list.
std::vector<int> DrawsHolding(const DrawHistory& h, int n, int first, int last) {
  std::vector<int> v;
  for (int k = first; k <= last; ++k) {
    if (Holds(h, k, n)) v.push_back(k);
  }
  return v;
}

TEST(BuiltinHistory, TellingRecords) {
  const DrawHistory& h = BuiltinHistory();
  const std::map<int, DrawRecord> telling{
      {0, {11, 14, 21, 25, 28, 33}},   {1, {5, 11, 15, 22, 26, 32}},   {482, {0, 0, 0, 0, 0, 0}},
      {1052, {1, 12, 15, 16, 31, 32}}, {1053, {2, 4, 29, 32, 36, 39}}, {1247, {6, 8, 12, 23, 28, 43}},
      {1248, {6, 7, 29, 35, 39, 41}},  {1259, {1, 2, 5, 12, 42, 44}},
  };
  // This has to stop the test on failure, since the records below are read at indices up to 1259.
  ASSERT_EQ(h.DrawCount(), 1260);
  for (const auto& [k, record] : telling) EXPECT_EQ(h.DrawArchive(k), record) << "draw " << k;
}

TEST(BuiltinHistory, EveryOtherRecordIsSixNumbersInItsEra) {
  const DrawHistory& h = BuiltinHistory();
  for (int k = 0; k < h.DrawCount(); ++k) {
    // Draw 482 is the unrecorded one, six zeros, which IsValidRecord refuses when its second
    // argument is false.
    if (k == 482) continue;
    const DrawRecord r = h.DrawArchive(k);
    ASSERT_TRUE(data::IsValidRecord(r, false)) << "draw " << k;
    // A valid record is ascending, so its sixth number is the largest and bounds the other five.
    ASSERT_LE(r[5], k < 489 ? 40 : 44) << "draw " << k;
  }
}

TEST(BuiltinHistory, NumbersAbove40StartAt489AndTheLastOneAt503) {
  const DrawHistory& h = BuiltinHistory();
  const DrawRecord first = h.DrawArchive(489);
  EXPECT_GT(first[5], 40);
  std::array<int, 45> c{};
  for (int k = 0; k < h.DrawCount(); ++k) {
    // The counters are not reset between draws, so after this line they hold the counts of draws
    // 0..k. The smallest of them stays 0 until draw 503 brings the last missing number.
    for (int j = 1; j <= 6; ++j) ++c[h.DrawArchive(k, j)];
    EXPECT_EQ(*std::min_element(c.begin() + 1, c.end()) == 0, k <= 502) << "draws 0.." << k;
    // The Frequency Chart divides by the spread of the counts: no prefix may be flat.
    EXPECT_NE(*std::min_element(c.begin() + 1, c.end()), *std::max_element(c.begin() + 1, c.end())) << k;
  }
}

TEST(BuiltinHistory, CountRanges) {
  const DrawHistory& h = BuiltinHistory();
  EXPECT_EQ(Range(Counts(h, 0, 1259)), std::make_pair(103, 205));
  // Draws 1052..1259 are the newest 208, the same stretch that the working table covers.
  EXPECT_EQ(Range(Counts(h, 1052, 1259)), std::make_pair(18, 39));
  // The Frequency Chart's label step over the whole history.
  EXPECT_EQ(int(std::trunc(16 / (331.0 / 102))) + 1, 5);
}

TEST(BuiltinHistory, TrendOfNumberOneOverTheFirst600Draws) {
  const DrawHistory& h = BuiltinHistory();
  // A miss adds 1 and a hit takes 6.33 away. With 96 hits in 600 draws the end is 220 + 504 -
  // 607.68 = 116.32, cut to 116. The fraction is kept in the accumulator and dropped only for y;
  // rounding at each step would drift away from these figures.
  double accumulator = 220.0;
  int hits = 0, top = 1000, bottom = -1000, y = 0;
  for (int k = 0; k < 600; ++k) {
    const bool hit = Holds(h, k, 1);
    hits += hit ? 1 : 0;
    accumulator += hit ? -6.33 : 1.0;
    y = int(std::trunc(accumulator));
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  EXPECT_EQ(hits, 96);
  EXPECT_EQ(y, 116);
  EXPECT_EQ(top, 94);
  EXPECT_EQ(bottom, 227);
}

TEST(BuiltinHistory, SkippingAndRegressionExamplesHaveTheirNumbers) {
  const DrawHistory& h = BuiltinHistory();
  bool skipping = false, regression = false;
  // The lists must match exactly: a number that was also drawn at another time in the window does
  // not count as the example.
  for (int n = 1; n <= 44; ++n) {
    skipping = skipping || DrawsHolding(h, n, 1238, 1259) == std::vector<int>{1238, 1248, 1251};
    regression = regression || DrawsHolding(h, n, 1248, 1259) == std::vector<int>{1250, 1254};
  }
  EXPECT_TRUE(skipping) << "no number drawn in 1238, 1248 and 1251 only, from 1238 on";
  EXPECT_TRUE(regression) << "no number drawn in 1250 and 1254 only, among 1248..1259";
}

TEST(BuiltinHistory, ZeroRecordLandsInCounterZero) {
  const DrawHistory& h = BuiltinHistory();
  // The three ends lie just before, on and well after the unrecorded draw. From 482 on, k + 1
  // draws hold only 6 * k real numbers, for example 6 * 1259 = 7554 over the whole history, and
  // the other six land in counter 0.
  for (int k : {481, 482, 1259}) {
    std::array<int, 45> c = Counts(h, 0, k);
    int sum = 0;
    for (int n = 1; n <= 44; ++n) sum += c[n];
    EXPECT_EQ(sum, k < 482 ? 6 * (k + 1) : 6 * k) << k;
    EXPECT_EQ(c[0], k < 482 ? 0 : 6) << k;
  }
}

// The embedded file is the resource file, and it is written exactly as export writes it.
TEST(BuiltinHistory, ResourceFileIsTheCanonicalExport) {
  const std::string text = testing_support::ReadFile(HALVERN_SOURCE_DIR "/src/resources/history.csv");
  ASSERT_FALSE(text.empty());
  // The texts are compared byte for byte, so a change in the export format also needs the resource
  // file written anew.
  EXPECT_EQ(data::WriteHistoryCsv(BuiltinHistory()), text);
}

}  // namespace
