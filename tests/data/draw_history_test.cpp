/*
 * Exercises the history's byte image and the views on it: the archive of all draws, a ring of the
 * newest 208, and the working table that reads the ring from oldest to newest. Histories come from
 * the built-in data, FromDraws or FromImage, and are then changed by AppendDraw and ReplaceDraw.
 * Archive, ring and header must agree after every change, and so must the kept counts behind
 * CountsThrough. Refused input has to leave the history as it was.
 */
#include "data/draw_history.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "data/test_history.h"

namespace {

using data::BuiltinHistory;
using data::DrawHistory;
using data::DrawRecord;
using data_test::SyntheticHistory;
using data_test::SyntheticRecord;

// Differs from the built-in draw 1259 in each of its six places, so replacing that draw changes
// all the bytes of the record.
const DrawRecord kNewRecord{3, 9, 17, 22, 30, 41};

TEST(DrawHistory, BuiltinImageHeaderAndWorkingTable) {
  const DrawHistory& h = BuiltinHistory();
  const std::vector<std::uint8_t>& image = h.Image();
  // The size is 6 header bytes, 208 ring slots of 6 bytes and 1260 archive records of 6 bytes: 6 +
  // 1248 + 7560 = 8814.
  ASSERT_EQ(image.size(), 8814u);
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 6),
            (std::vector<std::uint8_t>{12, 6, 192, 154, 0, 0}));
  // Position and passes are the first two header bytes, and together they give the number of
  // draws: 6 * 208 + 12 = 1260.
  EXPECT_EQ(h.RingPosition(), 12);
  EXPECT_EQ(h.RingPasses(), 6);
  EXPECT_EQ(h.DrawCount(), 1260);

  struct Row {
    int q;
    DrawRecord record;
  };
  // Row q shows draw 1260 - 209 + q, so row 1 is draw 1052 and row 208 is draw 1259. Row 209 lies
  // past the newest draw and reads as zeros.
  for (const Row& row :
       {Row{1, {1, 12, 15, 16, 31, 32}}, Row{196, {6, 8, 12, 23, 28, 43}}, Row{197, {6, 7, 29, 35, 39, 41}},
        Row{208, {1, 2, 5, 12, 42, 44}}, Row{209, {0, 0, 0, 0, 0, 0}}}) {
    EXPECT_EQ(h.WorkingTable(row.q), row.record) << "row " << row.q;
  }
  // Rows 196 and 197 come from the last and the first ring slot; row 1 from slot 13.
  EXPECT_EQ(h.WorkingTable(196), h.RecentRing(208));
  // Draw k sits in slot k % 208 + 1. Row 196 is draw 1247, remainder 207, slot 208; row 197 is
  // draw 1248, remainder 0, and starts again at slot 1.
  EXPECT_EQ(h.WorkingTable(197), h.RecentRing(1));
  EXPECT_EQ(h.WorkingTable(1), h.RecentRing(13));
  for (int q = 1; q <= 208; ++q) ASSERT_EQ(h.WorkingTable(q), h.DrawArchive(1260 - 209 + q)) << "row " << q;
  EXPECT_EQ(h.DrawArchive(1053, 1), 2);
  EXPECT_EQ(h.DrawArchive(1053, 6), 39);
  EXPECT_EQ(h.WorkingTable(208, 6), 44);
}

TEST(DrawHistory, FromDrawsFillsRingByPlacementRule) {
  struct Case {
    int count, position, passes;
  };
  // Position runs 1..208 and never 0, so a full ring keeps position 208 and the pass is counted
  // only with the next draw: 208 gives (208, 0) and 209 gives (1, 1). For 32767 it is 157 * 208 +
  // 111.
  for (const Case& c :
       {Case{208, 208, 0}, Case{209, 1, 1}, Case{416, 208, 1}, Case{1260, 12, 6}, Case{32767, 111, 157}}) {
    DrawHistory h = SyntheticHistory(c.count);
    EXPECT_EQ(h.DrawCount(), c.count);
    EXPECT_EQ(h.RingPosition(), c.position) << c.count;
    EXPECT_EQ(h.RingPasses(), c.passes) << c.count;
    EXPECT_EQ(h.Image().size(), std::size_t(1254 + 6 * c.count));
    // Only the newest 208 draws are in the ring; older ones have been overwritten and live in the
    // archive alone.
    for (int k = c.count - 208; k < c.count; ++k) ASSERT_EQ(h.RecentRing(k % 208 + 1), SyntheticRecord(k)) << k;
    EXPECT_EQ(h.WorkingTable(1), SyntheticRecord(c.count - 208));
    EXPECT_EQ(h.WorkingTable(208), SyntheticRecord(c.count - 1));
  }
}

