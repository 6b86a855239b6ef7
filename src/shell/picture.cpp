#include "shell/picture.h"

namespace shell {

using namespace platform;

HBITMAP LoadBitmap(const Resources& resources, const std::string& name) {
  const ImageDef* image = resources.bitmap(name);
  if (!image) return nullptr;
  return CreateBitmapFromPixels(image->width, image->height, image->pixels.data());
}

void DrawPicture(HDC dc, int x, int y, HBITMAP bitmap) {
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BITMAP size;
  GetObject(bitmap, sizeof size, &size);
  BitBlt(dc, x, y, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
  // Put the memory DC's own bitmap back, so that the picture can be deleted when its window goes.
  SelectObject(memory, previous);
  DeleteDC(memory);
}

}  // namespace shell
