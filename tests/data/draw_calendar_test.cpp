/*
 * Holds the draw calendar against the standard library's calendar and against fixed texts.
 * TrueDate rebuilds the schedule on its own, giving a second source for the date and weekday of
 * each index, and CellOf searches the month grid for a day. The remaining tests fix the layout of
 * the date texts, where the number of spaces matters.
 */
#include "data/draw_calendar.h"

#include <gtest/gtest.h>

#include <chrono>

#include "data/draw_history.h"

namespace {

using namespace std::chrono;

// The schedule written with the standard calendar: weekly from Friday November 18, 1983 up to index 123,
// then Fridays from April 4, 1986 with a Tuesday four days after each.
sys_days TrueDate(int index) {
  // Index 124 would come out the same by this rule, since April 4, 1986 is a week after index 123;
  // the two rules part at 125.
  if (index <= 123) return sys_days(year{1983} / November / 18) + days{7 * index};
  // Two draws make a week, so j / 2 counts the weeks and j % 2 picks the Tuesday. Index 125 has j
  // = 1 and gives April 8; index 126 has j = 2 and gives April 11.
  const int j = index - 124;
  return sys_days(year{1986} / April / 4) + days{7 * (j / 2) + 4 * (j % 2)};
}

TEST(DrawCalendar, AgreesWithTheStandardCalendarForEveryIndex) {
  // 9484 (Friday December 13, 2075) is as far as the 16-bit steps reach; the walk goes on to the largest
  // history, past 2100, where a leap day is skipped.
  for (int i = 0; i <= data::kMaxDraws; ++i) {
    const sys_days truth = TrueDate(i);
    const year_month_day ymd{truth};
    const data::DrawDay d = data::DrawDate(i);
    ASSERT_EQ(d.year, int(ymd.year())) << "index " << i;
    ASSERT_EQ(d.month, int(unsigned(ymd.month()))) << "index " << i;
    ASSERT_EQ(d.day, int(unsigned(ymd.day()))) << "index " << i;
    ASSERT_EQ(d.weekday, int(weekday{truth}.c_encoding())) << "index " << i;
    // Weekdays count from Sunday = 0, so 5 is Friday and 2 is Tuesday. This checks the pattern
    // without going through TrueDate's dates.
    ASSERT_EQ(d.weekday, i <= 124 || (i - 124) % 2 == 0 ? 5 : 2) << "index " << i;
  }
}

TEST(DrawCalendar, DateTextsOfTellingIndices) {
  struct Case {
    int index;
    const char* text;
  };
  // A day below 10 is padded with a space to two places, hence the double space in January  6. The
  // indices sit around the change at 124, year ends and a leap day.
  for (const Case& c :
       {Case{0, "Friday November 18, 1983"}, Case{6, "Friday December 30, 1983"}, Case{7, "Friday January  6, 1984"},
        Case{123, "Friday March 28, 1986"}, Case{124, "Friday April  4, 1986"}, Case{125, "Tuesday April  8, 1986"},
        Case{126, "Friday April 11, 1986"}, Case{482, "Friday September  8, 1989"},
        Case{723, "Tuesday December 31, 1991"}, Case{1052, "Friday February 24, 1995"},
        Case{1259, "Tuesday February 18, 1997"}, Case{1260, "Friday February 21, 1997"},
        Case{1575, "Tuesday February 29, 2000"}, Case{9484, "Friday December 13, 2075"}}) {
    EXPECT_EQ(data::DateText(c.index), c.text) << c.index;
  }
  // This form has two spaces after the weekday, unlike DateText.
  EXPECT_EQ(data::TrendEndDateText(599), "Tuesday  October 23, 1990");
  EXPECT_EQ(data::TrendEndDateText(1259), "Tuesday  February 18, 1997");
}

TEST(DrawCalendar, LeapYears) {
  for (int y : {1984, 1988, 1992, 1996, 2000, 2004, 2096}) EXPECT_TRUE(data::IsLeapYear(y)) << y;
  // 2100 and 2200 divide by 4 but are common years, while 2000 above is a leap year because it
  // divides by 400.
  for (int y : {1983, 1985, 1986, 1997, 1999, 2001, 2100, 2200}) EXPECT_FALSE(data::IsLeapYear(y)) << y;
  EXPECT_EQ(data::MonthLength(2000, 2), 29);
  EXPECT_EQ(data::MonthLength(1997, 2), 28);
  EXPECT_EQ(data::MonthLength(1986, 3), 31);
  EXPECT_EQ(data::MonthLength(1983, 11), 30);
}

TEST(DrawCalendar, FirstWeekdayAndLengthAgreeWithTheStandardCalendar) {
  for (int y = 1983; y <= 2299; ++y) {
    for (unsigned m = 1; m <= 12; ++m) {
      const year_month_day first{year{y} / month{m} / 1};
      // FirstWeekday counts from Sunday = 1 and the standard encoding from Sunday = 0, hence the +
      // 1. November 1, 1983 was a Tuesday: 2 there, 3 here.
      ASSERT_EQ(data::FirstWeekday(y, int(m)), int(weekday{sys_days(first)}.c_encoding()) + 1) << y << "-" << m;
      ASSERT_EQ(data::MonthLength(y, int(m)), int(unsigned(year_month_day_last{year{y} / month{m} / last}.day())))
          << y << "-" << m;
    }
  }
}

// Where a day stands in the grid: {row, column}, or {0, 0} when it is not in it.
std::pair<int, int> CellOf(int y, int m, int day) {
  // Rows count from 1 but columns from 0, with Sunday in column 0. That leaves {0, 0} free to mean
  // not found.
  for (int r = 1; r <= 6; ++r) {
    for (int c = 0; c <= 6; ++c) {
      if (data::GridDay(y, m, r, c) == day) return {r, c};
    }
  }
  return {0, 0};
}

TEST(DrawCalendar, MonthGrids) {
  struct Case {
    int year, month, firstColumn, days, markedDay, row, column;
  };
  for (const Case& c : {Case{1983, 11, 2, 30, 18, 3, 5}, Case{1986, 3, 6, 31, 28, 5, 5}, Case{1997, 2, 6, 28, 18, 4, 2},
                        Case{2000, 2, 2, 29, 29, 5, 2}}) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    EXPECT_EQ(data::FirstWeekday(c.year, c.month) - 1, c.firstColumn);
    EXPECT_EQ(CellOf(c.year, c.month, 1), std::make_pair(1, c.firstColumn));
    EXPECT_EQ(CellOf(c.year, c.month, c.markedDay), std::make_pair(c.row, c.column));
    // The day after the month's last must not appear, so the cells behind the end stay empty.
    EXPECT_EQ(CellOf(c.year, c.month, c.days + 1), std::make_pair(0, 0));
    int filled = 0;
    for (int r = 1; r <= 6; ++r) {
      // An empty cell is 0, so this counts the cells that hold a day; a day shown twice or left
      // out would change the sum.
      for (int col = 0; col <= 6; ++col) filled += data::GridDay(c.year, c.month, r, col) ? 1 : 0;
    }
    EXPECT_EQ(filled, c.days);
  }
  // March 1986 needs the sixth row.
  EXPECT_EQ(CellOf(1986, 3, 30), std::make_pair(6, 0));
  // March 1 is a Saturday and stands alone in row 1. Rows 2 to 5 take days 2 to 29, which leaves
  // 30 and 31 for row 6.
  EXPECT_EQ(CellOf(1986, 3, 31), std::make_pair(6, 1));
  EXPECT_EQ(data::GridDay(1986, 3, 1, 5), 0);
}

