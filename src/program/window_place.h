#pragma once
// Where the real window was when it last closed: its position on the X screen and its scale, kept in
// $XDG_STATE_HOME/halvern-analyzer/window (~/.local/state by default) as one line "X Y SCALE".
#include <optional>
#include <string>

#include "platform/ui/backend.h"

namespace program {

std::string WindowPlacePath();
// The place written last; nothing when there is none or the file does not hold one.
std::optional<platform::WindowPlace> ReadWindowPlace(const std::string& path);
// Writes the place through a temporary file renamed into place; false with the reason in error.
bool WriteWindowPlace(const std::string& path, const platform::WindowPlace& place, std::string& error);

}  // namespace program
