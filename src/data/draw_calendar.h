#pragma once
// The draw calendar: the date of every draw index by the lottery's fixed schedule, the date texts and the
// month grid of the date-selection screens.
#include <array>
#include <string>

namespace data {

inline constexpr std::array<const char*, 7> DayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                     "Thursday", "Friday", "Saturday"};
inline constexpr std::array<const char*, 13> MonthNames{"",        "January",  "February", "March",  "April",
                                                        "May",     "June",     "July",     "August", "September",
                                                        "October", "November", "December"};

struct DrawDay {
  int weekday = 0;  // index into DayNames (5 Friday, 2 Tuesday)
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

// The date of draw index i (i >= 0), by the schedule's offset walk.
DrawDay DrawDate(int index);
// The draw index whose date is (year, month, day), or -1 when no draw falls on that day.
int DrawIndexOn(int year, int month, int day);
// The draws just before and just after a day that holds none: -1 where there is no draw before it.
struct NearestDraws {
  int before = -1;
  int after = -1;
};
NearestDraws DrawsAround(int year, int month, int day);
bool IsLeapYear(int year);
int MonthLength(int year, int month);
// 1 = Sunday .. 7 = Saturday, by the floating-point formula of the date-selection screens.
int FirstWeekday(int year, int month);
// The day in grid row r (1..6), column c (0..6), or 0 for an empty cell.
int GridDay(int year, int month, int row, int column);

// "Friday November 18, 1983": weekday, month, the day in width 2, a comma, the year.
std::string DateText(int index);
// The Trend Graph's end date: as DateText but with two spaces after the weekday name.
std::string TrendEndDateText(int index);
// The date text padded to 29 characters, then " (" + (drawCursor + 1) + " Draws)" or " Draw)" for 0.
std::string SelectedDateCountText(const std::string& dateText, int drawCursor);
// Adds one space at each end while the text is shorter than width (the date display's centring).
std::string CentreText(std::string text, int width);

}  // namespace data
