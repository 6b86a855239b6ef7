#pragma once
// What a press of the left button on the desktop does to the real window before the program sees it,
// the same for every window backend.
#include "platform/gfx/geometry.h"

namespace platform {

class Application;

enum class WindowPress {
  Program,  // the program's: it goes on as input
  Move,     // on the caption of a window that fills the desktop: the real window moves
  Frame,    // on the border of such a window: near the real window's edge, it resizes it
};

// On a window that fills the desktop, where a press only keeps the focus where it is (the focus window, or
// one a dialog does not block): its caption moves the real window, its border resizes it. The system-menu
// and minimize boxes, the menu bar, an open menu and everything else stay the program's, as does every
// press before the application is known.
WindowPress PressOnDesktop(Application* app, Point at);

}  // namespace platform
