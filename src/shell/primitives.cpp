#include "shell/primitives.h"

#include "shell/palette.h"

namespace shell {

using namespace platform;

void DrawLine(HDC dc, int x1, int y1, int x2, int y2, PenStyle style, int penWidth, Color color) {
  HPEN pen = CreatePen(style, penWidth, color);
  HGDIOBJ old = SelectObject(dc, pen);
  // The current position is part of what the caller may rely on, so it is put back too.
  Point before = MoveTo(dc, x1, y1);
  LineTo(dc, x2, y2);
  MoveTo(dc, before.x, before.y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawPanel(HDC dc, int left, int top, int right, int bottom, int penWidth, Color color) {
  HPEN pen = CreatePen(PS_SOLID, penWidth, color);
  HBRUSH brush = CreateSolidBrush(palette::kLightGrey);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Rectangle(dc, left, top, right, bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void DrawFrame(HDC dc, int x1, int y1, int x2, int y2, int penWidth, Color color) {
  HPEN pen = CreatePen(PS_SOLID, penWidth, color);
  HGDIOBJ old = SelectObject(dc, pen);
  Point before = MoveTo(dc, x1, y1);
  LineTo(dc, x2, y1);
  LineTo(dc, x2, y2);
  LineTo(dc, x1, y2);
  LineTo(dc, x1, y1);
  MoveTo(dc, before.x, before.y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace shell
