#pragma once
// The drawing calls of the windowing platform, under the names and with the meanings the program's
// screens rely on. Handles are plain pointers to platform objects; every object the caller creates must
// be deleted by the caller, and the platform counts the live ones.
#include <cstdint>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace platform {

class DeviceContext;
class GdiObject;
class Pen;
class Brush;
class Bitmap;

using HDC = DeviceContext*;
using HGDIOBJ = GdiObject*;
using HPEN = Pen*;
using HBRUSH = Brush*;
using HBITMAP = Bitmap*;

enum class PenStyle { Solid, Dot };
inline constexpr PenStyle PS_SOLID = PenStyle::Solid;
inline constexpr PenStyle PS_DOT = PenStyle::Dot;

// Stock objects: owned by the platform, never deleted, not counted.
enum StockObject { WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN };
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;

inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;

HPEN CreatePen(PenStyle style, int width, Color color);
HBRUSH CreateSolidBrush(Color color);
HGDIOBJ GetStockObject(int stock);
// Selects a pen, brush or (into a memory DC) bitmap, and returns the object it replaced.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a created object; false for a stock object, null, or an object still selected into a DC.
bool DeleteObject(HGDIOBJ object);

Color SetTextColor(HDC dc, Color color);  // returns the previous colour
Color SetBkColor(HDC dc, Color color);    // the background mode is always opaque

Point MoveTo(HDC dc, int x, int y);  // returns the previous current position
bool LineTo(HDC dc, int x, int y);   // the end point itself is not set
// LineTo each of the count points in turn, with the DC's pen: the pixels and the trace lines of as many
// LineTo calls, for the many short lines of one graph; the current position ends at the last point.
bool PolylineTo(HDC dc, const Point* points, int count);
// For each of the count lines, MoveTo ends[2i] and LineTo ends[2i + 1], with the DC's pen: the pixels and
// the trace lines of as many calls, for the many separate strokes of one colour a picture draws.
bool Lines(HDC dc, const Point* ends, int count);
bool Rectangle(HDC dc, int left, int top, int right, int bottom);
// Rectangle for each of the count rectangles in turn, with the DC's pen and brush: the pixels and the
// trace lines of as many Rectangle calls, for the many marks of one colour a picture draws.
bool Rectangles(HDC dc, const Rect* rects, int count);
bool RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
// Draws the first count characters of text with its cell's top-left at (x, y), opaque.
bool TextOut(HDC dc, int x, int y, const char* text, int count);

// Narrows the DC's clip to its intersection with the rectangle (client coordinates, right and bottom
// excluded); false for a bad DC.
bool IntersectClipRect(HDC dc, int left, int top, int right, int bottom);

HDC CreateCompatibleDC(HDC dc);
bool DeleteDC(HDC dc);
bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, std::uint32_t rop);

struct BITMAP {
  int bmWidth = 0;
  int bmHeight = 0;
};
// Fills out with the bitmap's size; returns the bytes written (sizeof(BITMAP)), 0 on a bad handle.
int GetObject(HBITMAP bitmap, int size, BITMAP* out);
// A bitmap from 0xAARRGGBB pixels, row by row; deleted with DeleteObject.
HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* pixels);

// How many objects the program created that are still alive: pens, brushes, bitmaps, memory DCs, and
// the DCs handed out by GetDC that were not yet released.
struct GdiCounts {
  int pens = 0;
  int brushes = 0;
  int bitmaps = 0;
  int memoryDCs = 0;
  int windowDCs = 0;
  bool operator==(const GdiCounts&) const = default;
};
GdiCounts LiveGdiObjects();

}  // namespace platform

// The objects behind the handles: a pen, brush or bitmap handle converts to HGDIOBJ only where its class
// is complete, so every user of these calls sees them.
#include "platform/gdi/gdi_objects.h"  // IWYU pragma: export
