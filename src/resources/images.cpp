// The main window's picture and the program icon (at 32 pixels, and at 128 and 256), drawn by
// tools/picture/make_picture.py.
#include "resources/bitmap_1.xpm"
#include "resources/zq_icon.xpm"
#include "resources/zq_icon_128.xpm"
#include "resources/zq_icon_256.xpm"
#include "shell/program_resources.h"

namespace shell {

void AddImages(platform::Resources& r) {
  r.AddBitmap("BITMAP_1", platform::ParseXpm(kBitmap1Xpm));
  r.AddIcon("ZQ", platform::ParseXpm(kZqIconXpm));
  // The icon drawn again for the large sizes of the window list and the icon theme.
  r.AddIcon("ZQ128", platform::ParseXpm(kZqIcon128Xpm));
  r.AddIcon("ZQ256", platform::ParseXpm(kZqIcon256Xpm));
}

}  // namespace shell