TEST(DrawHistory, RingPosition208ReadsSlotsInOrder) {
  DrawHistory h = SyntheticHistory(416);
  ASSERT_EQ(h.RingPosition(), 208);
  // With the newest draw in the last slot, the oldest is in slot 1, so rows and slots run together
  // without a wrap.
  for (int q = 1; q <= 208; ++q) ASSERT_EQ(h.WorkingTable(q), h.RecentRing(q)) << q;
}

TEST(DrawHistory, AppendAtPosition208WrapsToSlotOne) {
  DrawHistory h = SyntheticHistory(416);
  // The new draw has index 416, and 416 % 208 = 0 puts it in slot 1.
  ASSERT_TRUE(h.AppendDraw(kNewRecord, nullptr));
  EXPECT_EQ(h.RingPosition(), 1);
  EXPECT_EQ(h.RingPasses(), 2);
  EXPECT_EQ(h.DrawCount(), 417);
  EXPECT_EQ(h.RecentRing(1), kNewRecord);
  EXPECT_EQ(h.DrawArchive(416), kNewRecord);
  // Slot 1 lost draw 208, which the archive keeps.
  EXPECT_EQ(h.DrawArchive(208), SyntheticRecord(208));
  EXPECT_EQ(h.WorkingTable(1), SyntheticRecord(209));
  EXPECT_EQ(h.WorkingTable(208), kNewRecord);
  EXPECT_EQ(h.WorkingTable(209), DrawRecord{});
  // Loading the image again runs the checks of FromImage on what the append wrote to header, ring
  // and archive.
  EXPECT_EQ(h, *DrawHistory::FromImage(h.Image(), nullptr));
}

TEST(DrawHistory, AppendOnBuiltinHistory) {
  DrawHistory h = BuiltinHistory();
  ASSERT_TRUE(h.AppendDraw(kNewRecord, nullptr));
  EXPECT_EQ(h.DrawCount(), 1261);
  EXPECT_EQ(h.RingPosition(), 13);
  EXPECT_EQ(h.RingPasses(), 6);
  EXPECT_EQ(h.DrawArchive(1260), kNewRecord);
  EXPECT_EQ(h.RecentRing(13), kNewRecord);
  EXPECT_EQ(h.WorkingTable(208), kNewRecord);
  // The window moved on by one draw: row 1 now shows draw 1053, and 1052 has left the table.
  EXPECT_EQ(h.WorkingTable(1), (DrawRecord{2, 4, 29, 32, 36, 39}));
  EXPECT_EQ(h.WorkingTable(209), DrawRecord{});
  EXPECT_EQ(h.Image().size(), 8820u);
  std::string error;
  EXPECT_TRUE(DrawHistory::FromImage(h.Image(), &error)) << error;
}

TEST(DrawHistory, ReplaceNewestChangesOnlyItsArchiveRecordRingSlotAndRow) {
  const DrawHistory& before = BuiltinHistory();
  DrawHistory h = before;
  h.ReplaceDraw(1259, kNewRecord);
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < h.Image().size(); ++i) {
    if (h.Image()[i] != before.Image()[i]) changed.push_back(i);
  }
  std::vector<std::size_t> expected;
  // Slot 1 begins at byte 6, right after the header, so slot s begins at 6 * s. Draw 1259 is in
  // slot 12.
  for (std::size_t j = 0; j < 6; ++j) expected.push_back(6 * 12 + j);
  // The archive begins at byte 1254, after the header and the ring. The ring's bytes come first
  // because changed was collected in ascending order.
  for (std::size_t j = 0; j < 6; ++j) expected.push_back(1254 + 6 * 1259 + j);
  EXPECT_EQ(changed, expected);
  for (int q = 1; q <= 209; ++q) {
    EXPECT_EQ(h.WorkingTable(q), q == 208 ? kNewRecord : before.WorkingTable(q)) << "row " << q;
  }
  EXPECT_EQ(h.DrawCount(), 1260);
}

TEST(DrawHistory, ReplaceOldestOfTheRingUsesItsSlot) {
  DrawHistory h = BuiltinHistory();
  h.ReplaceDraw(1052, kNewRecord);
  // Draw 1052 is the oldest one still in the ring: 1052 % 208 = 12, so it is in slot 13 and shows
  // in row 1.
  EXPECT_EQ(h.RecentRing(13), kNewRecord);
  EXPECT_EQ(h.DrawArchive(1052), kNewRecord);
  EXPECT_EQ(h.WorkingTable(1), kNewRecord);
}

