// The history-file reader on arbitrary bytes: DrawHistory::fromImage directly, and HistoryFile::read on
// the same bytes written to a file. Both must agree, and a history they accept must keep every invariant.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "data/draw_history.h"
#include "data/history_csv.h"
#include "data/history_file.h"

namespace {

// Aborting is what makes the fuzzer record the input as a crash, and unlike assert this check
// stays in when NDEBUG is defined.
void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_history_file: %s\n", what);
    std::abort();
  }
}

// The invariants every reader of a DrawHistory relies on.
void CheckInvariants(const data::DrawHistory& h, const std::vector<std::uint8_t>& bytes) {
  // The reader may not repair or normalise anything: an accepted image must come back byte for
  // byte.
  Require(h.Image() == bytes, "the accepted image is not the bytes read");
  const int count = h.DrawCount();
  Require(count >= data::kMinDraws && count <= data::kMaxDraws, "DrawCount outside 208..32767");
  Require(count == data::kRingSlots * h.RingPasses() + h.RingPosition(), "DrawCount disagrees with the header");
  // Six bytes for each draw and nothing after them, so trailing bytes must lead to a refusal.
  Require(h.Image().size() == std::size_t(data::kArchiveOffset) + 6 * std::size_t(count), "archive length");
  for (int k = 0; k < count; ++k) Require(data::IsValidRecord(h.DrawArchive(k), true), "a record is not valid");
  for (int q = 1; q <= data::kRingSlots; ++q) {
    // The rows hold the newest draws, oldest first: with 1,260 draws, row 1 is draw 1052 and row
    // 208 is draw 1259, the last.
    Require(h.WorkingTable(q) == h.DrawArchive(count - 209 + q), "a WorkingTable row is not its draw");
  }
  Require(h.WorkingTable(data::kWorkingRows) == data::DrawRecord{}, "the new-draw row is not empty");

  // Exported and imported again, it is the same history (the reserved header bytes aside).
  std::string error;
  std::optional<data::DrawHistory> again = data::ReadHistoryCsv(data::WriteHistoryCsv(h), "export.csv", &error);
  Require(again.has_value(), "the export of an accepted history does not import");
  std::vector<std::uint8_t> a = again->Image(), b = h.Image();
  // CSV has no place for header bytes 2 to 5, so they are cleared in both copies before the images
  // are compared.
  for (int i = 2; i < 6; ++i) a[std::size_t(i)] = b[std::size_t(i)] = 0;
  Require(a == b, "export and import changed the history");
}

const std::string& ScratchPath() {
  // Built once per process. The process id keeps fuzzers running side by side off each other's
  // file, and an unset or empty TMPDIR falls back to /tmp.
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/halvern-fuzz-history-" + std::to_string(getpid()) + ".dat";
  }();
  return path;
}

}  // namespace

// The image reader's verdict comes first and serves as the reference for the file reader. A
// refusal is a normal outcome, but it must carry a reason.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::string imageError;
  std::optional<data::DrawHistory> fromImage = data::DrawHistory::FromImage(bytes, &imageError);
  if (fromImage) {
    CheckInvariants(*fromImage, bytes);
  } else {
    Require(!imageError.empty(), "a refused image has no reason");
  }

  const std::string& path = ScratchPath();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  Require(f != nullptr, "cannot write the scratch file");
  // fclose is checked too, since buffered bytes may fail to reach the disk only then. Empty input
  // passes, as 0 bytes written equals the size, so an empty file is tested as well.
  Require(std::fwrite(data, 1, size, f) == size && std::fclose(f) == 0, "cannot write the scratch file");
  std::string fileError;
  // Starts as true so that Read has to clear it itself.
  bool missing = true;
  std::optional<data::DrawHistory> fromFile = data::HistoryFile(path).Read(&fileError, &missing);
  Require(!missing, "the scratch file is missing");
  // Only the verdicts must agree, not the wording of the errors. This check also makes it valid to
  // dereference fromImage below.
  Require(fromFile.has_value() == fromImage.has_value(), "the file reader and the image reader disagree");
  if (fromFile) {
    Require(*fromFile == *fromImage, "the file reader read another history");
  } else {
    Require(!fileError.empty(), "a refused file has no reason");
  }
  // A failed Require aborts before this, leaving the file behind; the next input in a process
  // overwrites its file from the start.
  std::remove(path.c_str());
  return 0;
}
