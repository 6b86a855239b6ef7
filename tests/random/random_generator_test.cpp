/*
 * Checks the random sets, the block digits that show them and the screen that paints both. The
 * first tests draw sets and compute digit geometry in the test process; the later ones run the
 * headless program with a seed and read back its state line, screenshot and paint trace. These
 * rest on one rule: the same seed gives the same sets here and in the program, so a test draws its
 * expected set itself and builds the expected pixels or calls from DigitLayout and RandomBoxRect.
 * A wrong DigitLayout could therefore agree with itself on screen, which is why its coordinates
 * are pinned first.
 */
#include "random/random_generator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data/random_set.h"
#include "shell/ids.h"
#include "support/golden.h"
#include "support/test_support.h"

using testing_support::Command;

namespace {

using testing_support::ReadShot;

using platform::Rect;
using random_numbers::DigitLayout;
using RandomSet = std::array<std::uint8_t, 6>;

// The std::set drops duplicates and sorts, so a size of six proves the numbers different and its
// two ends give the range.
bool SixDifferentIn1To44(const RandomSet& set) {
  std::set<int> seen(set.begin(), set.end());
  return seen.size() == 6 && *seen.begin() >= 1 && *seen.rbegin() <= 44;
}

TEST(RandomSets, TenThousandSetsAreValidAndUniform) {
  // A fixed seed makes the statistic the same on every run, so the 1 % level is no chance of an
  // occasional failure.
  data::RandomSource source(20240601);
  std::array<int, 45> frequency{};
  constexpr int kSets = 10000;
  for (int i = 0; i < kSets; ++i) {
    RandomSet set = data::DrawRandomSet(source);
    // This must come before the counting: a number above 44 would index past the end of frequency,
    // whose slot 0 stays unused.
    ASSERT_TRUE(SixDifferentIn1To44(set)) << "set " << i;
    for (auto v : set) ++frequency[v];
  }
  // Chi-square of the 44 frequencies against 6 × 10,000 / 44 each; 43 degrees of freedom, 1 % level.
  const double expected = 6.0 * kSets / 44;
  double chi2 = 0;
  for (int v = 1; v <= 44; ++v) chi2 += (frequency[v] - expected) * (frequency[v] - expected) / expected;
  EXPECT_LT(chi2, 66.617);
}

// Without a given seed no particular set can be expected, so only validity is checked.
TEST(RandomSets, ClockSeededSetsAreValid) {
  data::RandomSource source;
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(SixDifferentIn1To44(data::DrawRandomSet(source)));
}

TEST(DigitGlyphs, MatchTheBlockFont) {
  const char* font[10][7] = {
      {"XXX", "X.X", "X.X", "X.X", "X.X", "X.X", "XXX"}, {".X.", ".X.", ".X.", ".X.", ".X.", ".X.", ".X."},
      {"XXX", "X.X", "..X", ".X.", "X..", "X..", "XXX"}, {"XXX", "X.X", "..X", ".XX", "..X", "X.X", "XXX"},
      {"X..", "X.X", "X.X", "XXX", "..X", "..X", "..X"}, {"XXX", "X..", "X..", "XXX", "..X", "X.X", "XXX"},
      {"XXX", "X.X", "X..", "X..", "XXX", "X.X", "XXX"}, {"XXX", "..X", "..X", ".X.", ".X.", "X..", "X.."},
      {"XXX", "X.X", "XXX", ".X.", "XXX", "X.X", "XXX"}, {"XXX", "X.X", "XXX", "..X", "..X", "X.X", "XXX"},
  };
  for (int d = 0; d <= 9; ++d)
    for (int r = 0; r <= 6; ++r)
      for (int c = 0; c <= 2; ++c)
        EXPECT_EQ(random_numbers::GlyphCell(d, r, c), font[d][r][c] == 'X') << d << " row " << r << " col " << c;
}

// Keeps the order of DigitLayout, though the callers compare without regard to it.
std::vector<Rect> Pixels(int k, int value) {
  std::vector<Rect> rects;
  for (const auto& b : DigitLayout(k, value)) rects.push_back(b.GetPixels());
  return rects;
}

// The bounding box of a set of blocks, with inclusive right and bottom.
Rect Extent(const std::vector<Rect>& rects) {
  // Starts inside out so that the first block replaces all four values; without blocks it stays so
  // and matches no real extent. Rect{77, 28, 87, 48} alone gives 77, 28, 86, 47.
  Rect e{10000, 10000, -1, -1};
  for (const auto& r : rects)
    e = {std::min(e.left, r.left), std::min(e.top, r.top), std::max(e.right, r.right - 1),
         std::max(e.bottom, r.bottom - 1)};
  return e;
}

// Columns are 10 pixels wide and side by side, but rows are 20 high at a step of 19, so
// neighbouring rows share one pixel line: the first ends before 48, the second starts at 47.
TEST(DigitLayout, SevenInTheFirstBox) {
  EXPECT_THAT(Pixels(0, 7),
              testing::UnorderedElementsAre(Rect{77, 28, 87, 48}, Rect{87, 28, 97, 48}, Rect{97, 28, 107, 48},
                                            Rect{97, 47, 107, 67}, Rect{97, 66, 107, 86}, Rect{87, 85, 97, 105},
                                            Rect{87, 104, 97, 124}, Rect{77, 123, 87, 143}, Rect{77, 142, 87, 162}));
}

TEST(DigitLayout, TenInTheSecondBox) {
  std::vector<Rect> expected;
  for (int r = 0; r <= 6; ++r) {
    int top = 198 + 19 * r + 28;
    expected.push_back({144, top, 154, top + 20});  // the 1 is the middle column
    expected.push_back({177, top, 187, top + 20});  // the 0 has both sides in every row
    expected.push_back({197, top, 207, top + 20});
    if (r == 0 || r == 6) expected.push_back({187, top, 197, top + 20});
  }
  EXPECT_THAT(Pixels(1, 10), testing::UnorderedElementsAreArray(expected));
  // Drawn row by row, column by column, the tens block of a column before the units block.
  auto blocks = DigitLayout(1, 10);
  // Guards the four indexed reads below.
  ASSERT_GE(blocks.size(), 4u);
  // cx lies 3 right of a block's left edge. In the top row the 1 has only its middle column, so
  // the order is units column 0 (180), tens column 1 (147), units column 1 (190), units column 2
  // (200).
  EXPECT_EQ((std::vector<int>{blocks[0].cx, blocks[1].cx, blocks[2].cx, blocks[3].cx}),
            (std::vector<int>{180, 147, 190, 200}));
}

TEST(DigitLayout, DigitsFillTheirPositionsInEveryBox) {
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    // Boxes step 100 to the right and the odd ones sit 198 lower, so box 3 starts from (300, 198).
    int x = 100 * k, y = k % 2 == 0 ? 0 : 198;
    // 40 and 44: both digits span their whole positions.
    for (int v : {40, 44}) {
      std::vector<Rect> tens, units;
      // Tens blocks start at x + 54 at the latest and units blocks at x + 77 at the earliest, so x
      // + 70 parts them.
      for (const auto& r : Pixels(k, v)) (r.left < x + 70 ? tens : units).push_back(r);
      EXPECT_EQ(Extent(tens), (Rect{x + 34, y + 28, x + 63, y + 161})) << v;
      EXPECT_EQ(Extent(units), (Rect{x + 77, y + 28, x + 106, y + 161})) << v;
    }
    // 7 has no tens digit: the left-hand position stays empty.
    EXPECT_EQ(Extent(Pixels(k, 7)), (Rect{x + 77, y + 28, x + 106, y + 161}));
    // 40 ends in the glyph of 0, 44 in the glyph of 4.
    EXPECT_EQ(DigitLayout(k, 40).size(), 11u + 16u);
    // The glyph of 4 has 1 + 2 + 2 + 3 + 1 + 1 + 1 = 11 blocks, that of 0 has 3 + 5 × 2 + 3 = 16.
    EXPECT_EQ(DigitLayout(k, 44).size(), 11u + 11u);
  }
  EXPECT_EQ(random_numbers::RandomBoxRect(0), (Rect{8, 10, 130, 180}));
  EXPECT_EQ(random_numbers::RandomBoxRect(5), (Rect{508, 208, 630, 378}));
}

