#pragma once
#include <cstdio>
#include <string>

namespace platform {

// The drawing trace: one text line for every drawing call the program makes through a DC of one of its
// windows. The platform's own chrome (captions, menus, buttons, dialogs) is never traced.
class Trace {
 public:
  Trace() = default;
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;
  ~Trace();

  // Appends to path from now on; false when it cannot be opened.
  bool open(const std::string& path);
  void close();
  bool active() const { return file_ != nullptr; }
  // Writes "[label] line\n".
  void record(const std::string& label, const std::string& line);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace platform
