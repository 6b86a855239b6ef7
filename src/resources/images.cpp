// The main window's picture and the program icon, drawn by tools/picture/make_picture.py.
#include "resources/bitmap_1.xpm"
#include "resources/zq_icon.xpm"
#include "shell/program_resources.h"

namespace shell {

void AddImages(platform::Resources& r) {
  r.addBitmap("BITMAP_1", platform::ParseXpm(kBitmap1Xpm));
  r.addIcon("ZQ", platform::ParseXpm(kZqIconXpm));
}

}  // namespace shell
