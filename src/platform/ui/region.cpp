/*
 * Does the set arithmetic on rectangle lists by handling each rectangle on its own and dropping
 * empty results. Disjoint input therefore gives disjoint output, and an empty region passes
 * through as empty.
 */
#include "platform/ui/region.h"

namespace platform {

Region Subtract(const Region& region, const Rect& rect) {
  Region out;
  out.reserve(region.size() + 4);
  for (const Rect& r : region) {
    Rect cut = r.Intersect(rect);
    if (cut.Empty()) {
      out.push_back(r);
      continue;
    }
    // Up to four pieces around the cut: full-width bands above and below, then the sides.
    if (r.top < cut.top) out.push_back({r.left, r.top, r.right, cut.top});
    if (cut.bottom < r.bottom) out.push_back({r.left, cut.bottom, r.right, r.bottom});
    // The sides span only the cut's height, so they cannot overlap the bands: 0,0,10,10 less
    // 3,3,6,6 leaves 0,0,10,3 and 0,6,10,10, then 0,3,3,6 and 6,3,10,6.
    if (r.left < cut.left) out.push_back({r.left, cut.top, cut.left, cut.bottom});
    if (cut.right < r.right) out.push_back({cut.right, cut.top, r.right, cut.bottom});
  }
  return out;
}

Region Intersect(const Region& region, const Rect& rect) {
  Region out;
  for (const Rect& r : region) {
    Rect cut = r.Intersect(rect);
    if (!cut.Empty()) out.push_back(cut);
  }
  return out;
}

Rect Bounds(const Region& region) {
  Rect bounds;
  for (const Rect& r : region) bounds = bounds.Unite(r);
  return bounds;
}

bool Contains(const Region& region, int x, int y) {
  for (const Rect& r : region)
    if (r.Contains(x, y)) return true;
  return false;
}

}  // namespace platform
