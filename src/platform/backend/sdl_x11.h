#pragma once
#include <SDL.h>

namespace platform {

// The X connection's descriptor of the window, or -1 when the window is not on X11. Kept in a file of its
// own because Xlib's headers define macros (Expose, None, …) that clash with the platform's names.
int X11Descriptor(SDL_Window* window);

}  // namespace platform
