#include "platform/backend/win32_backend.h"

#include <windows.h>
#include <windowsx.h>
// The system's macros that take the names of the program's own functions.
#undef MessageBox
#undef RGB

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/quit_signals.h"
#include "platform/backend/window_press.h"

namespace platform {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr ULONGLONG kNoticeMs = 4000;           // how long a notice stays in the title
constexpr Color kBackground = RGB(32, 32, 32);  // round the desktop when the window is larger than it
constexpr int kGrip = 8;                        // how far from the window's edge a press resizes it
constexpr wchar_t kClassName[] = L"HalvernAnalyzerWindow";

std::wstring Wide(const std::string& text) {
  if (text.empty()) return L"";
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring out(std::size_t(std::max(size, 0)), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size);
  return out;
}

std::string ErrorText(const char* what) {
  return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}

// The same keys, by the same names, as the SDL window gives them.
Key MapKey(WPARAM code, char& letter) {
  letter = 0;
  switch (code) {
    case VK_RETURN:
      return Key::Return;
    case VK_ESCAPE:
      return Key::Escape;
    case VK_TAB:
      return Key::Tab;
    case VK_SPACE:
      return Key::Space;
    case VK_UP:
      return Key::Up;
    case VK_DOWN:
      return Key::Down;
    case VK_LEFT:
      return Key::Left;
    case VK_RIGHT:
      return Key::Right;
    case VK_F10:
      return Key::F10;
    case VK_F4:
      return Key::F4;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
      return Key::Alt;
    case VK_SNAPSHOT:
      return Key::Print;
    case VK_F1:
      return Key::F1;
    case VK_BACK:
      return Key::Backspace;
    case VK_PRIOR:
      return Key::PageUp;
    case VK_NEXT:
      return Key::PageDown;
    case VK_END:
      return Key::End;
    case VK_HOME:
      return Key::Home;
    case VK_OEM_COMMA:
      return Key::Comma;
    default:
      if (code >= '0' && code <= '9') return Key(int(Key::Digit0) + int(code - '0'));
      if (code >= VK_NUMPAD0 && code <= VK_NUMPAD9) return Key(int(Key::Digit0) + int(code - VK_NUMPAD0));
      if (code >= 'A' && code <= 'Z') {
        letter = char('a' + (code - 'A'));
        return Key::Letter;
      }
      return Key::Other;
  }
}

// One of the icon's sizes as a Windows icon with its transparency; null when it cannot be made.
HICON MakeIcon(const ImageDef& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
    return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = image.width;
  header.bV5Height = -image.height;  // top-down, as the image's rows are
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00ff0000;
  header.bV5GreenMask = 0x0000ff00;
  header.bV5BlueMask = 0x000000ff;
  header.bV5AlphaMask = 0xff000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!color || !bits) return nullptr;
  std::copy(image.pixels.begin(), image.pixels.end(), static_cast<std::uint32_t*>(bits));
  HBITMAP mask = CreateBitmap(image.width, image.height, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color;
  info.hbmMask = mask;
  HICON icon = mask ? CreateIconIndirect(&info) : nullptr;
  DeleteObject(color);
  if (mask) DeleteObject(mask);
  return icon;
}

// Of the sizes given, the smallest at least size pixels wide, else the largest.
const ImageDef* IconFor(const std::vector<const ImageDef*>& sizes, int size) {
  const ImageDef* best = nullptr;
  for (const ImageDef* image : sizes) {
    if (image->width >= size && (!best || best->width < size || image->width < best->width)) best = image;
    if (!best || (best->width < size && image->width > best->width)) best = image;
  }
  return best;
}

// The real window. Frames go straight from the last frame shown to the window with StretchDIBits, only
// where they changed; the window's messages become input in a queue that the loop takes from.
class Win32Backend : public Backend {
 public:
  Win32Backend() = default;
  ~Win32Backend() override {
    if (window_) {
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
    }
    for (HICON icon : icons_) DestroyIcon(icon);
    if (background_) DeleteObject(background_);
  }
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  bool Open(int scale, int x, int y, const std::vector<const ImageDef*>& iconSizes, std::string& error) {
    background_ = CreateSolidBrush(COLORREF(kBackground.r | (kBackground.g << 8) | (kBackground.b << 16)));
    window_ = CreateWindowExW(WS_EX_APPWINDOW, kClassName, L"", WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU, x, y,
                              kWidth * scale, kHeight * scale, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_) {
      error = ErrorText("CreateWindowExW");
      return false;
    }
    for (auto [which, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
      const ImageDef* image = IconFor(iconSizes, GetSystemMetrics(metric));
      if (HICON icon = image ? MakeIcon(*image) : nullptr) {
        icons_.push_back(icon);
        SendMessageW(window_, WM_SETICON, WPARAM(which), LPARAM(icon));
      }
    }
    Relayout();
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    return true;
  }

  void Attach(Application& app) override { app_ = &app; }

  // Sleeps until a message comes; while a notice shows, only until it is due to go. False once a quit
  // request came from the console: the loop then closes the main window.
  bool WaitEvent(Application&, InputEvent& event) override {
    while (!QuitRequested()) {
      if (Take(event)) return true;
      DWORD timeout = INFINITE;
      if (noticeUntil_ != 0) {
        const ULONGLONG now = GetTickCount64();
        if (now >= noticeUntil_) {
          noticeUntil_ = 0;
          ShowTitle(title_);
          event = InputEvent{};
          event.type = InputEvent::Type::NoticeOver;
          return true;
        }
        timeout = DWORD(noticeUntil_ - now);
      }
      HANDLE quit = static_cast<HANDLE>(QuitWakeEvent());
      const DWORD result =
          MsgWaitForMultipleObjectsEx(quit ? 1 : 0, quit ? &quit : nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (quit && result == WAIT_OBJECT_0) DrainQuitWake();
    }
    return false;
  }

  bool PollEvent(InputEvent& event) override { return !QuitRequested() && Take(event); }

  // The registered window message that a second copy posts (RaiseListener::fd on Windows).
  void AcceptRaiseRequests(int message) override { raiseMessage_ = message > 0 ? UINT(message) : 0; }

  void Present(const Surface& desktop, const std::vector<Rect>& drawn) override {
    if (desktop.GetWidth() != kWidth || desktop.GetHeight() != kHeight) return;
    const std::vector<Rect> parts = frames_.Changes(desktop, drawn);
    if (parts.empty() || IsIconic(window_)) return;
    HDC dc = GetDC(window_);
    for (const Rect& part : parts) Blit(dc, part);
    ReleaseDC(window_, dc);
  }

  // A new title (another window became active) takes the place of a notice at once.
  void SetTitle(const std::string& title) override {
    title_ = title;
    noticeUntil_ = 0;
    ShowTitle(title);
  }
  void Notify(const std::string& text) override {
    ShowTitle(text);
    noticeUntil_ = GetTickCount64() + kNoticeMs;
  }
  void Minimize() override { ShowWindow(window_, SW_MINIMIZE); }
  std::optional<WindowPlace> GetPlace() const override {
    RECT r{};
    if (!GetWindowRect(window_, &r)) return std::nullopt;
    return WindowPlace{int(r.left), int(r.top), layout_.scale};
  }

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* self = static_cast<Win32Backend*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      self->window_ = hwnd;
    }
    auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
  }

