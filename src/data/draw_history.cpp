/*
 * Keeps a whole history in one byte image: a six-byte header, a ring of the newest 208 draws, then
 * the archive of every draw. Both ways of building one end in FromImage, which checks the image
 * before deriving the working table and the step counts from it. Later changes write the archive
 * and the ring together and then bring the derived tables up to date, so the copies of a draw
 * agree. The built-in history is read once from embedded text and shared.
 */
#include "data/draw_history.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "data/history_csv.h"

namespace data {

// A const at namespace scope is private to its source file unless declared extern, so the word is
// needed to reach the embedded bytes.
extern const unsigned char kBuiltinHistoryCsv[];
extern const std::size_t kBuiltinHistoryCsvSize;

namespace {

// The reserved header bytes of the built-in image; nothing reads them, every image we build carries them.
constexpr std::array<std::uint8_t, 4> kReserved{192, 154, 0, 0};

std::string RecordText(const DrawRecord& r) {
  std::string s;
  for (std::uint8_t n : r) {
    if (!s.empty()) s += ' ';
    s += std::to_string(n);
  }
  return s;
}

// A caller that does not want the reason may pass null.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

// Each number must be greater than the one before it, which rules out duplicates as well as
// disorder. A record with only some zeros fails even with allowZero.
bool IsValidRecord(const DrawRecord& record, bool allowZero) {
  if (allowZero && record == DrawRecord{}) return true;
  for (int j = 0; j < 6; ++j) {
    if (record[j] < 1 || record[j] > 44) return false;
    if (j > 0 && record[j] <= record[j - 1]) return false;
  }
  return true;
}

std::optional<DrawHistory> DrawHistory::FromImage(std::vector<std::uint8_t> image, std::string* error) {
  // The size is checked first, since the header bytes and the ring are read without bounds checks.
  if (image.size() < std::size_t(kArchiveOffset)) {
    SetError(error, "it holds " + std::to_string(image.size()) + " bytes, less than the " +
                        std::to_string(kArchiveOffset) + " of the header and the ring");
    return std::nullopt;
  }
  const int position = image[0], passes = image[1];
  if (position < 1 || position > kRingSlots) {
    SetError(error, "its ring position is " + std::to_string(position) + ", outside 1..208");
    return std::nullopt;
  }
  // Passes counts the full rounds of the ring before the current one: position 1 with 1 pass is
  // 208 + 1 = 209 draws. The upper limit also keeps the count within the 16-bit drawCount_.
  const long count = long(kRingSlots) * passes + position;
  if (count < kMinDraws || count > kMaxDraws) {
    SetError(error, "its header gives " + std::to_string(count) + " draws, outside " + std::to_string(kMinDraws) +
                        ".." + std::to_string(kMaxDraws));
    return std::nullopt;
  }
  const std::size_t expected = std::size_t(kArchiveOffset) + 6 * std::size_t(count);
  // The length must match exactly: 208 draws take 1254 + 1248 = 2502 bytes. After this, reading
  // any draw below count stays inside the image.
  if (image.size() != expected) {
    SetError(error, "it holds " + std::to_string(image.size()) + " bytes, but its header gives " +
                        std::to_string(count) + " draws, which take " + std::to_string(expected) + " bytes");
    return std::nullopt;
  }

  DrawHistory h;
  h.image_ = std::move(image);
  // Set before the loops because DrawArchive asserts its index against it.
  h.drawCount_ = std::int16_t(count);
  for (int k = 0; k < count; ++k) {
    DrawRecord r = h.DrawArchive(k);
    if (!IsValidRecord(r, true)) {
      SetError(error, "draw " + std::to_string(k) + " (" + RecordText(r) +
                          ") is not six different numbers 1..44 in ascending order");
      return std::nullopt;
    }
  }
  // Draw k belongs in slot k % 208 + 1, so draw 207 is in slot 208 and draw 208 goes back to slot
  // 1. Since count is at least 208, k starts at 0 or above.
  for (int k = int(count) - kRingSlots; k < count; ++k) {
    const int slot = k % kRingSlots + 1;
    if (h.RecentRing(slot) != h.DrawArchive(k)) {
      SetError(error, "ring slot " + std::to_string(slot) + " (" + RecordText(h.RecentRing(slot)) +
                          ") disagrees with draw " + std::to_string(k) + " (" + RecordText(h.DrawArchive(k)) + ")");
      return std::nullopt;
    }
  }
  // Both tables read the image without checking it, so they are built only once every record and
  // slot has passed.
  h.BuildWorkingTable();
  h.BuildStepCounts();
  return h;
}

std::optional<DrawHistory> DrawHistory::FromDraws(const std::vector<DrawRecord>& draws, std::string* error) {
  const std::size_t count = draws.size();
  if (count < std::size_t(kMinDraws) || count > std::size_t(kMaxDraws)) {
    SetError(error, "a history holds " + std::to_string(kMinDraws) + ".." + std::to_string(kMaxDraws) + " draws, not " +
                        std::to_string(count));
    return std::nullopt;
  }
  for (std::size_t k = 0; k < count; ++k) {
    if (!IsValidRecord(draws[k], true)) {
      SetError(error, "draw " + std::to_string(k) + " (" + RecordText(draws[k]) +
                          ") is not six different numbers 1..44 in ascending order");
      return std::nullopt;
    }
  }
  // Subtracting 1 before the remainder keeps the position in 1..208: 208 draws give position 208
  // with 0 passes, and 209 give position 1 with 1 pass. At the limit of 32767 draws the passes are
  // 157, which fits the header byte.
  const int position = int((count - 1) % kRingSlots) + 1;
  const int passes = int((count - std::size_t(position)) / kRingSlots);
  std::vector<std::uint8_t> image(std::size_t(kArchiveOffset) + 6 * count);
  image[0] = std::uint8_t(position);
  image[1] = std::uint8_t(passes);
  for (int i = 0; i < 4; ++i) image[2 + i] = kReserved[i];
  for (std::size_t k = 0; k < count; ++k) {
    for (int j = 0; j < 6; ++j) image[kArchiveOffset + 6 * k + j] = draws[k][j];
  }
  for (std::size_t k = count - kRingSlots; k < count; ++k) {
    const std::size_t slot = k % kRingSlots + 1;
    for (int j = 0; j < 6; ++j) image[6 * slot + j] = draws[k][j];
  }
  // Going through FromImage puts the new image under the same checks and fills the derived tables.
  return FromImage(std::move(image), error);
}

DrawRecord DrawHistory::DrawArchive(int k) const {
  assert(k >= 0 && k < drawCount_);
  DrawRecord r;
  for (int j = 0; j < 6; ++j) r[j] = image_[kArchiveOffset + 6 * k + j];
  return r;
}

DrawRecord DrawHistory::RecentRing(int s) const {
  assert(s >= 1 && s <= kRingSlots);
  DrawRecord r;
  for (int j = 0; j < 6; ++j) r[j] = image_[6 * s + j];
  return r;
}

// Unrolls the ring into draw order, oldest first. The slot after the newest holds the oldest draw:
// at position 3, rows 1..205 come from slots 4..208 and rows 206..208 from slots 1..3. The draw
// count is worked out again from the header, so the header must be up to date before the call. The
// new-draw row is cleared.
void DrawHistory::BuildWorkingTable() {
  const int position = RingPosition();
  drawCount_ = std::int16_t(kRingSlots * RingPasses() + position);
  int c = position;
  for (int q = 1; q <= kRingSlots; ++q) {
    if (++c == kRingSlots + 1) c = 1;
    working_[q] = RecentRing(c);
  }
  working_[kWorkingRows] = DrawRecord{};
}

// Each entry starts as a copy of the one before and adds the next 256 draws; entry 0 stays all
// zeros. With 600 draws there are three entries, covering 0, 256 and 512 draws. It needs
// drawCount_ to be set.
void DrawHistory::BuildStepCounts() {
  stepCounts_.assign(std::size_t(drawCount_ / kCountStep) + 1, {});
  for (std::size_t s = 1; s < stepCounts_.size(); ++s) {
    std::array<int, 45>& count = stepCounts_[s];
    count = stepCounts_[s - 1];
    for (int k = int(s - 1) * kCountStep; k < int(s) * kCountStep; ++k)
      for (std::uint8_t n : ArchiveNumbers(k)) ++count[n];
  }
}

// Starts from the nearest kept entry at or below the wanted count and adds the rest. For lastDraw
// 299 that is entry 1 plus draws 256..299; for lastDraw 255 entry 1 is already the answer.
std::array<int, 45> DrawHistory::CountsThrough(int lastDraw) const {
  assert(lastDraw >= 0 && lastDraw < drawCount_);
  const int draws = lastDraw + 1;
  std::array<int, 45> count = stepCounts_[std::size_t(draws / kCountStep)];
  for (int k = draws / kCountStep * kCountStep; k < draws; ++k)
    for (std::uint8_t n : ArchiveNumbers(k)) ++count[n];
  return count;
}

void DrawHistory::ReplaceDraw(int k, const DrawRecord& record) {
  assert(k >= drawCount_ - kRingSlots && k < drawCount_);
  assert(IsValidRecord(record, false));
  // The kept counts that include draw k trade its old numbers for the new ones.
  for (std::size_t s = std::size_t(k / kCountStep) + 1; s < stepCounts_.size(); ++s) {
    // The old numbers are read from the image, so this must run before the record is written over
    // them. For draw 300 the first entry to change is 2, as entry 1 covers only draws 0..255.
    for (std::uint8_t n : ArchiveNumbers(k)) --stepCounts_[s][n];
    for (std::uint8_t n : record) ++stepCounts_[s][n];
  }
  const std::size_t slot = std::size_t(k % kRingSlots + 1);
  for (int j = 0; j < 6; ++j) {
    image_[kArchiveOffset + 6 * std::size_t(k) + j] = record[j];
    image_[6 * slot + j] = record[j];
  }
  BuildWorkingTable();
}

// Both refusals come before the first write, so a failed call leaves the history as it was.
bool DrawHistory::AppendDraw(const DrawRecord& record, std::string* error) {
  if (drawCount_ >= kMaxDraws) {
    SetError(error, "the history is full: it holds " + std::to_string(kMaxDraws) + " draws, the most it can hold");
    return false;
  }
  if (!IsValidRecord(record, false)) {
    SetError(error, "a draw is six different numbers 1..44 in ascending order, not " + RecordText(record));
    return false;
  }
  // The archive is the last part of the image, so a new draw goes at the end and moves no other.
  image_.insert(image_.end(), record.begin(), record.end());
  if (image_[0] < kRingSlots) {
    ++image_[0];
  } else {
    // The ring is full: the new draw takes slot 1, where the oldest of the 208 was. From position
    // 208 with 1 pass (416 draws) the header goes to position 1 with 2 passes (417).
    image_[0] = 1;
    ++image_[1];
  }
  const std::size_t slot = image_[0];
  for (int j = 0; j < 6; ++j) image_[6 * slot + j] = record[j];
  // This also raises drawCount_, which the step test below depends on.
  BuildWorkingTable();
  if (drawCount_ % kCountStep == 0) {
    // A step completed: its counts are the last step's and those of its own draws.
    std::array<int, 45> count = stepCounts_.back();
    for (int k = drawCount_ - kCountStep; k < drawCount_; ++k)
      for (std::uint8_t n : ArchiveNumbers(k)) ++count[n];
    stepCounts_.push_back(count);
  }
  return true;
}

// The text is parsed on the first call only, and later calls return the same object.
const DrawHistory& BuiltinHistory() {
  static const DrawHistory builtin = [] {
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(kBuiltinHistoryCsv), kBuiltinHistoryCsvSize);
    std::optional<DrawHistory> h = ReadHistoryCsv(text, "history.csv (built in)", &error);
    if (!h) {
      // The embedded file is part of the build; a fault in it is a build fault, not a user's.
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    return *std::move(h);
  }();
  return builtin;
}

}  // namespace data
