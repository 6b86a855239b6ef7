// The window of a build without one (HALVERN_WINDOW=OFF, such as the headless program for WebAssembly):
// asked for a window, it answers as a machine without a display does, and the program says to use
// --headless. Built in place of the SDL window, never beside it.
#include "platform/backend/sdl_backend.h"

namespace platform {

std::unique_ptr<Backend> MakeSdlBackend(int, const ImageDef*, std::string& error, std::string*, const WindowPlace*,
                                        const std::vector<ImageDef>*) {
  error = "this build has no window";
  return nullptr;
}

}  // namespace platform
