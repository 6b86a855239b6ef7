#pragma once
// The game every computation counts in: six different numbers drawn from a pool of 1..kPoolSize.
#include <array>
#include <cstdint>

namespace analysis {

inline constexpr int kPoolSize = 44;
inline constexpr int kNumbersDrawn = 6;
// The chance that a given number is among the six of a fair draw, 6/44.
inline constexpr double kFairShare = double(kNumbersDrawn) / kPoolSize;

// Counters indexed by number 0..kPoolSize; a record of zeros lands in entry 0, which no chart shows.
using NumberCounts = std::array<std::int16_t, kPoolSize + 1>;

}  // namespace analysis