TEST(DrawCalendar, SelectedDateCountText) {
  EXPECT_EQ(data::SelectedDateCountText(data::DateText(0), 0), "Friday November 18, 1983      (1 Draw)");
  // The second argument is the index of the draw, and the count shown is one more. The date is
  // padded to 29 characters and a space follows, so the bracket begins at the same place for dates
  // of 24 and 25 characters.
  EXPECT_EQ(data::SelectedDateCountText(data::DateText(1259), 1259), "Tuesday February 18, 1997     (1260 Draws)");
  EXPECT_EQ(data::SelectedDateCountText(data::DateText(1), 1), "Friday November 25, 1983      (2 Draws)");
  // The longest date text still gets its padding to 29.
  EXPECT_EQ(data::SelectedDateCountText("Wednesday September 30, 2099", 9), "Wednesday September 30, 2099  (10 Draws)");
}

TEST(DrawCalendar, CentreText) {
  const std::string big = data::CentreText(data::DateText(0), 50);
  EXPECT_EQ(big, std::string(13, ' ') + "Friday November 18, 1983" + std::string(13, ' '));
  EXPECT_EQ(data::CentreText("November  1983", 30), std::string(8, ' ') + "November  1983" + std::string(8, ' '));
  // Half of an odd remainder is rounded up on both sides: 30 - 11 = 19 gives 10 spaces each, and
  // the result is 31 characters, one more than the width asked for.
  EXPECT_EQ(data::CentreText("March  1986", 30), std::string(10, ' ') + "March  1986" + std::string(10, ' '));
  // A text wider than the field comes back whole, neither cut nor padded.
  EXPECT_EQ(data::CentreText(std::string(40, 'x'), 30), std::string(40, 'x'));
}

}  // namespace
