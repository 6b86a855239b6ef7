#pragma once
// Number and text conventions of the screens.
#include <string>

#include "base/number_text.h"
#include "platform/gdi/gdi.h"

namespace shell {

// The number texts of base/number_text.h, as the screens write them.
using base::Fixed;
using base::kMaxFixedDecimals;
using base::NumberText;
using base::PadLeft;

// TextOut of the first count characters of text (its whole length when count < 0). Like the screens'
// buffers, at most 79 characters are handed to the platform.
void PutText(platform::HDC dc, int x, int y, const std::string& text, int count = -1);

}  // namespace shell
