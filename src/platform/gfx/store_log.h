#pragma once
// A log of the runs of pixels the drawing calls store into one surface, in the order they store them, for
// measuring a paint against the bare cost of its own stores (the benchmarks replay the log). Nothing is
// logged unless a StoreLog is alive for that surface; the drawing calls then pay one test of a pointer
// per call, and per pixel only where they store pixel by pixel.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/surface.h"

namespace platform {

// count pixels from pixel `first` of the surface (row by row), all set to `packed`. A copied run (a blit)
// and a dotted run are logged with the colour of their first pixel: what they cost is in where and how
// many pixels they store.
struct StoreRun {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  std::uint32_t packed = 0;
  bool operator==(const StoreRun&) const = default;
};

class StoreLog {
 public:
  // Logs every store into surface until destroyed; one log at a time.
  explicit StoreLog(const Surface& surface);
  ~StoreLog();
  StoreLog(const StoreLog&) = delete;
  StoreLog& operator=(const StoreLog&) = delete;

  const std::vector<StoreRun>& Runs() const { return runs_; }
  // How many pixels the runs store in all.
  std::size_t GetPixels() const;

  // The log of surface, or null when nothing is logging it.
  static StoreLog* For(const Surface& surface) {
    return active_ != nullptr && active_->surface_ == &surface ? active_ : nullptr;
  }
  // A run starting at pixel p of the logged surface.
  void Note(const std::uint32_t* p, std::size_t count, std::uint32_t packed) {
    if (count == 0) return;
    runs_.push_back({std::uint32_t(p - base_), std::uint32_t(count), packed});
  }

 private:
  static inline StoreLog* active_ = nullptr;
  const Surface* surface_;
  const std::uint32_t* base_;
  std::vector<StoreRun> runs_;
  StoreLog* previous_;
};

// What a drawing routine written for both cases is handed: NoStoreLog when nothing logs its surface, so
// that its stores compile exactly as without a log, or ToStoreLog.
struct NoStoreLog {
  void Note(const std::uint32_t*, std::size_t, std::uint32_t) const {}
};
struct ToStoreLog {
  StoreLog* log;
  void Note(const std::uint32_t* p, std::size_t count, std::uint32_t packed) const { log->Note(p, count, packed); }
};
// Calls draw(NoStoreLog) or, while surface is logged, draw(ToStoreLog).
template <class Draw>
decltype(auto) WithStoreLog(const Surface& surface, Draw&& draw) {
  if (StoreLog* log = StoreLog::For(surface)) [[unlikely]]
    return draw(ToStoreLog{log});
  return draw(NoStoreLog{});
}

// Stores the runs, in order, into pixels (at least as many as the logged surface has): a run shorter than
// 16 pixels as plain stores, a longer one a vector at a time, as the drawing calls store them.
void ReplayStores(std::uint32_t* pixels, std::span<const StoreRun> runs);

}  // namespace platform
