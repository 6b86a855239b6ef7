#include "platform/gfx/store_log.h"

#include <cwchar>
#include <utility>

namespace platform {

StoreLog::StoreLog(const Surface& surface)
    : surface_(&surface), base_(surface.data()), previous_(std::exchange(active_, this)) {}

StoreLog::~StoreLog() { active_ = previous_; }

std::size_t StoreLog::pixels() const {
  std::size_t total = 0;
  for (const StoreRun& run : runs_) total += run.count;
  return total;
}

void ReplayStores(std::uint32_t* pixels, std::span<const StoreRun> runs) {
  static_assert(sizeof(wchar_t) == sizeof(std::uint32_t), "wmemset stores whole pixels");
  for (const StoreRun& run : runs) {
    std::uint32_t* p = pixels + run.first;
    if (run.count < 16) {
      for (std::uint32_t i = 0; i < run.count; ++i) p[i] = run.packed;
      continue;
    }
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(run.packed), run.count);
  }
}

}  // namespace platform
