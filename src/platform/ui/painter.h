#pragma once
// How the platform draws its own parts (frames, captions, menus, buttons, dialog texts): straight into
// the desktop surface, clipped to a region, never through a DC, so that none of it is traced or counted.
#include <string_view>

#include "platform/gfx/surface.h"
#include "platform/ui/region.h"
#include "platform/ui/resources.h"

namespace platform {

class Painter {
 public:
  Painter(Surface& surface, Region clip) : surface_(surface), clip_(std::move(clip)) {}

  const Region& Clip() const { return clip_; }
  bool Empty() const { return clip_.empty(); }
  // A painter for the part of this one's clip inside rect.
  Painter Within(const Rect& rect) const { return Painter(surface_, Intersect(clip_, rect)); }

  void Fill(const Rect& rect, Color color) const;
  void Pixel(int x, int y, Color color) const;
  void Hline(int left, int right, int y, Color color) const { Fill({left, y, right, y + 1}, color); }
  void Vline(int x, int top, int bottom, Color color) const { Fill({x, top, x + 1, bottom}, color); }
  // A one-pixel outline just inside rect.
  void Frame(const Rect& rect, Color color) const;
  // The focus rectangle: every other pixel of the outline.
  void DottedFrame(const Rect& rect, Color color) const;
  // Opaque text in the system font, (x, y) the top-left of its cell.
  void PutText(int x, int y, std::string_view text, Color fg, Color bg) const;
  // An image with its top-left at (x, y); pixels with alpha below half are transparent.
  void Image(int x, int y, const ImageDef& image) const;

 private:
  Surface& surface_;
  Region clip_;
};

}  // namespace platform
