#pragma once
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"

namespace platform {

class Trace;

// Whether a DC counts among the live GDI objects: the DCs the window layer hands to the program's code
// (GetDC, paint) do; the ones the platform draws its own chrome with do not.
enum class DcCounting { Counted, NotCounted };

// A device context: a target surface, the client origin on it, a clip (a union of rectangles in surface
// coordinates), the selected pen and brush, text and background colours and the current position.
// Window DCs are made by the window layer; memory DCs by CreateCompatibleDC.
class DeviceContext {
 public:
  // trace may be null (nothing is recorded); label names the window in trace lines (its caption).
  DeviceContext(Surface* surface, Point origin, std::vector<Rect> clip, Trace* trace, std::string label);
  DeviceContext(Surface* surface, Point origin, std::vector<Rect> clip, Trace* trace, std::string label,
                DcCounting counting);
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  Surface* GetSurface() const { return surface_; }
  Point Origin() const { return origin_; }
  const std::vector<Rect>& Clip() const { return clip_; }

  // The implementation of the free functions of gdi.h lives with these members.
  HPEN GetPen() const { return pen_; }
  HBRUSH GetBrush() const { return brush_; }
  Color TextColor() const { return textColor_; }
  Color BkColor() const { return bkColor_; }
  Point Position() const { return position_; }
  Trace* GetTrace() const { return trace_; }
  const std::string& Label() const { return label_; }
  bool Memory() const { return memory_; }

 private:
  friend struct GdiAccess;
  Surface* surface_;
  Point origin_;
  std::vector<Rect> clip_;
  Trace* trace_;
  std::string label_;
  HPEN pen_;
  HBRUSH brush_;
  HBITMAP bitmap_ = nullptr;  // memory DCs: the selected bitmap, whose pixels are the surface
  Color textColor_{0, 0, 0};
  Color bkColor_{255, 255, 255};
  Point position_{0, 0};
  bool memory_ = false;
  bool counted_ = true;  // a window DC counted in LiveGdiObjects().windowDCs
};

}  // namespace platform
