/*
 * Appends trace lines to a file and keeps the text of the first write error, which stays readable
 * after closing until the next Open.
 */
#include "platform/gdi/trace.h"

#include <cerrno>
#include <cstring>

namespace platform {

Trace::~Trace() { Close(); }

bool Trace::Open(const std::string& path) {
  Close();
  error_.clear();
  file_ = std::fopen(path.c_str(), "ab");
  if (!file_) return false;
  // Line-buffered, so what was drawn before a crash is still in the file.
  std::setvbuf(file_, nullptr, _IOLBF, 0);
  return true;
}

bool Trace::Close() {
  if (!file_) return !Failed();
  // Cleared so that NoteError cannot report a stale errno; if it stays 0, the text is "write
  // error".
  errno = 0;
  if (std::fclose(file_) != 0 && !Failed()) NoteError(errno);
  file_ = nullptr;
  return !Failed();
}

void Trace::Record(const std::string& label, const std::string& line) {
  if (!file_) return;
  errno = 0;
  if ((std::fprintf(file_, "[%s] %s\n", label.c_str(), line.c_str()) < 0 || std::ferror(file_)) && !Failed())
    NoteError(errno);
}

void Trace::NoteError(int error) { error_ = error != 0 ? std::strerror(error) : "write error"; }

}  // namespace platform
