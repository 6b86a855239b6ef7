/*
 * Clicks in another program's X window and times how long the screen takes to show the expected
 * pixels. Open must succeed first: it fixes the connection, the window's size and its place on the
 * screen, which the other methods use without asking again. Two Grab results, before and after a
 * change, go through ChangedPixels to give a short list of telling pixels. ClickUntil then clicks
 * and polls that list until the colours match or the time runs out.
 */
#include "window_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>

namespace bench {

namespace {

// A failed request (a window that went away, an image of an unmapped window) is a failed read, not the
// end of the driver, which is what Xlib's default handler would make of it.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Owns the display connection. The null default lets Open return early at any step: the destructor
// closes only what was really opened.
struct WindowProbe::Connection {
  Display* display = nullptr;
  Window window = 0;
  int rootX = 0, rootY = 0;  // the window's top-left on the screen
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
};

std::unique_ptr<WindowProbe> WindowProbe::Open(const std::string& display, unsigned long window) {
  // The handler is set for the whole process, not for one connection, so it also covers other Xlib
  // use in the same program.
  XSetErrorHandler(IgnoreXError);
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<WindowProbe> probe(new WindowProbe);
  probe->x_ = std::make_unique<Connection>();
  Connection& x = *probe->x_;
  x.display = XOpenDisplay(display.c_str());
  if (!x.display) return nullptr;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(x.display, &event, &error, &major, &minor)) return nullptr;
  x.window = Window(window);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(x.display, x.window, &attributes)) return nullptr;
  probe->width_ = attributes.width;
  probe->height_ = attributes.height;
  Window child = 0;
  // Translates the window's corner (0, 0) to root coordinates. This is done once, so the window
  // must stay where it is afterwards or the clicks land elsewhere.
  if (!XTranslateCoordinates(x.display, x.window, DefaultRootWindow(x.display), 0, 0, &x.rootX, &x.rootY, &child))
    return nullptr;
  return probe;
}

// Defined here because destroying the unique_ptr needs the complete Connection, which the header
// only declares.
WindowProbe::~WindowProbe() = default;

void WindowProbe::Click(int px, int py) {
  Connection& x = *x_;
  // XTest moves the pointer in screen coordinates: with the window at (200, 100), a click at (10,
  // 20) goes to (210, 120). The last argument is a delay, and CurrentTime is 0, so nothing waits.
  XTestFakeMotionEvent(x.display, DefaultScreen(x.display), x.rootX + px, x.rootY + py, CurrentTime);
  XTestFakeButtonEvent(x.display, 1, True, CurrentTime);
  XTestFakeButtonEvent(x.display, 1, False, CurrentTime);
  // Without the flush the events could sit in Xlib's buffer. It does not wait for the server to
  // handle them.
  XFlush(x.display);
}

std::vector<std::uint32_t> WindowProbe::Grab() {
  Connection& x = *x_;
  XImage* image = XGetImage(x.display, x.window, 0, 0, unsigned(width_), unsigned(height_), AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<std::uint32_t> pixels(std::size_t(width_) * std::size_t(height_));
  for (int y = 0; y < height_; ++y)
    for (int px = 0; px < width_; ++px)
      pixels[std::size_t(y) * std::size_t(width_) + std::size_t(px)] =
          std::uint32_t(XGetPixel(image, px, y)) & 0xffffff;
  // The image belongs to the caller, and its pixels have been copied out by now.
  XDestroyImage(image);
  return pixels;
}

std::optional<std::uint32_t> WindowProbe::PixelAt(int px, int py) {
  XImage* image = XGetImage(x_->display, x_->window, px, py, 1, 1, AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  const std::uint32_t rgb = std::uint32_t(XGetPixel(image, 0, 0)) & 0xffffff;
  XDestroyImage(image);
  return rgb;
}

std::optional<double> WindowProbe::ClickUntil(int px, int py, const std::vector<Pixel>& expected,
                                              double timeoutSeconds) {
  using Clock = std::chrono::steady_clock;
  // The clock starts before the click, so sending the events counts towards the result.
  const Clock::time_point start = Clock::now();
  Click(px, py);
  while (true) {
    bool shown = true;
    for (const Pixel& p : expected) {
      const std::optional<std::uint32_t> rgb = PixelAt(p.x, p.y);
      // A pixel that cannot be read counts as not yet shown. Every pass starts again from the
      // first pixel, so all must match within one pass.
      if (!rgb || *rgb != p.rgb) {
        shown = false;
        break;
      }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Tested before the timeout, so a frame found complete on the last pass still counts. An empty
    // list succeeds on the first pass.
    if (shown) return seconds;
    if (seconds > timeoutSeconds) return std::nullopt;
  }
}

std::vector<WindowProbe::Pixel> ChangedPixels(const std::vector<std::uint32_t>& before,
                                              const std::vector<std::uint32_t>& after, int width, std::size_t count) {
  std::vector<WindowProbe::Pixel> changed;
  // A failed Grab is empty, so pairing it with a good one ends here with no pixels.
  if (before.size() != after.size() || width <= 0) return changed;
  // Turns the index back into a position: in a window 800 wide, pixel 1605 is x = 5, y = 2.
  for (std::size_t i = 0; i < after.size(); ++i)
    if (before[i] != after[i]) changed.push_back({int(i % std::size_t(width)), int(i / std::size_t(width)), after[i]});
  if (changed.size() <= count) return changed;
  // The first and the last changed pixel and those evenly between, so that a frame shown in pieces counts
  // only once all of it is there.
  std::vector<WindowProbe::Pixel> spread;
  // With 10 changed pixels and a count of 4 this picks indexes 0, 3, 6 and 9. There are more
  // changed pixels than picks, so none is taken twice.
  for (std::size_t k = 0; k < count; ++k) spread.push_back(changed[k * (changed.size() - 1) / (count - 1)]);
  return spread;
}

}  // namespace bench
