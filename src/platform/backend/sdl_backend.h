#pragma once
#include <memory>
#include <string>

#include "platform/backend/backend.h"
#include "platform/ui/resources.h"

namespace platform {

// The real window: 640N × 480N for a whole scale N (0: the largest that fits the display with a margin),
// nearest-neighbour scaling, sleeping in the event wait. Null with a reason when there is no display
// (what failed, as SDL tells it: "no display: ...").
std::unique_ptr<Backend> MakeSdlBackend(int scale, const ImageDef* icon, std::string& error);

// The largest whole scale (at least 1) at which the 640 × 480 desktop, with a margin for the window
// manager's frame, fits a display area of width × height pixels.
int FitScale(int width, int height);

}  // namespace platform
