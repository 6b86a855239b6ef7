/*
 * Reaches the X11 window beneath an SDL window to hand out its connection's descriptor, write icon
 * and title properties, and tell the launcher that startup is over. The functions get the Display
 * and window id from X11Info; off X11 they report -1 or false or send nothing. The Display stays
 * SDL's, so nothing here closes it. Functions that send requests end in XFlush, because Xlib
 * buffers them and the loop may sleep before anything else pushes them out.
 */
#include "platform/backend/sdl_x11.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// display and xwindow are written only on success.
bool X11Info(SDL_Window* window, Display*& display, ::Window& xwindow) {
  SDL_SysWMinfo info;
  // SDL reads this version to learn which struct layout the caller has, so it must be set before
  // the query.
  SDL_VERSION(&info.version);
  // info.info is a union: its x11 member means something only once subsystem has been checked,
  // hence the order of the tests.
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}
#endif

}  // namespace

int X11Descriptor(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (X11Info(window, display, xwindow)) return ConnectionNumber(display);
#else
  (void)window;
#endif
  return -1;
}

void X11SetIcons(SDL_Window* window, const std::vector<const ImageDef*>& icons) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (!X11Info(window, display, xwindow)) return;
  // Width, height, then the ARGB pixels row by row, for each size; a CARDINAL of format 32 is a long.
  std::vector<unsigned long> data;
  for (const ImageDef* icon : icons) {
    // The property has no separators: a reader finds the next image from width times height, so
    // one wrong pixel count would shift all that follow.
    if (!icon || icon->width <= 0 || icon->height <= 0 ||
        icon->pixels.size() != std::size_t(icon->width) * std::size_t(icon->height))
      continue;
    data.push_back(static_cast<unsigned long>(icon->width));
    data.push_back(static_cast<unsigned long>(icon->height));
    for (std::uint32_t p : icon->pixels) data.push_back(p);
  }
  if (data.empty()) return;
  const Atom netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
  // The length counts elements, not bytes: a 16 × 16 icon alone gives 2 + 256 = 258.
  XChangeProperty(display, xwindow, netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
  XFlush(display);
#else
  (void)window;
  (void)icons;
#endif
}

bool X11SetTitle(SDL_Window* window, const std::string& utf8) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (!X11Info(window, display, xwindow)) return false;
  std::string latin1;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      latin1 += char(c);
    } else if ((c & 0xe0) == 0xc0 && i + 1 < utf8.size()) {
      // Bytes C3 A9 give 3 << 6 | 0x29 = 0xE9, which Latin-1 holds; C5 90 give 0x150, which
      // becomes '-'.
      const unsigned code = (c & 0x1fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3fu);
      latin1 += code < 0x100 ? char(code) : '-';
      ++i;
    } else if ((c & 0xc0) != 0x80) {
      latin1 += '-';  // the first byte of a longer character; its other bytes are skipped
    }
  }
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, xwindow, netWmName, utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
  XChangeProperty(display, xwindow, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()), int(latin1.size()));
  XFlush(display);
  return true;
#else
  (void)window;
  (void)utf8;
  return false;
#endif
}

void X11EndStartupNotification(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const char* id = std::getenv("DESKTOP_STARTUP_ID");
  if (!id || !*id) return;
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (X11Info(window, display, xwindow)) {
    // "remove: ID=..." with blanks, quotes and backslashes escaped, in pieces of 20 bytes, the first as
    // _NET_STARTUP_INFO_BEGIN, the last ending in a zero byte.
    std::string message = "remove: ID=";
    for (const char* c = id; *c; ++c) {
      if (*c == ' ' || *c == '"' || *c == '\\') message += '\\';
      message += *c;
    }
    // Appended as a character, the zero counts in size(), so the loop below sends it.
    message += '\0';
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    const ::Window root = DefaultRootWindow(display);
    // A 12-character id with nothing to escape makes 11 + 12 + 1 = 24 bytes, sent as 20 and 4.
    for (std::size_t at = 0; at < message.size(); at += 20) {
      // Zeroed afresh for each piece, so a short last one is padded with zeros.
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.display = display;
      event.xclient.window = xwindow;
      event.xclient.message_type = at == 0 ? begin : more;
      event.xclient.format = 8;
      std::memcpy(event.xclient.data.b, message.data() + at, std::min<std::size_t>(20, message.size() - at));
      XSendEvent(display, root, False, PropertyChangeMask, &event);
    }
    XFlush(display);
  }
#else
  (void)window;
#endif
  // Must come last, since id points into the environment.
  unsetenv("DESKTOP_STARTUP_ID");
}

}  // namespace platform
