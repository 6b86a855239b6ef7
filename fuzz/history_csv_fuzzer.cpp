// The CSV reader on arbitrary text: it accepts a history that exports to the same text it reads back,
// or refuses with "FILE:LINE: reason" naming a line of the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "data/history_csv.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_history_csv: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<data::DrawHistory> h = data::ReadHistoryCsv(text, "fuzz.csv", &error);
  if (!h) {
    Require(error.rfind("fuzz.csv:", 0) == 0, "the fault does not name the file");
    const std::size_t colon = error.find(':', 9);
    Require(colon != std::string::npos && colon > 9, "the fault does not name a line");
    const long line = std::strtol(error.c_str() + 9, nullptr, 10);
    long lines = 1;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    Require(line >= 1 && line <= lines + 1, "the fault names a line the file does not have");
    return 0;
  }
  Require(h->DrawCount() >= 208 && h->DrawCount() <= 32767, "DrawCount outside 208..32767");
  const std::string exported = data::WriteHistoryCsv(*h);
  std::optional<data::DrawHistory> again = data::ReadHistoryCsv(exported, "export.csv", &error);
  Require(again.has_value(), "the export of an imported history does not import");
  Require(*again == *h, "export and import changed the history");
  Require(data::WriteHistoryCsv(*again) == exported, "the export is not stable");
  return 0;
}