 private:
  bool Take(InputEvent& event) {
    MSG msg;
    while (queue_.empty() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (queue_.empty()) return false;
    event = queue_.front();
    queue_.pop_front();
    return true;
  }

  void ShowTitle(const std::string& text) { SetWindowTextW(window_, Wide(text).c_str()); }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (raiseMessage_ != 0 && message == raiseMessage_) {
      if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
      SetForegroundWindow(window_);
      return 0;
    }
    switch (message) {
      case WM_CLOSE:
        Push(InputEvent::Type::Close);
        return 0;
      case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) Relayout();
        return 0;
      case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{kWidth, kHeight};
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;  // WM_PAINT covers every pixel
      case WM_PAINT:
        Paint();
        return 0;
      case WM_NCHITTEST:
        return HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      case WM_LBUTTONDOWN:
        MouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
      case WM_LBUTTONUP:
        MouseUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
      case WM_MOUSEMOVE:
        MouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
      case WM_CAPTURECHANGED:
        resizing_ = 0;
        return 0;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        KeyEvent(InputEvent::Type::KeyDown, wParam);
        return 0;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        // Print Screen often comes as a release alone: the press it stands for goes first.
        if (wParam == VK_SNAPSHOT && !printDown_) KeyEvent(InputEvent::Type::KeyDown, wParam);
        KeyEvent(InputEvent::Type::KeyUp, wParam);
        return 0;
      case WM_SYSCHAR:
        return 0;  // Alt with a letter is the program's menu, not a beep
      default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
  }