TEST(DrawHistory, FullHistoryRefusesAppendAndStaysUnchanged) {
  // One draw short of the limit, so that the first append must succeed and the second must fail.
  DrawHistory h = SyntheticHistory(32766);
  std::string error;
  ASSERT_TRUE(h.AppendDraw(kNewRecord, &error)) << error;
  EXPECT_EQ(h.DrawCount(), 32767);
  EXPECT_EQ(h.RingPasses(), 157);
  // Copied between the two appends, to show that the refused one touches neither the image nor the
  // count.
  const DrawHistory full = h;
  EXPECT_FALSE(h.AppendDraw(kNewRecord, &error));
  EXPECT_NE(error.find("full"), std::string::npos) << error;
  EXPECT_NE(error.find("32767"), std::string::npos) << error;
  EXPECT_EQ(h, full);
  EXPECT_EQ(h.DrawCount(), 32767);
}

TEST(DrawHistory, AppendRefusesAnInvalidRecord) {
  DrawHistory h = SyntheticHistory(300);
  const DrawHistory before = h;
  std::string error;
  // In turn: all zeros, a number above 44, a pair out of order and a repeated number. A history
  // may hold an unrecorded draw, but AppendDraw does not accept one.
  for (const DrawRecord& bad :
       {DrawRecord{}, DrawRecord{1, 2, 3, 4, 5, 45}, DrawRecord{2, 1, 3, 4, 5, 6}, DrawRecord{1, 1, 3, 4, 5, 6}}) {
    EXPECT_FALSE(h.AppendDraw(bad, &error));
    EXPECT_EQ(h, before);
  }
}

TEST(DrawHistory, IsValidRecord) {
  EXPECT_TRUE(data::IsValidRecord({1, 2, 3, 4, 5, 44}, false));
  // The second argument admits only the record of six zeros; a single zero among real numbers is
  // refused even then.
  EXPECT_TRUE(data::IsValidRecord({}, true));
  EXPECT_FALSE(data::IsValidRecord({}, false));
  EXPECT_FALSE(data::IsValidRecord({0, 2, 3, 4, 5, 6}, true));
  EXPECT_FALSE(data::IsValidRecord({1, 2, 3, 4, 6, 5}, false));
  EXPECT_FALSE(data::IsValidRecord({1, 2, 3, 4, 5, 5}, false));
  EXPECT_FALSE(data::IsValidRecord({1, 2, 3, 4, 5, 45}, false));
}

