#include "platform/backend/sdl_backend.h"

#include <SDL.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/frame_copy.h"
#include "platform/backend/quit_signals.h"
#include "platform/backend/sdl_x11.h"
#include "platform/backend/window_press.h"

namespace platform {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr Uint64 kNoticeMs = 4000;              // how long a notice stays in the title
constexpr Color kBackground = RGB(32, 32, 32);  // round the desktop when the window is larger than it
constexpr int kGrip = 8;                        // how far from the window's edge a press on the background resizes it

Key MapKey(SDL_Keycode code) {
  switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_F10:
      return Key::F10;
    case SDLK_F4:
      return Key::F4;
    case SDLK_LALT:
    case SDLK_RALT:
      return Key::Alt;
    case SDLK_PRINTSCREEN:
      return Key::Print;
    case SDLK_F1:
      return Key::F1;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    case SDLK_END:
      return Key::End;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_COMMA:
    case SDLK_KP_COMMA:
      return Key::Comma;
    default:
      if (code >= SDLK_0 && code <= SDLK_9) return Key(int(Key::Digit0) + (code - SDLK_0));
      if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return Key(int(Key::Digit1) + (code - SDLK_KP_1));
      if (code == SDLK_KP_0) return Key::Digit0;
      if (code >= SDLK_a && code <= SDLK_z) return Key::Letter;
      return Key::Other;
  }
}

// How long one wait lasts on a video driver other than X11, where the loop cannot sleep on the
// display's descriptor: a quit signal or a raise request is served within this time.
constexpr int kSliceMs = 250;

// The real window, borderless: the desktop's own caption is its title bar. Frames go to the window's own
// surface, enlarged by a whole scale and centred on a dark background, and only where they changed. The
// loop sleeps until input comes, so an idle program takes no time. On X11 it sleeps in poll() on the
// display connection, the quit-signal pipe and the raise socket, never in SDL's own wait: SDL wakes that
// wait by sending its window a message over a second X connection, and one still on its way when the
// window is destroyed at exit makes the X server answer BadWindow, which Xlib's default handler turns
// into exit(1).
class SdlBackend : public Backend {
 public:
  explicit SdlBackend(SDL_Window* window) : window_(window), displayFd_(X11Descriptor(window)) {
    SDL_SetWindowHitTest(window_, &SdlBackend::HitTest, this);
    Relayout();
  }
  ~SdlBackend() override {
    SDL_SetWindowHitTest(window_, nullptr, nullptr);
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  void Attach(Application& app) override { app_ = &app; }

  // Sleeps until input comes; while a notice shows, only until it is due to go. False once a quit signal
  // came: the loop then closes the main window.
  bool WaitEvent(Application&, InputEvent& event) override {
    SDL_Event e;
    while (!QuitRequested()) {
      int timeout = -1;
      if (noticeUntil_ != 0) {
        const Uint64 now = SDL_GetTicks64();
        if (now >= noticeUntil_) {
          noticeUntil_ = 0;
          ShowTitle(title_);
          event = InputEvent{};
          event.type = InputEvent::Type::NoticeOver;
          return true;
        }
        timeout = int(noticeUntil_ - now);
      }
      if (displayFd_ < 0) {
        if (raiseFd_ >= 0) ServeRaiseRequests();
        const int slice = timeout < 0 ? kSliceMs : std::min(timeout, kSliceMs);
        if (SDL_WaitEventTimeout(&e, slice) && Translate(e, event)) return true;
        continue;
      }
      // SDL_PollEvent reads what the X connection has queued; only when nothing is left is it safe to sleep.
      if (SDL_PollEvent(&e)) {
        if (Translate(e, event)) return true;
        continue;
      }
      pollfd fds[3] = {{displayFd_, POLLIN, 0}, {QuitWakeFd(), POLLIN, 0}, {raiseFd_, POLLIN, 0}};
      // poll() fails only on a signal (served above) or with no memory left; then wait a moment and look again.
      if (poll(fds, 3, timeout) < 0 && errno != EINTR) SDL_Delay(kSliceMs);
      if (fds[1].revents) DrainQuitWake();
      if (fds[2].revents) ServeRaiseRequests();
    }
    return false;
  }

  bool PollEvent(InputEvent& event) override {
    if (QuitRequested()) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (Translate(e, event)) return true;
    }
    return false;
  }