  void Push(InputEvent::Type type) {
    InputEvent event;
    event.type = type;
    queue_.push_back(event);
  }

  void KeyEvent(InputEvent::Type type, WPARAM code) {
    if (code == VK_SNAPSHOT) printDown_ = type == InputEvent::Type::KeyDown;
    InputEvent event;
    event.type = type;
    event.key = MapKey(code, event.letter);
    event.shift = GetKeyState(VK_SHIFT) < 0;
    event.alt = GetKeyState(VK_MENU) < 0;
    event.ctrl = GetKeyState(VK_CONTROL) < 0;
    queue_.push_back(event);
  }

  // Off the desktop (the mouse held down and dragged away), the nearest desktop pixel.
  void SetPoint(int x, int y, InputEvent& event) const {
    event.x = std::clamp(FloorDiv(x - layout_.left, layout_.scale), 0, kWidth - 1);
    event.y = std::clamp(FloorDiv(y - layout_.top, layout_.scale), 0, kHeight - 1);
  }
  static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

  void MouseDown(int x, int y) {
    if (const int edges = GripEdges(x, y); edges != 0) {
      StartResize(edges);
      return;
    }
    // A press on the background round the desktop goes nowhere.
    if (!ToDesktop(layout_, x, y)) return;
    SetCapture(window_);
    InputEvent event;
    event.type = InputEvent::Type::MouseDown;
    SetPoint(x, y, event);
    queue_.push_back(event);
  }
  void MouseUp(int x, int y) {
    if (resizing_ != 0) {
      resizing_ = 0;
      ReleaseCapture();
      return;
    }
    if (GetCapture() == window_) ReleaseCapture();
    // A release on the background still ends what a press on the desktop began.
    InputEvent event;
    event.type = InputEvent::Type::MouseUp;
    SetPoint(x, y, event);
    queue_.push_back(event);
  }
  void MouseMove(int x, int y) {
    if (resizing_ != 0) {
      Resize();
      return;
    }
    InputEvent event;
    event.type = InputEvent::Type::MouseMove;
    SetPoint(x, y, event);
    // Moves that the loop has not taken yet are replaced by the newest one.
    if (!queue_.empty() && queue_.back().type == InputEvent::Type::MouseMove) {
      queue_.back() = event;
    } else {
      queue_.push_back(event);
    }
  }

  // Client areas only, but a press on the caption of a window that fills the desktop moves the real
  // window, as the system's own caption would.
  LRESULT HitTest(int screenX, int screenY) const {
    POINT p{screenX, screenY};
    ScreenToClient(window_, &p);
    if (resizing_ != 0) return HTCLIENT;
    const std::optional<Point> at = ToDesktop(layout_, int(p.x), int(p.y));
    if (!at) return HTCLIENT;
    return PressOnDesktop(app_, *at) == WindowPress::Move ? HTCAPTION : HTCLIENT;
  }

