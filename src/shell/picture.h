#pragma once
// Bitmaps of the program's resources, and drawing one in its full size.
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/ui/resources.h"

namespace shell {

// LoadBitmap by name (case-insensitive): a new bitmap the caller deletes, or null when there is none.
platform::HBITMAP LoadBitmap(const platform::Resources& resources, const std::string& name);

// Copies the whole bitmap to (x, y) of dc through a memory DC, as a plain source copy.
void DrawPicture(platform::HDC dc, int x, int y, platform::HBITMAP bitmap);

}  // namespace shell
