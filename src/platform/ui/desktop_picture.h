#pragma once
// Print Screen: the desktop as a PNG picture in the user's pictures folder.
#include <ctime>
#include <string>

#include "platform/gfx/surface.h"

namespace platform {

// The user's pictures folder: $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config by default), else ~/Pictures.
std::string PicturesFolder();

// "CAPTION YYYY-MM-DD HH-MM-SS.png" in local time; characters a file name cannot hold become '-'.
std::string DesktopPictureName(const std::string& caption, std::time_t when);

// Writes desktop into folder (made if missing) under DesktopPictureName, adding " (2)", " (3)", ... when
// that name is taken. Returns the path written, or an empty string with the reason in error.
std::string SaveDesktopPicture(const Surface& desktop, const std::string& folder, const std::string& caption,
                               std::time_t when, std::string& error);

}  // namespace platform