  enum Edges { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };
  // The edges of the real window that a press at (x, y) takes hold of: near the edge, on the background
  // round the desktop or on the border of a window that fills the desktop.
  int GripEdges(int x, int y) const {
    RECT client{};
    GetClientRect(window_, &client);
    const int edges = (x < kGrip ? kLeft : 0) | (x >= client.right - kGrip ? kRight : 0) | (y < kGrip ? kTop : 0) |
                      (y >= client.bottom - kGrip ? kBottom : 0);
    if (edges == 0) return 0;
    const std::optional<Point> at = ToDesktop(layout_, x, y);
    if (!at) return edges;
    return PressOnDesktop(app_, *at) == WindowPress::Frame ? edges : 0;
  }

  void StartResize(int edges) {
    resizing_ = edges;
    GetCursorPos(&resizeFrom_);
    GetWindowRect(window_, &resizeRect_);
    SetCapture(window_);
  }

  // The window follows the edges held, at the whole scale nearest to where they were dragged; the
  // opposite edges stay where they are.
  void Resize() {
    POINT now{};
    GetCursorPos(&now);
    const int dx = int(now.x - resizeFrom_.x), dy = int(now.y - resizeFrom_.y);
    const int width = int(resizeRect_.right - resizeRect_.left), height = int(resizeRect_.bottom - resizeRect_.top);
    const int wantedWidth = width + (resizing_ & kRight ? dx : 0) - (resizing_ & kLeft ? dx : 0);
    const int wantedHeight = height + (resizing_ & kBottom ? dy : 0) - (resizing_ & kTop ? dy : 0);
    double wanted = 0;
    if (resizing_ & (kLeft | kRight)) wanted = std::max(wanted, double(wantedWidth) / kWidth);
    if (resizing_ & (kTop | kBottom)) wanted = std::max(wanted, double(wantedHeight) / kHeight);
    const int scale = std::max(1, int(std::lround(wanted)));
    const int w = kWidth * scale, h = kHeight * scale;
    const int left = resizing_ & kLeft ? int(resizeRect_.right) - w : int(resizeRect_.left);
    const int top = resizing_ & kTop ? int(resizeRect_.bottom) - h : int(resizeRect_.top);
    RECT r{};
    GetWindowRect(window_, &r);
    if (r.left == left && r.top == top && r.right - r.left == w && r.bottom - r.top == h) return;
    SetWindowPos(window_, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The window has a new size: the largest whole scale that fits it, and everything painted again.
  void Relayout() {
    RECT client{};
    GetClientRect(window_, &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    layout_ = LayoutFor(int(client.right), int(client.bottom));
    InvalidateRect(window_, nullptr, FALSE);
  }

  void Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    RECT client{};
    GetClientRect(window_, &client);
    const RECT desktop{layout_.left, layout_.top, layout_.left + kWidth * layout_.scale,
                       layout_.top + kHeight * layout_.scale};
    // The background round the desktop, in the four bands outside it.
    const RECT bands[] = {{0, 0, client.right, desktop.top},
                          {0, desktop.bottom, client.right, client.bottom},
                          {0, desktop.top, desktop.left, desktop.bottom},
                          {desktop.right, desktop.top, client.right, desktop.bottom}};
    for (const RECT& band : bands)
      if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, background_);
    if (frames_.GetShown().empty()) {
      FillRect(dc, &desktop, background_);
    } else {
      Blit(dc, Rect{0, 0, kWidth, kHeight});
    }
    EndPaint(window_, &ps);
  }

  // The rows of part, from the last frame shown, enlarged into the window. The bitmap handed over
  // starts at the part's first row, so that its source rectangle starts at row 0 whichever way up the
  // system counts rows of a top-down bitmap.
  void Blit(HDC dc, const Rect& part) {
    const std::vector<std::uint32_t>& shown = frames_.GetShown();
    if (shown.size() != std::size_t(kWidth) * kHeight || part.GetWidth() <= 0 || part.GetHeight() <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -part.GetHeight();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const int scale = layout_.scale;
    StretchDIBits(dc, layout_.left + part.left * scale, layout_.top + part.top * scale, part.GetWidth() * scale,
                  part.GetHeight() * scale, part.left, 0, part.GetWidth(), part.GetHeight(),
                  shown.data() + std::size_t(part.top) * kWidth, &info, DIB_RGB_COLORS, SRCCOPY);
  }

  HWND window_ = nullptr;
  Application* app_ = nullptr;
  HBRUSH background_ = nullptr;
  std::vector<HICON> icons_;
  UINT raiseMessage_ = 0;
  std::string title_;
  ULONGLONG noticeUntil_ = 0;  // GetTickCount64 when the notice in the title goes; 0: none
  ViewLayout layout_;
  FrameCopy frames_;
  std::deque<InputEvent> queue_;
  bool printDown_ = false;
  int resizing_ = 0;  // the edges held while the window is resized, or 0
  POINT resizeFrom_{};
  RECT resizeRect_{};
};

bool RegisterWindowClass(std::string& error) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &Win32Backend::WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hIcon = LoadIconW(wc.hInstance, L"IDI_HALVERN");
  wc.lpszClassName = kClassName;
  if (RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return true;
  error = ErrorText("RegisterClassExW");
  return false;
}

// Whether the window at place, 640 × 480 enlarged scale times, lies wholly on one monitor.
bool OnAMonitor(const WindowPlace& place, int scale) {
  const RECT window{place.x, place.y, place.x + kWidth * scale, place.y + kHeight * scale};
  HMONITOR monitor = MonitorFromRect(&window, MONITOR_DEFAULTTONULL);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!monitor || !GetMonitorInfoW(monitor, &info)) return false;
  const RECT& m = info.rcMonitor;
  return window.left >= m.left && window.top >= m.top && window.right <= m.right && window.bottom <= m.bottom;
}

// The work area (the monitor less the taskbar) of the monitor that holds the mouse.
RECT WorkArea() {
  POINT mouse{};
  GetCursorPos(&mouse);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromPoint(mouse, MONITOR_DEFAULTTOPRIMARY), &info)) return info.rcWork;
  return RECT{0, 0, kWidth, kHeight};
}

}  // namespace

