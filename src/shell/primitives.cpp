#include "shell/primitives.h"

#include "shell/palette.h"

namespace shell {

using platform::PS_SOLID;
void DrawLine(HDC dc, int x1, int y1, int x2, int y2, PenStyle style, int penWidth, Color color) {
  platform::HPEN pen = platform::CreatePen(style, penWidth, color);
  platform::HGDIOBJ old = platform::SelectObject(dc, pen);
  // The current position is part of what the caller may rely on, so it is put back too.
  platform::Point before = platform::MoveTo(dc, x1, y1);
  platform::LineTo(dc, x2, y2);
  platform::MoveTo(dc, before.x, before.y);
  platform::SelectObject(dc, old);
  platform::DeleteObject(pen);
}

void DrawPanel(HDC dc, int left, int top, int right, int bottom, int penWidth, Color color) {
  platform::HPEN pen = platform::CreatePen(PS_SOLID, penWidth, color);
  platform::HBRUSH brush = platform::CreateSolidBrush(palette::kLightGrey);
  platform::HGDIOBJ oldPen = platform::SelectObject(dc, pen);
  platform::HGDIOBJ oldBrush = platform::SelectObject(dc, brush);
  platform::Rectangle(dc, left, top, right, bottom);
  platform::SelectObject(dc, oldBrush);
  platform::SelectObject(dc, oldPen);
  platform::DeleteObject(brush);
  platform::DeleteObject(pen);
}

void DrawFrame(HDC dc, int x1, int y1, int x2, int y2, int penWidth, Color color) {
  platform::HPEN pen = platform::CreatePen(PS_SOLID, penWidth, color);
  platform::HGDIOBJ old = platform::SelectObject(dc, pen);
  platform::Point before = platform::MoveTo(dc, x1, y1);
  platform::LineTo(dc, x2, y1);
  platform::LineTo(dc, x2, y2);
  platform::LineTo(dc, x1, y2);
  platform::LineTo(dc, x1, y1);
  platform::MoveTo(dc, before.x, before.y);
  platform::SelectObject(dc, old);
  platform::DeleteObject(pen);
}

}  // namespace shell
