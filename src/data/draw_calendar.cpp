#include "data/draw_calendar.h"

#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace data {

namespace {

constexpr std::array<int, 13> MonthLengths{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kFriday = 5, kTuesday = 2;
constexpr int kLastWeeklyDraw = 123;

// Days from the first day of (year, month) to the same day four years later, for a month after February:
// the Februaries in between are those of year + 1 .. year + 4.
int FourYearDays(int year) {
  int days = 4 * 365;
  for (int y = year + 1; y <= year + 4; ++y) days += IsLeapYear(y) ? 1 : 0;
  return days;
}

std::string Width2(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d", v);
  return buf;
}

std::string DateTextWith(int index, const char* afterWeekday) {
  const DrawDay d = DrawDate(index);
  return std::string(DayNames[d.weekday]) + afterWeekday + MonthNames[d.month] + " " + Width2(d.day) + ", " +
         std::to_string(d.year);
}

// Days from the first draw to (year, month, day) by the standard calendar; negative before it. Used only
// to guess an index, which DrawDate then confirms, so the schedule stays the one authority on dates.
long DaysFromFirstDraw(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year{year} / std::chrono::month(unsigned(month)) / std::chrono::day(unsigned(day))};
  return long((date - sys_days{1983y / November / 18}).count());
}

// The index of the last draw on or before a day `days` after the first draw (days >= 0).
int LastDrawBy(long days) {
  constexpr long kFirstTwiceWeekly = 7L * (kLastWeeklyDraw + 1);
  if (days < kFirstTwiceWeekly) return int(days / 7);
  const long e = days - kFirstTwiceWeekly;
  return int(kLastWeeklyDraw + 1 + 2 * (e / 7) + (e % 7 >= 4 ? 1 : 0));
}

bool SameDay(const DrawDay& d, int year, int month, int day) {
  return d.year == year && d.month == month && d.day == day;
}

}  // namespace

int DrawIndexOn(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > MonthLength(year, month)) return -1;
  const long days = DaysFromFirstDraw(year, month, day);
  if (days < 0 || days > 7L * 40000) return -1;
  const int index = LastDrawBy(days);
  return SameDay(DrawDate(index), year, month, day) ? index : -1;
}

NearestDraws DrawsAround(int year, int month, int day) {
  NearestDraws n;
  const long days = DaysFromFirstDraw(year, month, day);
  if (days < 0) {
    n.after = 0;
    return n;
  }
  n.before = LastDrawBy(days);
  n.after = n.before + 1;
  if (SameDay(DrawDate(n.before), year, month, day)) n.before -= 1;
  return n;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year == 2000; }

int MonthLength(int year, int month) {
  assert(month >= 1 && month <= 12);
  return month == 2 && IsLeapYear(year) ? 29 : MonthLengths[month];
}

DrawDay DrawDate(int index) {
  assert(index >= 0);
  DrawDay d;
  int offset;
  if (index <= kLastWeeklyDraw) {
    offset = 7 * index + 18;
    d.month = 11;
    d.year = 1983;
    d.weekday = kFriday;
  } else {
    const int j = index - 124;
    offset = 7 * (j / 2) + 4;
    d.month = 4;
    d.year = 1986;
    d.weekday = kFriday;
    if (j % 2 == 1) {
      d.weekday = kTuesday;
      offset += 4;
    }
  }
  // Skip whole four-year spans. Each holds exactly one February 29 up to 2096; the span is measured by
  // the leap rule rather than taken as 1461 days, so that dates stay right past the year 2100, which a
  // history of many draws can reach.
  for (int span = FourYearDays(d.year); offset > span; span = FourYearDays(d.year)) {
    offset -= span;
    d.year += 4;
  }
  while (offset > MonthLength(d.year, d.month)) {
    offset -= MonthLength(d.year, d.month);
    if (++d.month == 13) {
      d.month = 1;
      ++d.year;
    }
  }
  d.day = offset;
  return d;
}

int FirstWeekday(int year, int month) {
  int y = year, m = month;
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  const int c = y > 2000 ? 1 : 0;
  const int w = int(std::trunc(1.25 * y)) - c * int(std::trunc(0.01 * (y - 2000))) + int(std::trunc(2.59 * (m - 2)));
  return w % 7 + 1;
}

int GridDay(int year, int month, int row, int column) {
  const int d = 7 * (row - 1) + column - FirstWeekday(year, month) + 2;
  return d < 1 || d > MonthLength(year, month) ? 0 : d;
}

std::string DateText(int index) { return DateTextWith(index, " "); }

std::string TrendEndDateText(int index) { return DateTextWith(index, "  "); }

std::string SelectedDateCountText(const std::string& dateText, int drawCursor) {
  std::string s = dateText;
  if (s.size() < 29) s.append(29 - s.size(), ' ');
  return s + " (" + std::to_string(drawCursor + 1) + (drawCursor == 0 ? " Draw)" : " Draws)");
}

std::string CentreText(std::string text, int width) {
  while (int(text.size()) < width) text = " " + text + " ";
  return text;
}

}  // namespace data