// ---- The screen, through the headless program ----

RandomSet StateSet(const std::string& out) {
  std::smatch m;
  std::regex re("RandomSet=([0-9]+),([0-9]+),([0-9]+),([0-9]+),([0-9]+),([0-9]+)");
  // Stays all zeros when the output has no such line, which equals no valid set, so the caller's
  // comparison fails.
  RandomSet set{};
  if (std::regex_search(out, m, re))
    for (int i = 0; i < 6; ++i) set[std::size_t(i)] = std::uint8_t(std::stoi(m[i + 1]));
  return set;
}

// A seed whose first set holds all of 7, 10, 40 and 44.
std::uint64_t SeedShowing7_10_40_44() {
  // About one set in 9,050 holds all four numbers (780 of 7,059,052), so the search normally ends
  // early. It starts at 1 to keep 0 free to mean that none was found.
  for (std::uint64_t seed = 1; seed < 2000000; ++seed) {
    data::RandomSource source(seed);
    RandomSet set = data::DrawRandomSet(source);
    int hits = 0;
    for (int v : {7, 10, 40, 44}) hits += std::count(set.begin(), set.end(), v) > 0;
    if (hits == 4) return seed;
  }
  return 0;
}

TEST(RandomGeneratorScreen, ShowsTheSetSortedInBlockDigits) {
  const std::uint64_t seed = SeedShowing7_10_40_44();
  ASSERT_NE(seed, 0u);
  data::RandomSource source(seed);
  RandomSet expected = data::DrawRandomSet(source);
  std::sort(expected.begin(), expected.end());

  std::string dir = testing_support::MakeTempDir();
  auto r = testing_support::RunHalvern(Command(shell::kCmdRandomGenerator) + "state\nscreenshot " + dir + "/shot.png\n",
                                       {"--seed", std::to_string(seed)});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(StateSet(r.out), expected) << r.out;
  auto shot = ReadShot(dir + "/shot.png");
  ASSERT_EQ(shot.size(), 640u * 480u);
  // Turns client coordinates into an index into the 640-wide screenshot, the client area starting
  // at screen (1, 39): client (11, 13) is screen (12, 52), index 52 × 640 + 12 = 33292.
  auto at = [&](int x, int y) { return shot[std::size_t(y + 39) * 640 + std::size_t(x + 1)]; };
  const std::uint32_t digitColours[6] = {0x0000ff, 0xff7f00, 0xff00ff, 0xffff00, 0x00ff00, 0xff0000};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    auto blocks = Pixels(k, expected[std::size_t(k)]);
    Rect box = random_numbers::RandomBoxRect(k);
    // Counted and checked once per box, so a misplaced digit gives one failure instead of
    // thousands. For box 0 the loops cover x 11 to 126 and y 13 to 176, clear of the outline.
    int wrong = 0;
    // Inside the 5-pixel outline every pixel is the digit colour in a block and light grey elsewhere.
    for (int y = box.top + 3; y < box.bottom - 3; ++y)
      for (int x = box.left + 3; x < box.right - 3; ++x) {
        bool inBlock = std::any_of(blocks.begin(), blocks.end(), [&](const Rect& b) { return b.Contains(x, y); });
        wrong += at(x, y) != (inBlock ? digitColours[k] : 0xc0c0c0u);
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(RandomGeneratorScreen, GenerateDrawsTheNextSetAndRepaintsWithoutErasing) {
  const std::string seed = "77";
  data::RandomSource source(77);
  // Discards the set the screen draws when it opens; the click produces the one after it.
  data::DrawRandomSet(source);
  RandomSet second = data::DrawRandomSet(source);
  RandomSet secondSorted = second;
  std::sort(secondSorted.begin(), secondSorted.end());

  // The trace is switched on only after the screen has been opened, so it records the repaint the
  // click causes. The click at screen (213, 450) is client (212, 411), the middle of the button.
  std::string dir = testing_support::MakeTempDir();
  // The button "Generate New Random Numbers" at client (7, 386), 410 × 50.
  auto r = testing_support::RunHalvern(
      Command(shell::kCmdRandomGenerator) + "trace " + dir + "/t\nclick 213 450\ntrace off\nstate\n", {"--seed", seed});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(StateSet(r.out), secondSorted) << r.out;

  // The repaint: the frame, then per box its panel and its digit lines, nothing that erases first.
  std::vector<std::string> calls;
  // Keeps the calls made on this window and cuts off the prefix, which is 27 characters long.
  for (auto& l : testing_support::ReadLines(dir + "/t"))
    if (l.rfind("[Random Numbers Generator] ", 0) == 0) calls.push_back(l.substr(27));
  std::vector<std::string> expected{"LineTo 1 1 636 1 solid 3 ff00ff", "LineTo 636 1 636 438 solid 3 ff00ff",
                                    "LineTo 636 438 1 438 solid 3 ff00ff", "LineTo 1 438 1 1 solid 3 ff00ff"};
  const char* boxColours[6] = {"ffff00", "00ff00", "00ffff", "ff00ff", "ff0000", "0000ff"};
  const char* digitColours[6] = {"0000ff", "ff7f00", "ff00ff", "ffff00", "00ff00", "ff0000"};
  for (int k = 0; k < 6; ++k) {
    Rect b = random_numbers::RandomBoxRect(k);
    char line[128];
    std::snprintf(line, sizeof line, "Rectangle %d %d %d %d solid 5 %s c0c0c0", b.left, b.top, b.right, b.bottom,
                  boxColours[k]);
    expected.push_back(line);
    // A block is painted as ten vertical lines from cx - 3 to cx + 6: cx 147 gives x 144 to 153,
    // the columns of Rect{144, ..., 154}.
    for (const auto& block : DigitLayout(k, secondSorted[std::size_t(k)]))
      for (int x = block.cx - 3; x <= block.cx + 6; ++x) {
        std::snprintf(line, sizeof line, "LineTo %d %d %d %d solid 1 %s", x, block.top, x, block.top + 20,
                      digitColours[k]);
        expected.push_back(line);
      }
  }
  // Compares the whole sequence, so an extra, missing or reordered call on this window fails, an
  // erasing fill included.
  EXPECT_EQ(calls, expected);
}

// The seed is written out rather than searched for, so a change in the random sequence also
// changes the picture being compared.
TEST(RandomGeneratorScreen, GoldenSeed) {
  // With this seed the start-up set holds 7, 10, 40 and 44, among others.
  EXPECT_EQ(testing_support::GoldenOfScript("command " + std::to_string(shell::kCmdRandomGenerator), "random_generator",
                                            {"--seed", "5586"}),
            "");
}

}  // namespace
