#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/frame_copy.h"
#include "platform/ui/backend.h"
#include "platform/ui/resources.h"

namespace platform {

// The real window on Windows, as the SDL one on Linux: no system frame (the desktop's own caption is its
// title bar), 640N × 480N for a whole scale N (0: the largest that fits the work area of the monitor
// that holds the mouse), nearest-neighbour enlargement with StretchDIBits of the rows that changed, and
// a wait that sleeps until a message, a console request to end or a notice's end comes. A scale too
// large for the monitor is reduced, and note (when given) says so. A remembered place is taken when the
// window lies wholly on one monitor there. iconSizes are the icon at every size the shell may show;
// icon is the fallback when none is given. Null with a reason when no window can be made.
std::unique_ptr<Backend> MakeWin32Backend(int scale, const ImageDef* icon, std::string& error,
                                          std::string* note = nullptr, const WindowPlace* remembered = nullptr,
                                          const std::vector<ImageDef>* iconSizes = nullptr);

}  // namespace platform
