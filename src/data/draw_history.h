#pragma once
// The draw history: the image of the ring header, the RecentRing of the 208 newest draws and the
// DrawArchive of every draw, with the WorkingTable and DrawCount derived from it.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace data {

// Six numbers, ascending and different, each 1..44; six zeros for a draw whose numbers are not recorded.
using DrawRecord = std::array<std::uint8_t, 6>;

inline constexpr int kRingSlots = 208;
inline constexpr int kWorkingRows = 209;  // rows 1..208 the newest draws, row 209 the new-draw row
inline constexpr int kHeaderBytes = 6;
inline constexpr int kArchiveOffset = kHeaderBytes + 6 * kRingSlots;  // 1254
inline constexpr int kMinDraws = 208;
inline constexpr int kMaxDraws = 32767;  // DrawCount is a 16-bit signed value

class DrawHistory {
 public:
  // Takes an image and checks every invariant (ring position, archive length, ring placement, records
  // valid, 208..32767 draws). On a fault returns nothing and says why in error.
  static std::optional<DrawHistory> FromImage(std::vector<std::uint8_t> image, std::string* error);
  // Builds the image from every draw in index order (at least 208): the ring and header follow.
  static std::optional<DrawHistory> FromDraws(const std::vector<DrawRecord>& draws, std::string* error);

  const std::vector<std::uint8_t>& Image() const { return image_; }
  std::int16_t DrawCount() const { return drawCount_; }
  std::uint8_t RingPosition() const { return image_[0]; }
  std::uint8_t RingPasses() const { return image_[1]; }

  // Row q in 1..209, position j in 1..6.
  const DrawRecord& WorkingTable(int q) const { return working_[q]; }
  std::uint8_t WorkingTable(int q, int j) const { return working_[q][j - 1]; }
  // Draw index k in 0..DrawCount - 1, position j in 1..6.
  DrawRecord DrawArchive(int k) const;
  std::uint8_t DrawArchive(int k, int j) const { return image_[kArchiveOffset + 6 * k + (j - 1)]; }
  // The six numbers of draw k where they are stored, without a copy, for scans over the whole archive.
  std::span<const std::uint8_t, 6> ArchiveNumbers(int k) const {
    return std::span<const std::uint8_t, 6>(image_.data() + kArchiveOffset + 6 * k, 6);
  }
  // RecentRing slot s in 1..208.
  DrawRecord RecentRing(int s) const;

  // How often each number was drawn in draws 0..lastDraw (lastDraw in 0..DrawCount - 1): count[n] for
  // n = 1..44, and in count[0] six for every draw whose numbers are not recorded. The counts are kept at
  // every kCountStep draws, so that this reads at most kCountStep - 1 draws, whatever the history's length.
  std::array<int, 45> CountsThrough(int lastDraw) const;
  static constexpr int kCountStep = 256;

  // Stores record (valid, ascending) as draw k, one of the 208 newest; rebuilds the WorkingTable.
  void ReplaceDraw(int k, const DrawRecord& record);
  // Stores record as draw DrawCount; refused, with nothing changed, when the history is full.
  bool AppendDraw(const DrawRecord& record, std::string* error);

  bool operator==(const DrawHistory& o) const { return image_ == o.image_; }

 private:
  DrawHistory() = default;
  void BuildWorkingTable();
  void BuildStepCounts();
  std::vector<std::uint8_t> image_;
  // stepCounts_[s]: the counts of draws 0..s * kCountStep - 1, for every s up to DrawCount / kCountStep.
  std::vector<std::array<int, 45>> stepCounts_;
  std::array<DrawRecord, kWorkingRows + 1> working_{};  // index 0 unused
  std::int16_t drawCount_ = 0;
};

// True when record is six different numbers 1..44 in ascending order, or six zeros (allowZero).
bool IsValidRecord(const DrawRecord& record, bool allowZero);

// The built-in history (the embedded CSV, read by the import reader).
const DrawHistory& BuiltinHistory();

}  // namespace data
