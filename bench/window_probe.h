#pragma once
// Drives a real window on an X display from outside, as a user's X server sees it: clicks through the
// XTest extension and the window's pixels read back with XGetImage, so that the time from a click to the
// changed frame on screen can be measured.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class WindowProbe {
 public:
  // Connects to display (":91") and takes the window with the given X id; null when either fails.
  static std::unique_ptr<WindowProbe> Open(const std::string& display, unsigned long window);
  ~WindowProbe();
  WindowProbe(const WindowProbe&) = delete;
  WindowProbe& operator=(const WindowProbe&) = delete;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

  // A left click at window pixel (x, y): the pointer moved there, the button pressed and released.
  void Click(int x, int y);
  // Every pixel of the window, row by row (0xRRGGBB); empty when it cannot be read.
  std::vector<std::uint32_t> Grab();

  struct Pixel {
    int x, y;
    std::uint32_t rgb;
  };
  // Clicks at (x, y), then reads the given pixels until all of them show the given colours; the seconds
  // from the click to that frame, or nothing after timeoutSeconds.
  std::optional<double> ClickUntil(int x, int y, const std::vector<Pixel>& expected, double timeoutSeconds);

 private:
  WindowProbe() = default;
  std::optional<std::uint32_t> PixelAt(int x, int y);
  struct Connection;
  std::unique_ptr<Connection> x_;
  int width_ = 0, height_ = 0;
};

// Up to count pixels, spread evenly over those where after differs from before (both width wide).
std::vector<WindowProbe::Pixel> ChangedPixels(const std::vector<std::uint32_t>& before,
                                              const std::vector<std::uint32_t>& after, int width, std::size_t count);

}  // namespace bench
