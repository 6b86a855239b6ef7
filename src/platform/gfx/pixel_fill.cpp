#include "platform/gfx/pixel_fill.h"

#include <algorithm>

namespace platform {

// A plain store of 32-bit words, the same on every system (a wide-character fill would assume that
// wchar_t is 4 bytes, true on Linux only). GCC at -O2 neither vectorises nor unrolls it on its own, so
// CMakeLists.txt builds this one file with both; on x86-64 Linux a second copy for AVX2, chosen when the
// program loads, stores 32 bytes at a time as the C library's memset does, so the fill keeps its pace.
#if defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("avx2", "default")))
#endif
void FillLongRun(std::uint32_t* run, std::size_t count, std::uint32_t packed) {
  std::fill_n(run, count, packed);
}

}  // namespace platform
