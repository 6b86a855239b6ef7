#pragma once
// The periods the analyses look back over, indexed by TimePeriod 1..6: the 208, 104, 52, 26 and 12 newest
// draws (the rows of the WorkingTable from PeriodFirstRow[p] to 208), and the whole history.
#include <array>
#include <cstdint>

namespace analysis {

inline constexpr int kRecentPeriods = 5;
inline constexpr int kWholeHistory = 6;

// Entry 0 is never read.
inline constexpr std::array<std::uint8_t, 7> PeriodFirstRow{0, 1, 105, 157, 183, 197, 209};
inline constexpr std::array<std::uint8_t, 7> PeriodLength{0, 208, 104, 52, 26, 12, 0};
// What the 'OVERDUE' rating divides the counts of segment p by (segment p: the rows from PeriodFirstRow[p]
// to the row before PeriodFirstRow[p + 1]).
inline constexpr std::array<std::uint8_t, 6> OverdueDivisor{0, 104, 52, 26, 13, 6};

}  // namespace analysis
