#include "platform/backend/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kDisplayMargin = 64;  // left free round the window for the window manager's frame and panels
constexpr Uint64 kNoticeMs = 4000;  // how long a notice stays in the title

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
    case SDLK_COMMA:
    case SDLK_KP_COMMA:
      return Key::Comma;
    default:
      if (code >= SDLK_0 && code <= SDLK_9) return Key(int(Key::Digit0) + (code - SDLK_0));
      if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return Key(int(Key::Digit1) + (code - SDLK_KP_1));
      if (code == SDLK_KP_0) return Key::Digit0;
      return Key::Other;
  }
}

// The real window. Frames go to the window's own surface, scaled by whole pixels; the loop sleeps in
// SDL_WaitEvent, so an idle program takes no time.
class SdlBackend : public Backend {
 public:
  SdlBackend(SDL_Window* window, int scale) : window_(window), scale_(scale) {}
  ~SdlBackend() override {
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // Sleeps until input comes; while a notice shows, only until it is due to go.
  bool waitEvent(Application&, InputEvent& event) override {
    SDL_Event e;
    while (true) {
      if (noticeUntil_ != 0) {
        const Uint64 now = SDL_GetTicks64();
        if (now >= noticeUntil_) {
          noticeUntil_ = 0;
          SDL_SetWindowTitle(window_, title_.c_str());
          continue;
        }
        if (!SDL_WaitEventTimeout(&e, int(noticeUntil_ - now))) continue;
      } else if (!SDL_WaitEvent(&e)) {
        return false;
      }
      if (Translate(e, event)) return true;
    }
  }

  bool pollEvent(InputEvent& event) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (Translate(e, event)) return true;
    }
    return false;
  }

  void present(const Surface& desktop) override {
    frame_ = desktop;
    Show();
  }

  // A new title (another window became active) takes the place of a notice at once.
  void setTitle(const std::string& title) override {
    title_ = title;
    noticeUntil_ = 0;
    SDL_SetWindowTitle(window_, title.c_str());
  }
  void notify(const std::string& text) override {
    SDL_SetWindowTitle(window_, text.c_str());
    noticeUntil_ = SDL_GetTicks64() + kNoticeMs;
  }
  void minimize() override { SDL_MinimizeWindow(window_); }

 private:
  // Turns an SDL event into input for the loop; the window's own events (exposure) are served here.
  bool Translate(const SDL_Event& e, InputEvent& event) {
    event = InputEvent{};
    switch (e.type) {
      case SDL_QUIT:
        event.type = InputEvent::Type::Close;
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          event.type = InputEvent::Type::Close;
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Show();
        return false;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) return false;
        event.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
        SetPoint(e.button.x, e.button.y, event);
        return true;
      case SDL_MOUSEMOTION:
        event.type = InputEvent::Type::MouseMove;
        SetPoint(e.motion.x, e.motion.y, event);
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        event.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        event.key = MapKey(e.key.keysym.sym);
        event.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        event.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        return true;
      default:
        return false;
    }
  }

  void SetPoint(int x, int y, InputEvent& event) const {
    event.x = std::clamp(x / scale_, 0, kWidth - 1);
    event.y = std::clamp(y / scale_, 0, kHeight - 1);
  }

  // Copies the last frame to the window, each desktop pixel as a scale × scale square.
  void Show() {
    if (frame_.width() != kWidth || frame_.height() != kHeight) return;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    const int width = kWidth * scale_, height = kHeight * scale_;
    const std::uint32_t* pixels = frame_.data();
    if (scale_ > 1) {
      scaled_.resize(std::size_t(width) * std::size_t(height));
      for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = frame_.data() + std::size_t(y / scale_) * kWidth;
        std::uint32_t* out = scaled_.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) out[x] = row[x / scale_];
      }
      pixels = scaled_.data();
    }
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                             width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!source) return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window_);
  }

  SDL_Window* window_;
  int scale_;
  std::string title_;
  Uint64 noticeUntil_ = 0;  // SDL ticks when the notice in the title goes; 0: none
  Surface frame_;
  std::vector<std::uint32_t> scaled_;
};

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

}  // namespace

int FitScale(int width, int height) {
  return std::max(1, std::min((width - kDisplayMargin) / kWidth, (height - kDisplayMargin) / kHeight));
}

std::unique_ptr<Backend> MakeSdlBackend(int scale, const ImageDef* icon, std::string& error) {
  // Without a display SDL would fall back to a window nobody sees; only SDL_VIDEODRIVER may ask for one.
  const bool driverChosen = Set("SDL_VIDEODRIVER");
  if (!driverChosen && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The frames are copied into the window surface by hand; a GL-backed surface would only load a
  // renderer (a software one on many desktops) and cost many megabytes for nothing.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
    error = "no display: SDL could open none (it offered its " + driver + " driver)";
    SDL_Quit();
    return nullptr;
  }
  if (scale <= 0) {
    // The part of the display that panels leave free; the whole display when SDL cannot tell.
    SDL_Rect usable{0, 0, kWidth + kDisplayMargin, kHeight + kDisplayMargin};
    SDL_DisplayMode mode;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0)
      usable = SDL_Rect{0, 0, mode.w, mode.h};
    scale = FitScale(usable.w, usable.h);
  }
  SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale,
                                        kHeight * scale, SDL_WINDOW_SHOWN);
  if (!window) {
    error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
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
  SDL_StopTextInput();
  return std::make_unique<SdlBackend>(window, scale);
}

}  // namespace platform
