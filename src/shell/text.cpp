#include "shell/text.h"

#include <algorithm>

namespace shell {

void PutText(platform::HDC dc, int x, int y, const std::string& text, int count) {
  // Texts reach the platform through a buffer of at most 79 characters.
  std::string buffer = text.substr(0, 79);
  int n = count < 0 ? int(buffer.size()) : std::min(count, int(buffer.size()));
  platform::TextOut(dc, x, y, buffer.c_str(), n);
}

}  // namespace shell
