#pragma once
// The three drawing primitives every screen shares, and PanelRun for many panels in a row. Each primitive
// creates its own pen (and brush), selects it, draws, puts the previous objects back and deletes what it
// made; text colour, background colour and the current position used by later calls are left alone.
#include "platform/gdi/gdi.h"

namespace shell {

using platform::Color;
using platform::HDC;
using platform::PenStyle;

// A line from (x1, y1) to (x2, y2); the end point is not set.
void DrawLine(HDC dc, int x1, int y1, int x2, int y2, PenStyle style, int penWidth, Color color);
// The platform's Rectangle with a light-grey brush and a solid outline.
void DrawPanel(HDC dc, int left, int top, int right, int bottom, int penWidth, Color color);
// Many DrawPanel calls of one pen width in a row (the marks of a picture), with one brush for all of them
// and one pen for each outline colour, made as first needed and deleted at the end, instead of a pen and
// a brush made and deleted for every panel. The Rectangle calls, their order and their pixels are those
// of DrawPanel called once for each; the DC's pen and brush are put back at the end. Panels of one colour
// in a row are held and drawn in one call when the colour changes or the run ends, so nothing else may
// draw through the DC while the run is alive.
class PanelRun {
 public:
  PanelRun(HDC dc, int penWidth);
  ~PanelRun();
  PanelRun(const PanelRun&) = delete;
  PanelRun& operator=(const PanelRun&) = delete;
  // The colour by reference: a colour passed by value is put together on the stack a byte at a time and
  // read back whole, which stalls each of hundreds of calls.
  void Draw(int left, int top, int right, int bottom, const Color& color) {
    if (!selected_ || selectedColor_ != color || heldCount_ == kHeld) return DrawAnew(left, top, right, bottom, color);
    held_[heldCount_++] = {left, top, right, bottom};
  }

 private:
  // Draw where the pen changes or the held panels fill the buffer.
  void DrawAnew(int left, int top, int right, int bottom, const Color& color);
  void Flush();

  struct KeptPen {
    Color color;
    platform::HPEN pen;
  };
  static constexpr int kKeptPens = 4;  // the screens mark in two or three colours
  HDC dc_;
  int penWidth_;
  platform::HBRUSH brush_;
  platform::HGDIOBJ oldBrush_;
  platform::HGDIOBJ oldPen_ = nullptr;
  platform::HPEN selected_ = nullptr;
  Color selectedColor_;
  KeptPen pens_[kKeptPens]{};
  int keptPens_ = 0;
  static constexpr int kHeld = 64;
  platform::Rect held_[kHeld];  // the panels of the selected pen not yet drawn
  int heldCount_ = 0;
};

// Many DrawLine calls with one pen in a row (the ticks of a picture): the pen made and selected once and
// deleted at the end, the lines held and drawn many at a time by one Lines call. The LineTo calls, their
// order and their pixels are those of DrawLine called once for each; the DC's pen and current position
// are put back at the end. Nothing else may draw on the DC while a run is alive.
class LineRun {
 public:
  LineRun(HDC dc, PenStyle style, int penWidth, Color color);
  ~LineRun();
  LineRun(const LineRun&) = delete;
  LineRun& operator=(const LineRun&) = delete;
  void Draw(int x1, int y1, int x2, int y2) {
    if (heldCount_ == kHeld || heldCount_ == 0) return DrawAnew(x1, y1, x2, y2);
    held_[2 * heldCount_] = {x1, y1};
    held_[2 * heldCount_ + 1] = {x2, y2};
    ++heldCount_;
  }

 private:
  // Draw for the first line and where the held lines fill the buffer.
  void DrawAnew(int x1, int y1, int x2, int y2);
  void Flush();

  static constexpr int kHeld = 128;
  HDC dc_;
  platform::HPEN pen_;
  platform::HGDIOBJ oldPen_;
  platform::Point before_;
  bool drawn_ = false;
  platform::Point held_[2 * kHeld];  // the two ends of each line not yet drawn
  int heldCount_ = 0;
};

// Four solid lines (x1,y1) → (x2,y1) → (x2,y2) → (x1,y2) → (x1,y1); the interior is not touched.
void DrawFrame(HDC dc, int x1, int y1, int x2, int y2, int penWidth, Color color);

}  // namespace shell
