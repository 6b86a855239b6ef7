#include "platform/gdi/trace.h"

namespace platform {

Trace::~Trace() { close(); }

bool Trace::open(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "a");
  if (!file_) return false;
  // Line-buffered, so what was drawn before a crash is still in the file.
  std::setvbuf(file_, nullptr, _IOLBF, 0);
  return true;
}

void Trace::close() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
}

void Trace::record(const std::string& label, const std::string& line) {
  if (!file_) return;
  std::fprintf(file_, "[%s] %s\n", label.c_str(), line.c_str());
}

}  // namespace platform
