#pragma once
// A region as a list of disjoint rectangles: what the window layer clips to (the part of a window that
// no window or open menu above covers). The DCs take the same list as their clip.
#include <vector>

#include "platform/gfx/geometry.h"

namespace platform {

using Region = std::vector<Rect>;

// What is left of region once rect is taken out; the pieces stay disjoint.
Region Subtract(const Region& region, const Rect& rect);
Region Intersect(const Region& region, const Rect& rect);
// The smallest rectangle holding every piece; empty for an empty region.
Rect Bounds(const Region& region);
bool Contains(const Region& region, int x, int y);

}  // namespace platform
