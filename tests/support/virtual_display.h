#pragma once
// A virtual X server of a given size for the real-window tests, optionally with a window manager, and the
// programs started on it; xdotool and ImageMagick's import look at it from outside.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace testing_support {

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
  // size: "WIDTHxHEIGHT". With windowManager, openbox runs on it before any program starts.
  explicit VirtualDisplay(const std::string& size, bool windowManager = false);
  // Ends every program started here that still runs, then the window manager and the server.
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // The server (and the window manager, when asked for) runs.
  bool Ready() const { return ready_; }
  const std::string& Dir() const { return dir_; }
  const std::string& Display() const { return display_; }

  // Whether the window program shows its notice about the built-in history at start. Off, as a user who
  // asked it not to come back, unless a test turns it on (the choice is a file in dir()/config).
  void ShowGeneratedHistoryNotice(bool show);
  std::string NoticeOffFile() const { return dir_ + "/config/halvern-analyzer/no-generated-history-notice"; }

  // Starts argv on this display with HOME in dir(), XDG_DATA_HOME in dir()/data, XDG_CONFIG_HOME in
  // dir()/config, no sound, none of the
  // program's own settings from the test's environment, and the extra NAME=VALUE words; standard input
  // empty, standard output into outPath and standard error into errPath (outPath when none is given).
  pid_t Launch(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& outPath, const std::string& errPath = "");
  // Waits up to limit for a program started here to end; its exit code (128 + the signal when killed),
  // or nothing when it still runs.
  std::optional<int> Wait(pid_t pid, std::chrono::milliseconds limit);

  // Starts halvern with args and the extra environment (NAME=VALUE words), its output in dir()/halvern.log.
  void Start(const std::vector<std::string>& args, const std::string& environment = "");
  // Whether the program Start started still runs.
  bool Running();
  // The id of the first visible window whose name matches the pattern, once it shows (at width x height
  // when they are not 0); an empty string when none does within 30 seconds.
  std::string Window(const std::string& pattern = "Halvern Analyzer", int width = 0, int height = 0);
  std::optional<Geometry> GeometryOf(const std::string& window);
  // Runs an X client against this server; what it printed, or nothing when it failed.
  std::optional<std::string> X(const std::string& command);
  // The window's title once it starts with prefix, or the last title seen after about five seconds.
  std::string TitleStartingWith(const std::string& window, const std::string& prefix);
  // The server's pixels in area, 0x00RRGGBB row by row, read through the PNG file shot (dir()/root.png
  // when none is given); empty when they cannot be read.
  std::vector<std::uint32_t> Pixels(const Geometry& area, const std::string& shot = "");
  // Looks at area until it shows the PNG at expectedPath, up to limit: "" when it did, else what differed
  // the last time, with the X server's picture kept beside the expected one (expectedPath + ".x.png").
  std::string ShowsWithin(const Geometry& area, const std::string& expectedPath, std::chrono::milliseconds limit);

 private:
  std::string dir_, display_;
  pid_t xvfb_ = -1, manager_ = -1, program_ = -1;
  std::vector<pid_t> started_;  // not yet reaped
  bool ready_ = false;
};

}  // namespace testing_support