// Each image breaks one invariant; fromImage refuses it and names what is wrong.
TEST(DrawHistory, FromImageRefusesBrokenImages) {
  // A copy, so that each case below begins with an intact image and breaks one thing only.
  const std::vector<std::uint8_t> good = BuiltinHistory().Image();
  struct Case {
    const char* what;
    void (*breakIt)(std::vector<std::uint8_t>&);
    const char* reason;
  };
  // The reason is only a part of the message. Seven passes with position 12 claim 7 * 208 + 12 =
  // 1468 draws, more than the archive holds. The offsets follow the layout: 1254 + 6 * k for draw
  // k, 6 * s for ring slot s.
  const Case cases[] = {
      {"truncated", [](std::vector<std::uint8_t>& i) { i.pop_back(); }, "8813 bytes"},
      {"one record too many", [](std::vector<std::uint8_t>& i) { i.insert(i.end(), 6, 1); }, "8820 bytes"},
      {"shorter than the header and ring", [](std::vector<std::uint8_t>& i) { i.resize(100); }, "100 bytes"},
      {"ring position 0", [](std::vector<std::uint8_t>& i) { i[0] = 0; }, "ring position is 0"},
      {"ring position 209", [](std::vector<std::uint8_t>& i) { i[0] = 209; }, "ring position is 209"},
      {"more passes than fit the archive", [](std::vector<std::uint8_t>& i) { i[1] = 7; }, "1468 draws"},
      {"a byte above 44 in an old draw", [](std::vector<std::uint8_t>& i) { i[1254 + 6 * 700 + 5] = 45; }, "draw 700"},
      {"an unsorted old draw", [](std::vector<std::uint8_t>& i) { std::swap(i[1254 + 6 * 5], i[1254 + 6 * 5 + 1]); },
       "draw 5"},
      {"a zero in a recorded draw", [](std::vector<std::uint8_t>& i) { i[1254 + 6 * 3] = 0; }, "draw 3"},
      {"ring slot disagreeing with the archive", [](std::vector<std::uint8_t>& i) { i[6 * 100 + 2] ^= 1; },
       "ring slot 100"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> image = good;
    c.breakIt(image);
    std::string error;
    EXPECT_FALSE(DrawHistory::FromImage(image, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  // Too few draws: a header for 207.
  std::vector<std::uint8_t> small = SyntheticHistory(208).Image();
  // With 0 passes the header now claims 207 draws.
  small[0] = 207;
  // One archive record goes as well, so that the size agrees with the header and the low count is
  // what gets refused.
  small.resize(small.size() - 6);
  std::string error;
  EXPECT_FALSE(DrawHistory::FromImage(small, &error));
  EXPECT_NE(error.find("207 draws"), std::string::npos) << error;
}

TEST(DrawHistory, FromDrawsRefusesTooFewTooManyAndBadRecords) {
  std::string error;
  // 207 and 32768 are the nearest counts outside the accepted range of 208..32767.
  EXPECT_FALSE(DrawHistory::FromDraws(data_test::SyntheticDraws(207), &error));
  EXPECT_FALSE(DrawHistory::FromDraws(data_test::SyntheticDraws(32768), &error));
  std::vector<DrawRecord> draws = data_test::SyntheticDraws(208);
  draws[10] = {1, 2, 3, 4, 5, 45};
  EXPECT_FALSE(DrawHistory::FromDraws(draws, &error));
  EXPECT_NE(error.find("draw 10"), std::string::npos) << error;
}

}  // namespace

namespace {

// Every draw up to lastDraw, counted one by one.
std::array<int, 45> CountedOneByOne(const DrawHistory& h, int lastDraw) {
  // Serves as the reference for CountsThrough: it reads the archive only and uses none of the kept
  // counts. Counter 0 takes the zeros of unrecorded draws.
  std::array<int, 45> count{};
  for (int k = 0; k <= lastDraw; ++k)
    for (int j = 1; j <= 6; ++j) ++count[h.DrawArchive(k, j)];
  return count;
}

// The draws where the kept counts start and end a step, and a few between.
std::vector<int> DrawsAroundTheSteps(int drawCount) {
  // These four are added without a check, so drawCount must be above 100.
  std::vector<int> draws{0, 1, 2, 100};
  // A step of kCountStep draws ends at draw s - 1, so the loop goes on as long as that draw
  // exists. The two draws on each side of the border are taken, apart from those past the end.
  for (int s = DrawHistory::kCountStep; s - 1 < drawCount; s += DrawHistory::kCountStep)
    for (int k : {s - 2, s - 1, s, s + 1})
      if (k < drawCount) draws.push_back(k);
  // The newest draw may be in the list already; checking it twice does no harm.
  draws.push_back(drawCount - 1);
  return draws;
}

TEST(DrawHistory, CountsThroughAnyDrawAreThoseCountedOneByOne) {
  // The built-in history holds unrecorded draws (six zeros); the synthetic one ends just past a step.
  for (const DrawHistory& h : {BuiltinHistory(), SyntheticHistory(2 * DrawHistory::kCountStep + 3)})
    for (int last : DrawsAroundTheSteps(h.DrawCount()))
      EXPECT_EQ(h.CountsThrough(last), CountedOneByOne(h, last)) << h.DrawCount() << " draws, through " << last;
}

TEST(DrawHistory, CountsFollowAppendsAcrossAStepAndReplacedDraws) {
  // Starts three draws short of a step, so that the appends complete one and start the next.
  DrawHistory h = SyntheticHistory(2 * DrawHistory::kCountStep - 3);
  // The third append brings the count to exactly 2 * kCountStep, and the next three begin a new
  // step.
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(h.AppendDraw(SyntheticRecord(1000 + i), nullptr));
    // The newest draw and one a step back are replaced too: every kept count after them changes.
    h.ReplaceDraw(h.DrawCount() - 1, kNewRecord);
    // The history grows by one each round, so a different old draw is replaced each time. Counts
    // through a draw from there on have to follow, while those through earlier draws must stay.
    h.ReplaceDraw(h.DrawCount() - 200, SyntheticRecord(2000 + i));
    // Comparing after every round, and not just at the end, catches counts that are wrong only
    // while a step is being completed.
    for (int last : DrawsAroundTheSteps(h.DrawCount()))
      EXPECT_EQ(h.CountsThrough(last), CountedOneByOne(h, last)) << h.DrawCount() << " draws, through " << last;
  }
}

}  // namespace
