#pragma once
// A virtual X server of a given size for the real-window tests, optionally with a window manager, and the
// program started on it; xdotool and ImageMagick's import look at it from outside.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

bool HaveTool(const std::string& tool);
// What a shell command printed, or nothing when it failed.
std::optional<std::string> Output(const std::string& command);

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Geometry&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

class VirtualDisplay {
 public:
  // size: "WIDTHxHEIGHT". With windowManager, openbox runs on it before the program starts.
  explicit VirtualDisplay(const std::string& size, bool windowManager = false);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // The server (and the window manager, when asked for) runs.
  bool ready() const { return ready_; }
  const std::string& dir() const { return dir_; }

  // Starts halvern with args and the extra environment (NAME=VALUE words), HOME in the test's folder,
  // its output in dir()/halvern.log.
  void Start(const std::vector<std::string>& args, const std::string& environment = "");
  // Whether the program still runs.
  bool Running();
  // The id of the program's window once it shows, or an empty string.
  std::string Window();
  std::optional<Geometry> GeometryOf(const std::string& window);
  // Runs an X client against this server; what it printed, or nothing when it failed.
  std::optional<std::string> X(const std::string& command);
  // The server's pixels in area, 0x00RRGGBB row by row; empty when they cannot be read.
  std::vector<std::uint32_t> Pixels(const Geometry& area);

 private:
  std::string dir_, display_;
  pid_t xvfb_ = -1, manager_ = -1, program_ = -1;
  bool ready_ = false;
};

}  // namespace e2e
