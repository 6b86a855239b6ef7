/*
 * Links each new log to the one active before it, and replays logged runs through FillPixels.
 */
#include "platform/gfx/store_log.h"

#include <utility>

#include "platform/gfx/pixel_fill.h"

namespace platform {

StoreLog::StoreLog(const Surface& surface)
    : surface_(&surface), base_(surface.Data()), previous_(std::exchange(active_, this)) {}

// Logs must end in reverse order of their start, or active_ could point at a destroyed one.
StoreLog::~StoreLog() { active_ = previous_; }

std::size_t StoreLog::GetPixels() const {
  std::size_t total = 0;
  for (const StoreRun& run : runs_) total += run.count;
  return total;
}

void ReplayStores(std::uint32_t* pixels, std::span<const StoreRun> runs) {
  for (const StoreRun& run : runs) FillPixels(pixels + run.first, run.count, run.packed);
}

}  // namespace platform
