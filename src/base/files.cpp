/*
 * Keeps the parts of the file helpers that need no system calls. A KeptFiles list is filled first;
 * WriteOutputFile() then asks it about the output name, and only a name that matches no entry goes
 * on to WriteFileAtomically().
 */
#include "base/files.h"

#include <filesystem>

#include "base/quote.h"

namespace base {

namespace fs = std::filesystem;

void KeptFiles::Add(std::string path, std::string what) { kept_.push_back({std::move(path), std::move(what), false}); }

void KeptFiles::AddFamily(std::string prefix, std::string what) {
  kept_.push_back({std::move(prefix), std::move(what), true});
}

std::string KeptFiles::Refusal(const std::string& output) const {
  const std::string what = KeptAs(output);
  if (what.empty()) return {};
  return EscapeBytes(output) + " is " + what + "; write to another file";
}

std::string FolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

bool WriteOutputFile(const std::string& path, std::string_view bytes, const KeptFiles& kept, std::string* error) {
  if (std::string refusal = kept.Refusal(path); !refusal.empty()) {
    if (error) *error = refusal + ". Nothing was written.";
    return false;
  }
  return WriteFileAtomically(path, bytes, error);
}

std::string SizeText(std::size_t bytes) {
  // A unit is used only when it divides the count evenly: 65536 gives "64 KiB", while 1536 stays
  // "1536 bytes".
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace base