  void AcceptRaiseRequests(int listenFd) override { raiseFd_ = listenFd; }

  void Present(const Surface& desktop, const std::vector<Rect>& drawn) override {
    if (desktop.GetWidth() != kWidth || desktop.GetHeight() != kHeight) return;
    Copy(frames_.Changes(desktop, drawn));
  }

  // A new title (another window became active) takes the place of a notice at once.
  void SetTitle(const std::string& title) override {
    title_ = title;
    noticeUntil_ = 0;
    ShowTitle(title);
  }
  void Notify(const std::string& text) override {
    ShowTitle(text);
    noticeUntil_ = SDL_GetTicks64() + kNoticeMs;
  }
  void Minimize() override { SDL_MinimizeWindow(window_); }
  void ShowTitle(const std::string& text) {
    // SDL's title first, for what it keeps of it; then the X properties as they should read.
    SDL_SetWindowTitle(window_, text.c_str());
    X11SetTitle(window_, text);
  }
  std::optional<WindowPlace> GetPlace() const override {
    WindowPlace at;
    SDL_GetWindowPosition(window_, &at.x, &at.y);
    at.scale = layout_.scale;
    return at;
  }

 private:
  // Each connection to the raise socket is a second copy asking this window to come to the front.
  void ServeRaiseRequests() {
    bool asked = false;
    for (int client; (client = accept4(raiseFd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
      close(client);
      asked = true;
    }
    if (!asked) return;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
  }

  // Turns an SDL event into input for the loop; the window's own events (exposure, a new size, another
  // display) are served here.
  bool Translate(const SDL_Event& e, InputEvent& event) {
    event = InputEvent{};
    switch (e.type) {
      case SDL_QUIT:
        event.type = InputEvent::Type::Close;
        return true;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            event.type = InputEvent::Type::Close;
            return true;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            Relayout();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            // The surface still holds the whole picture; only the screen lost it.
            if (SDL_GetWindowSurface(window_)) SDL_UpdateWindowSurface(window_);
            break;
          default:
            break;
        }
        return false;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) return false;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // A press on the background round the desktop goes nowhere; a release there still ends what a
        // press on the desktop began.
        if (down && !DesktopPoint(e.button.x, e.button.y)) return false;
        event.type = down ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
        SetPoint(e.button.x, e.button.y, event);
        return true;
      }
      case SDL_MOUSEMOTION:
        event.type = InputEvent::Type::MouseMove;
        SetPoint(e.motion.x, e.motion.y, event);
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        event.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        event.key = MapKey(e.key.keysym.sym);
        if (event.key == Key::Letter) event.letter = char('a' + (e.key.keysym.sym - SDLK_a));
        event.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        event.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        event.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        return true;
      default:
        return false;
    }
  }

  // Window pixels from the window coordinates SDL gives events in (they differ where the desktop
  // scales windows itself).
  Point ToPixels(int x, int y) const {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    if (w <= 0 || h <= 0 || (w == pw && h == ph)) return {x, y};
    return {int(std::int64_t(x) * pw / w), int(std::int64_t(y) * ph / h)};
  }
  std::optional<Point> DesktopPoint(int x, int y) const {
    Point p = ToPixels(x, y);
    return ToDesktop(layout_, p.x, p.y);
  }
  // Off the desktop (the mouse held down and dragged away), the nearest desktop pixel.
  void SetPoint(int x, int y, InputEvent& event) const {
    Point p = ToPixels(x, y);
    event.x = std::clamp(FloorDiv(p.x - layout_.left, layout_.scale), 0, kWidth - 1);
    event.y = std::clamp(FloorDiv(p.y - layout_.top, layout_.scale), 0, kHeight - 1);
  }
  static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

  // What a press of the left button at window point area does before the program sees it
  // (PressOnDesktop); on the background round the desktop, near an edge, it resizes the window too.
  static SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* area, void* data) {
    auto& self = *static_cast<SdlBackend*>(data);
    const Point p = self.ToPixels(area->x, area->y);
    const std::optional<Point> at = ToDesktop(self.layout_, p.x, p.y);
    if (!at) return self.Edge(p);
    switch (PressOnDesktop(self.app_, *at)) {
      case WindowPress::Move:
        return SDL_HITTEST_DRAGGABLE;
      case WindowPress::Frame:
        return self.Edge(p);
      case WindowPress::Program:
        break;
    }
    return SDL_HITTEST_NORMAL;
  }
  SDL_HitTestResult Edge(const Point& p) const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    const bool left = p.x < kGrip, right = p.x >= w - kGrip, top = p.y < kGrip, bottom = p.y >= h - kGrip;
    if (top && left) return SDL_HITTEST_RESIZE_TOPLEFT;
    if (top && right) return SDL_HITTEST_RESIZE_TOPRIGHT;
    if (bottom && left) return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    if (bottom && right) return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    if (top) return SDL_HITTEST_RESIZE_TOP;
    if (bottom) return SDL_HITTEST_RESIZE_BOTTOM;
    if (left) return SDL_HITTEST_RESIZE_LEFT;
    if (right) return SDL_HITTEST_RESIZE_RIGHT;
    return SDL_HITTEST_NORMAL;
  }

  // The window has a new size (or moved to another display): the largest whole scale that fits it, the
  // background painted and the whole frame copied again.
  void Relayout() {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    layout_ = LayoutFor(target->w, target->h);
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, kBackground.r, kBackground.g, kBackground.b));
    const std::vector<std::uint32_t> shown = frames_.GetShown();
    frames_.Forget();
    if (shown.empty()) {
      SDL_UpdateWindowSurface(window_);
      return;
    }
    Surface frame(kWidth, kHeight);
    std::copy(shown.begin(), shown.end(), frame.Data());
    Copy(frames_.Changes(frame), true);
  }

  // Enlarges the changed parts of the desktop into the window surface and hands just those to the
  // display (all of the window when whole is set). Where the surface takes the desktop's pixels as they
  // are, only the pieces the frame copy found changed inside the parts are enlarged: the rest of each
  // part still shows the last frame.
  void Copy(const std::vector<Rect>& parts, bool whole = false) {
    if (parts.empty()) return;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) {
      frames_.Forget();
      return;
    }
    const int scale = layout_.scale;
    const std::uint32_t* pixels = frames_.GetShown().data();
    // The window surface is 32-bit XRGB on every X server in use; anything else goes through a blit.
    const bool direct = target->format->BytesPerPixel == 4 && target->format->Rmask == 0xff0000 &&
                        target->format->Gmask == 0x00ff00 && target->format->Bmask == 0x0000ff;
    const std::size_t pitch = std::size_t(target->pitch / 4);
    rects_.clear();
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    if (direct) {
      for (const Rect& piece : frames_.Pieces()) {
        auto* out = static_cast<std::uint32_t*>(target->pixels) + std::size_t(layout_.top + piece.top * scale) * pitch +
                    std::size_t(layout_.left + piece.left * scale);
        Enlarge(pixels, piece, scale, out, pitch);
      }
    }
    for (const Rect& part : parts) {
      SDL_Rect to{layout_.left + part.left * scale, layout_.top + part.top * scale, part.GetWidth() * scale,
                  part.GetHeight() * scale};
      if (!direct) Blit(pixels, part, to, target);
      rects_.push_back(to);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else {
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
    }
  }
  void Blit(const std::uint32_t* pixels, const Rect& part, SDL_Rect to, SDL_Surface* target) {
    scratch_.resize(std::size_t(to.w) * std::size_t(to.h));
    Enlarge(pixels, part, layout_.scale, scratch_.data(), std::size_t(to.w));
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(scratch_.data(), to.w, to.h, 32, to.w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!source) return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, nullptr, target, &to);
    SDL_FreeSurface(source);
  }

  SDL_Window* window_;
  Application* app_ = nullptr;
  int displayFd_;     // the X connection, or -1 off X11
  int raiseFd_ = -1;  // the listening raise socket, or -1
  std::string title_;
  Uint64 noticeUntil_ = 0;  // SDL ticks when the notice in the title goes; 0: none
  ViewLayout layout_;
  FrameCopy frames_;
  std::vector<SDL_Rect> rects_;
  std::vector<std::uint32_t> scratch_;
};

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// The display that holds the mouse, or the first.
int MouseDisplay() {
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && x >= bounds.x && x < bounds.x + bounds.w && y >= bounds.y &&
        y < bounds.y + bounds.h)
      return i;
  }
  return 0;
}

