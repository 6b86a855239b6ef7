#pragma once
// Simulated histories for the report tests: fair draws, and draws with one number planted at a higher share.
#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "data/draw_history.h"

namespace report_test {

// Six different numbers from 1..44; with `planted` > 0, that number is in the draw with chance
// plantedShare and the others are drawn from the remaining 43.
inline data::DrawRecord SimulatedDraw(std::mt19937_64& engine, int planted, double plantedShare) {
  std::array<std::uint8_t, 44> pool;
  for (int i = 0; i < 44; ++i) pool[std::size_t(i)] = std::uint8_t(i + 1);
  int size = 44, taken = 0;
  data::DrawRecord record{};
  if (planted > 0) {
    std::swap(pool[std::size_t(planted - 1)], pool[43]);
    size = 43;
    if (double(engine() >> 11) * 0x1p-53 < plantedShare) record[std::size_t(taken++)] = std::uint8_t(planted);
  }
  for (; taken < 6; ++taken) {
    const int pick = int(engine() % std::uint64_t(size));  // the bias of 2^64 mod 44 is far below 1e-17
    record[std::size_t(taken)] = pool[std::size_t(pick)];
    std::swap(pool[std::size_t(pick)], pool[std::size_t(--size)]);
  }
  std::sort(record.begin(), record.end());
  return record;
}

// Six different numbers from 1..pool, fair.
inline data::DrawRecord SimulatedDrawOf(std::mt19937_64& engine, int pool) {
  std::array<std::uint8_t, 44> numbers;
  for (int i = 0; i < 44; ++i) numbers[std::size_t(i)] = std::uint8_t(i + 1);
  int size = pool;
  data::DrawRecord record{};
  for (std::size_t taken = 0; taken < 6; ++taken) {
    const int pick = int(engine() % std::uint64_t(size));
    record[taken] = numbers[std::size_t(pick)];
    std::swap(numbers[std::size_t(pick)], numbers[std::size_t(--size)]);
  }
  std::sort(record.begin(), record.end());
  return record;
}

// A fair history whose first `early` draws come from 1..40 only, as an older 6-of-40 game would give.
inline data::DrawHistory TwoGameHistory(std::uint64_t seed, int early, int draws) {
  std::mt19937_64 engine(seed);
  std::vector<data::DrawRecord> records;
  for (int k = 0; k < draws; ++k) records.push_back(SimulatedDrawOf(engine, k < early ? 40 : 44));
  return *data::DrawHistory::FromDraws(records, nullptr);
}

inline data::DrawHistory SimulatedHistory(std::uint64_t seed, int draws, int planted = 0, double plantedShare = 0) {
  std::mt19937_64 engine(seed);
  std::vector<data::DrawRecord> records;
  records.reserve(std::size_t(draws));
  for (int k = 0; k < draws; ++k) records.push_back(SimulatedDraw(engine, planted, plantedShare));
  return *data::DrawHistory::FromDraws(records, nullptr);
}

}  // namespace report_test
