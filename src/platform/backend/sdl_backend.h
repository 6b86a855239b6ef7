#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/frame_copy.h"
#include "platform/ui/backend.h"
#include "platform/ui/resources.h"

namespace platform {

// The real window, borderless and resizable, centred on the display that holds the mouse: 640N × 480N for a
// whole scale N (0: the largest that fits the display with a margin), nearest-neighbour scaling, sleeping in
// the event wait. A scale too large for the display is reduced to the largest that fits, and note (when
// given) says so in one line. Null with a reason when there is no display (what failed, as SDL tells it:
// "no display: ..."). A remembered place (where the window last closed) is taken when the window,
// at its scale (or at scale, when one is given), lies wholly on one display; else it is left aside.
// iconSizes, when given, are the icon at every size the window list may show (_NET_WM_ICON).
std::unique_ptr<Backend> MakeSdlBackend(int scale, const ImageDef* icon, std::string& error,
                                        std::string* note = nullptr, const WindowPlace* remembered = nullptr,
                                        const std::vector<ImageDef>* iconSizes = nullptr);

}  // namespace platform
