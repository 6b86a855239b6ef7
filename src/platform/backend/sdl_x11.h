#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/ui/resources.h"

namespace platform {

// The X connection's descriptor of the window, or -1 when the window is not on X11. Kept in a file of its
// own because Xlib's headers define macros (Expose, None, …) that clash with the platform's names.
int X11Descriptor(SDL_Window* window);

// Sets _NET_WM_ICON to every image of icons (each ARGB, any size), so that task bars and switchers pick
// the size they show; nothing off X11.
void X11SetIcons(SDL_Window* window, const std::vector<const ImageDef*>& icons);

// Sets the X window's title from UTF-8 text: _NET_WM_NAME as it is, WM_NAME with what Latin-1 cannot
// hold as '-'. SDL converts through the C library's locale, and in the "C" locale it leaves a title
// with any other character unset or garbled. False off X11 (then SDL's own title is all there is).
bool X11SetTitle(SDL_Window* window, const std::string& utf8);

// Ends the launcher's startup notification for this window (the DESKTOP_STARTUP_ID it was started with),
// so its busy cursor stops once the window shows; the variable is then cleared for programs it starts.
void X11EndStartupNotification(SDL_Window* window);

}  // namespace platform
