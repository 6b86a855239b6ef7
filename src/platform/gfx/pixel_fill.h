#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// Sets count pixels from run on to packed, the store every fill, wide pen and panel comes down to. A long
// run goes to FillLongRun, built so that the compiler stores a vector register at a time.
void FillLongRun(std::uint32_t* run, std::size_t count, std::uint32_t packed);

// A short run (the columns of a wide pen, a text cell's edge) is cheaper as a plain loop than as a call.
inline void FillPixels(std::uint32_t* run, std::size_t count, std::uint32_t packed) {
  if (count >= 16) return FillLongRun(run, count, packed);
  for (std::size_t i = 0; i < count; ++i) run[i] = packed;
}

}  // namespace platform
