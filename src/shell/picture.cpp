#include "shell/picture.h"

namespace shell {

platform::HBITMAP LoadBitmap(const platform::Resources& resources, const std::string& name) {
  const platform::ImageDef* image = resources.Bitmap(name);
  if (!image) return nullptr;
  return platform::CreateBitmapFromPixels(image->width, image->height, image->pixels.data());
}

void DrawPicture(platform::HDC dc, int x, int y, platform::HBITMAP bitmap) {
  platform::HDC memory = platform::CreateCompatibleDC(dc);
  platform::HGDIOBJ previous = platform::SelectObject(memory, bitmap);
  platform::BITMAP size;
  platform::GetObject(bitmap, sizeof size, &size);
  platform::BitBlt(dc, x, y, size.bmWidth, size.bmHeight, memory, 0, 0, platform::SRCCOPY);
  // Put the memory DC's own bitmap back, so that the picture can be deleted when its window goes.
  platform::SelectObject(memory, previous);
  platform::DeleteDC(memory);
}

}  // namespace shell
