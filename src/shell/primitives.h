#pragma once
// The three drawing primitives every screen shares. Each creates its own pen (and brush), selects it,
// draws, puts the previous objects back and deletes what it made; text colour, background colour and the
// current position used by later calls are left alone.
#include "platform/gdi/gdi.h"

namespace shell {

using platform::Color;
using platform::HDC;
using platform::PenStyle;

// A line from (x1, y1) to (x2, y2); the end point is not set.
void DrawLine(HDC dc, int x1, int y1, int x2, int y2, PenStyle style, int penWidth, Color color);
// The platform's Rectangle with a light-grey brush and a solid outline.
void DrawPanel(HDC dc, int left, int top, int right, int bottom, int penWidth, Color color);
// Four solid lines (x1,y1) → (x2,y1) → (x2,y2) → (x1,y2) → (x1,y1); the interior is not touched.
void DrawFrame(HDC dc, int x1, int y1, int x2, int y2, int penWidth, Color color);

}  // namespace shell
