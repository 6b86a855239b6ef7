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
  bool Open(const std::string& path);
  // Stops tracing; false when a line since open could not be written (then error() says why).
  bool Close();
  bool IsActive() const { return file_ != nullptr; }
  // Writes "[label] line\n".
  void Record(const std::string& label, const std::string& line);
  // Whether a line since open could not be written (a full disk): the trace is then incomplete.
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  void NoteError(int error);

  std::FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace platform