// The part of the display that panels leave free; the whole display when SDL cannot tell.
SDL_Rect UsableArea(int display) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) return usable;
  if (SDL_GetDisplayBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) return usable;
  return SDL_Rect{0, 0, kWidth, kHeight};
}

// The window at scale with its top-left at (x, y), its icon set; SDL is ready.
std::unique_ptr<Backend> OpenWindow(int scale, int x, int y, const ImageDef* icon,
                                    const std::vector<ImageDef>* iconSizes, std::string& error) {
  const int width = kWidth * scale, height = kHeight * scale;
  SDL_Window* window =
      SDL_CreateWindow("", x, y, width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE);
  if (!window) {
    error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  // Never smaller than the desktop at scale 1.
  SDL_SetWindowMinimumSize(window, kWidth, kHeight);
  if (icon && icon->width > 0 && icon->height > 0 &&
      icon->pixels.size() == std::size_t(icon->width) * std::size_t(icon->height)) {
    SDL_Surface* image =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon->pixels.data()), icon->width, icon->height,
                                           32, icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (image) {
      SDL_SetWindowIcon(window, image);
      SDL_FreeSurface(image);
    }
  }
  if (iconSizes) {
    std::vector<const ImageDef*> sizes;
    for (const ImageDef& image : *iconSizes) sizes.push_back(&image);
    X11SetIcons(window, sizes);
  }
  X11EndStartupNotification(window);
  SDL_StopTextInput();
  return std::make_unique<SdlBackend>(window);
}
// Whether the window at place, 640 × 480 enlarged scale times, lies wholly on one display.
bool OnADisplay(const WindowPlace& place, int scale) {
  const SDL_Rect window{place.x, place.y, kWidth * scale, kHeight * scale};
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    if (window.x >= bounds.x && window.y >= bounds.y && window.x + window.w <= bounds.x + bounds.w &&
        window.y + window.h <= bounds.y + bounds.h)
      return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(int scale, const ImageDef* icon, std::string& error, std::string* note,
                                        const WindowPlace* remembered, const std::vector<ImageDef>* iconSizes) {
  // Without a display SDL would fall back to a window nobody sees; only SDL_VIDEODRIVER may ask for one.
  const bool driverChosen = Set("SDL_VIDEODRIVER");
  if (!driverChosen && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  // With only an X display named, only X is tried: SDL would otherwise go on to its other drivers (and
  // end on an offscreen one) and lose the reason, a display that cannot be opened.
  const bool onlyX = !driverChosen && Set("DISPLAY") && !Set("WAYLAND_DISPLAY");
  if (onlyX) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SIGINT and SIGTERM are the program's own to handle (QuitSignals), not turned into SDL_QUIT.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The frames are copied into the window surface by hand; a GL-backed surface would only load a
  // renderer (a software one on many desktops) and cost many megabytes for nothing.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    // On X11 the reason SDL gives ("No available video device") does not say which display it tried.
    error = onlyX ? std::string("cannot open display ") + std::getenv("DISPLAY")
                  : std::string("no display: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
    error = "no display: SDL could open none (it offered its " + driver + " driver)";
    SDL_Quit();
    return nullptr;
  }
  // Where it last closed, when that is still on a display (a scale given now wins over the one kept).
  if (remembered && remembered->scale > 0 && OnADisplay(*remembered, scale > 0 ? scale : remembered->scale))
    return OpenWindow(scale > 0 ? scale : remembered->scale, remembered->x, remembered->y, icon, iconSizes, error);
  // Else centred on the display that holds the mouse, and wholly on it.
  const SDL_Rect usable = UsableArea(MouseDisplay());
  if (scale <= 0) {
    scale = FitScale(usable.w, usable.h);
  } else if (int fits = LimitScale(scale, usable.w, usable.h); fits != scale) {
    if (note)
      *note = "scale " + std::to_string(scale) + " does not fit the display (" + std::to_string(usable.w) + " x " +
              std::to_string(usable.h) + " free); the window opens at scale " + std::to_string(fits);
    scale = fits;
  }
  const int width = kWidth * scale, height = kHeight * scale;
  const int x = usable.x + std::max(0, (usable.w - width) / 2), y = usable.y + std::max(0, (usable.h - height) / 2);
  return OpenWindow(scale, x, y, icon, iconSizes, error);
}

}  // namespace platform
