#pragma once
#include <algorithm>

namespace platform {

struct Point {
  int x = 0, y = 0;
  constexpr bool operator==(const Point&) const = default;
};

// A rectangle with its right and bottom edges excluded, as the windowing calls use it.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  constexpr bool operator==(const Rect&) const = default;
  constexpr int GetWidth() const { return right - left; }
  constexpr int GetHeight() const { return bottom - top; }
  constexpr bool Empty() const { return right <= left || bottom <= top; }
  constexpr bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  constexpr Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  constexpr Rect Intersect(const Rect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  // The smallest rectangle holding both; an empty rectangle adds nothing.
  constexpr Rect Unite(const Rect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
  }
};

}  // namespace platform