std::unique_ptr<Backend> MakeWin32Backend(int scale, const ImageDef* icon, std::string& error, std::string* note,
                                          const WindowPlace* remembered, const std::vector<ImageDef>* iconSizes) {
  if (!RegisterWindowClass(error)) return nullptr;
  std::vector<const ImageDef*> sizes;
  if (iconSizes)
    for (const ImageDef& image : *iconSizes) sizes.push_back(&image);
  if (sizes.empty() && icon) sizes.push_back(icon);
  auto backend = std::make_unique<Win32Backend>();
  // Where it last closed, when that is still on a monitor (a scale given now wins over the one kept).
  if (remembered && remembered->scale > 0 && OnAMonitor(*remembered, scale > 0 ? scale : remembered->scale)) {
    if (!backend->Open(scale > 0 ? scale : remembered->scale, remembered->x, remembered->y, sizes, error))
      return nullptr;
    return backend;
  }
  // Else centred on the monitor that holds the mouse, and wholly on it.
  const RECT area = WorkArea();
  const int areaWidth = int(area.right - area.left), areaHeight = int(area.bottom - area.top);
  if (scale <= 0) {
    scale = FitScale(areaWidth, areaHeight);
  } else if (int fits = LimitScale(scale, areaWidth, areaHeight); fits != scale) {
    if (note)
      *note = "scale " + std::to_string(scale) + " does not fit the display (" + std::to_string(areaWidth) + " x " +
              std::to_string(areaHeight) + " free); the window opens at scale " + std::to_string(fits);
    scale = fits;
  }
  const int x = int(area.left) + std::max(0, (areaWidth - kWidth * scale) / 2);
  const int y = int(area.top) + std::max(0, (areaHeight - kHeight * scale) / 2);
  if (!backend->Open(scale, x, y, sizes, error)) return nullptr;
  return backend;
}

}  // namespace platform
