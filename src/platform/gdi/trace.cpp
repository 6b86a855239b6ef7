#include "platform/gdi/trace.h"

#include <cerrno>
#include <cstring>

namespace platform {

Trace::~Trace() { close(); }

bool Trace::open(const std::string& path) {
  close();
  error_.clear();
  file_ = std::fopen(path.c_str(), "ab");
  if (!file_) return false;
  // Line-buffered, so what was drawn before a crash is still in the file.
  std::setvbuf(file_, nullptr, _IOLBF, 0);
  return true;
}

bool Trace::close() {
  if (!file_) return !failed();
  errno = 0;
  if (std::fclose(file_) != 0 && !failed()) NoteError(errno);
  file_ = nullptr;
  return !failed();
}

void Trace::record(const std::string& label, const std::string& line) {
  if (!file_) return;
  errno = 0;
  if ((std::fprintf(file_, "[%s] %s\n", label.c_str(), line.c_str()) < 0 || std::ferror(file_)) && !failed())
    NoteError(errno);
}

void Trace::NoteError(int error) { error_ = error != 0 ? std::strerror(error) : "write error"; }

}  // namespace platform
