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

  const Region& clip() const { return clip_; }
  bool empty() const { return clip_.empty(); }
  // A painter for the part of this one's clip inside rect.
  Painter within(const Rect& rect) const { return Painter(surface_, Intersect(clip_, rect)); }

  void fill(const Rect& rect, Color color) const;
  void pixel(int x, int y, Color color) const;
  void hline(int left, int right, int y, Color color) const { fill({left, y, right, y + 1}, color); }
  void vline(int x, int top, int bottom, Color color) const { fill({x, top, x + 1, bottom}, color); }
  // A one-pixel outline just inside rect.
  void frame(const Rect& rect, Color color) const;
  // The focus rectangle: every other pixel of the outline.
  void dottedFrame(const Rect& rect, Color color) const;
  // Opaque text in the system font, (x, y) the top-left of its cell.
  void text(int x, int y, std::string_view text, Color fg, Color bg) const;
  // An image with its top-left at (x, y); pixels with alpha below half are transparent.
  void image(int x, int y, const ImageDef& image) const;

 private:
  Surface& surface_;
  Region clip_;
};

}  // namespace platform
