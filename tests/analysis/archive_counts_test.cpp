#include "analysis/archive_counts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "analysis/trend.h"
#include "data/draw_history.h"

namespace analysis {
namespace {

const data::DrawHistory& Builtin() { return data::BuiltinHistory(); }

TEST(ArchiveCounts, CountEveryNumberUpToTheSelectedDraw) {
  const auto first = ArchiveCounts(Builtin(), 0);
  for (int n = 1; n <= 44; ++n) {
    const bool drawn = n == 11 || n == 14 || n == 21 || n == 25 || n == 28 || n == 33;
    EXPECT_EQ(first[n], drawn ? 1 : 0) << n;
  }
  const auto two = ArchiveCounts(Builtin(), 1);
  EXPECT_EQ(two[11], 2);
  EXPECT_EQ(std::count(two.begin() + 1, two.end(), 1), 10);
}

TEST(ArchiveCounts, TheUnrecordedDrawAddsToNoNumber) {
  for (int last : {0, 100, 481, 482, 483, 1259}) {
    const auto c = ArchiveCounts(Builtin(), last);
    const int total = std::accumulate(c.begin() + 1, c.end(), 0);
    EXPECT_EQ(total, 6 * (last + 1) - (last >= 482 ? 6 : 0)) << last;
    EXPECT_EQ(c[0], last >= 482 ? 6 : 0) << last;
  }
  // 41..44 first come up in draw 489; the foot of the scale stays 0 up to draw 502.
  for (int n = 41; n <= 44; ++n) EXPECT_EQ(ArchiveCounts(Builtin(), 488)[n], 0) << n;
  EXPECT_EQ(ArchiveScaleOf(ArchiveCounts(Builtin(), 502)).minCount, 0);
  EXPECT_GT(ArchiveScaleOf(ArchiveCounts(Builtin(), 503)).minCount, 0);
}

struct ScaleCase {
  int lastDraw;
  int maxCount, minCount;
  double scale;
  int labelStep;
};

TEST(ArchiveScaleOf, MakesTheTallestBar331PixelsHigh) {
  const ScaleCase cases[] = {
      {0, 1, 0, 331.0, 1},
      {1, 2, 0, 165.5, 1},
      {1259, 205, 103, 331.0 / 102, 5},
  };
  for (const ScaleCase& c : cases) {
    const ArchiveScale s = ArchiveScaleOf(ArchiveCounts(Builtin(), c.lastDraw));
    EXPECT_EQ(s.maxCount, c.maxCount) << c.lastDraw;
    EXPECT_EQ(s.minCount, c.minCount) << c.lastDraw;
    EXPECT_DOUBLE_EQ(s.scale, c.scale) << c.lastDraw;
    EXPECT_EQ(s.labelStep, c.labelStep) << c.lastDraw;
  }
}

TEST(ArchiveScaleOf, LimitsTheScaleAndSurvivesEqualCounts) {
  std::array<int, 45> counts{};
  counts.fill(7);
  ArchiveScale equal = ArchiveScaleOf(counts);  // no range to divide: taken as a range of one
  EXPECT_EQ(equal.minCount, 7);
  EXPECT_DOUBLE_EQ(equal.scale, 331.0);

  counts.fill(0);
  counts[5] = 10000;
  const ArchiveScale wide = ArchiveScaleOf(counts);
  EXPECT_DOUBLE_EQ(wide.scale, 0.1);
  EXPECT_EQ(wide.labelStep, 161);
}

TEST(TrendSpan, EndsSixHundredDrawsOnOrAtTheNewest) {
  EXPECT_EQ(SpanEnd(0, 1260), 599);
  EXPECT_EQ(SpanEnd(660, 1260), 1259);
  EXPECT_EQ(SpanEnd(659, 1260), 1258);
  EXPECT_EQ(SpanEnd(1259, 1260), 1259);
}

// Which draws of the span hold the number: in the built-in history draw 0 holds 11, 41 is first drawn
// in draw 492 (18 28 35 41 43 44), and the newest draw (1259) holds 1.
TEST(TrendSpan, HitsFollowTheDrawsOfTheSpan) {
  const data::DrawHistory& history = data::BuiltinHistory();
  struct Case {
    int start, number;
    std::size_t size;
    int firstHit;  // the index in the span of the first draw that holds the number
  };
  const Case cases[] = {{0, 11, 600, 0}, {0, 41, 600, 492}, {400, 41, 600, 92}, {1259, 1, 1, 0}};
  for (const Case& c : cases) {
    const std::vector<bool> hits = TrendHits(history, c.start, c.number);
    ASSERT_EQ(hits.size(), c.size) << c.start << " " << c.number;
    const auto first = std::find(hits.begin(), hits.end(), true);
    EXPECT_EQ(first == hits.end() ? -1 : int(first - hits.begin()), c.firstHit) << c.start << " " << c.number;
  }
  // Every hit is a draw that holds the number, and every miss one that does not.
  const std::vector<bool> hits = TrendHits(history, 100, 17);
  for (std::size_t k = 0; k < hits.size(); ++k) {
    const auto numbers = history.ArchiveNumbers(100 + int(k));
    EXPECT_EQ(hits[k], std::find(numbers.begin(), numbers.end(), 17) != numbers.end()) << k;
  }
}

}  // namespace
}  // namespace analysis
