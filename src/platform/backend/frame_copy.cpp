#include "platform/backend/frame_copy.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/desktop.h"

namespace platform {

namespace {

constexpr std::size_t kRow = kDesktopWidth;
// Changed rows this close together go over in one rectangle: one more request to the display costs more
// than copying a few unchanged rows.
constexpr int kJoinGap = 4;
// Within a changed row, pixels are compared this many at a time, and changed pixels fewer than kPieceGap
// apart are enlarged in one piece: a piece more costs about as much as enlarging that many pixels.
constexpr int kBlock = 8;
constexpr int kPieceGap = 16;
// Left free round the window for the window manager's frame and panels.
constexpr int kDisplayMargin = 64;

}  // namespace

int FitScale(int width, int height) {
  return std::max(1, std::min((width - kDisplayMargin) / kDesktopWidth, (height - kDisplayMargin) / kDesktopHeight));
}

int LimitScale(int scale, int width, int height) {
  return std::clamp(std::min(width / kDesktopWidth, height / kDesktopHeight), 1, scale);
}

ViewLayout LayoutFor(int width, int height) {
  ViewLayout layout;
  layout.scale = std::max(1, std::min(width / kDesktopWidth, height / kDesktopHeight));
  layout.left = (width - kDesktopWidth * layout.scale) / 2;
  layout.top = (height - kDesktopHeight * layout.scale) / 2;
  return layout;
}

std::optional<Point> ToDesktop(const ViewLayout& layout, int x, int y) {
  const int dx = x - layout.left, dy = y - layout.top;
  if (dx < 0 || dy < 0 || dx >= kDesktopWidth * layout.scale || dy >= kDesktopHeight * layout.scale)
    return std::nullopt;
  return Point{dx / layout.scale, dy / layout.scale};
}

std::pair<int, int> FrameCopy::RowPieces(const std::uint32_t* next, std::uint32_t* shown, int y, int first, int last) {
  const std::uint32_t* a = next + std::size_t(y) * kRow;
  std::uint32_t* b = shown + std::size_t(y) * kRow;
  const std::size_t before = pieces_.size();
  int left = -1, right = -1;  // the piece being gathered, while left >= 0
  for (int x = first; x < last; x += kBlock) {
    const int end = std::min(last, x + kBlock);
    if (end - x == kBlock ? std::memcmp(a + x, b + x, kBlock * sizeof *a) == 0
                          : std::memcmp(a + x, b + x, std::size_t(end - x) * sizeof *a) == 0)
      continue;
    int l = x, r = end;
    while (a[l] == b[l]) ++l;
    while (a[r - 1] == b[r - 1]) --r;
    if (left >= 0 && l - right < kPieceGap) {
      right = r;
      continue;
    }
    if (left >= 0) pieces_.push_back({left, y, right, y + 1});
    left = l;
    right = r;
  }
  pieces_.push_back({left, y, right, y + 1});
  for (std::size_t i = before; i < pieces_.size(); ++i)
    std::memcpy(b + pieces_[i].left, a + pieces_[i].left, std::size_t(pieces_[i].GetWidth()) * sizeof *a);
  return {pieces_[before].left, pieces_.back().right};
}

std::vector<Rect> FrameCopy::Changes(const Surface& frame, const std::vector<Rect>& drawn) {
  const std::uint32_t* next = frame.Data();
  std::vector<Rect> changes;
  pieces_.clear();
  if (shown_.size() != kRow * kDesktopHeight) {
    shown_.assign(next, next + kRow * kDesktopHeight);
    changes.push_back({0, 0, kDesktopWidth, kDesktopHeight});
    pieces_ = changes;
    return changes;
  }
  if (drawn.empty()) return changes;
  // The columns drawn on each row, as one span from the leftmost to the rightmost.
  spans_.assign(kDesktopHeight, {kDesktopWidth, 0});
  int top = kDesktopHeight, bottom = 0;
  for (const Rect& d : drawn) {
    const Rect r = d.Intersect({0, 0, kDesktopWidth, kDesktopHeight});
    if (r.Empty()) continue;
    top = std::min(top, r.top);
    bottom = std::max(bottom, r.bottom);
    for (int y = r.top; y < r.bottom; ++y) {
      auto& [first, last] = spans_[std::size_t(y)];
      first = std::min(first, r.left);
      last = std::max(last, r.right);
    }
  }
  for (int y = top; y < bottom; ++y) {
    const auto [first, last] = spans_[std::size_t(y)];
    if (first >= last) continue;
    const std::uint32_t* a = next + std::size_t(y) * kRow;
    const std::uint32_t* b = shown_.data() + std::size_t(y) * kRow;
    if (std::memcmp(a + first, b + first, std::size_t(last - first) * sizeof *a) == 0) continue;
    const auto [left, right] = RowPieces(next, shown_.data(), y, first, last);
    Rect row{left, y, right, y + 1};
    if (!changes.empty() && y - changes.back().bottom <= kJoinGap) {
      changes.back() = changes.back().Unite(row);
    } else {
      changes.push_back(row);
    }
  }
  return changes;
}

void Enlarge(const std::uint32_t* pixels, const Rect& part, int scale, std::uint32_t* out, std::size_t pitch) {
  const std::size_t width = std::size_t(part.GetWidth()) * std::size_t(scale);
  for (int y = part.top; y < part.bottom; ++y) {
    const std::uint32_t* row = pixels + std::size_t(y) * kRow + std::size_t(part.left);
    std::uint32_t* line = out + std::size_t(y - part.top) * std::size_t(scale) * pitch;
    if (scale == 1) {
      std::memcpy(line, row, width * sizeof *row);
      continue;
    }
    if (scale == 2) {
      // The default scale: a plain loop of two stores a pixel, which the compiler turns into vector shuffles.
      std::uint32_t* __restrict to = line;
      const std::uint32_t* __restrict from = row;
      for (int x = 0; x < part.GetWidth(); ++x) to[2 * x] = to[2 * x + 1] = from[x];
    } else {
      std::uint32_t* o = line;
      for (int x = 0; x < part.GetWidth(); ++x) o = std::fill_n(o, scale, row[x]);
    }
    for (int k = 1; k < scale; ++k) std::memcpy(line + std::size_t(k) * pitch, line, width * sizeof *line);
  }
}

}  // namespace platform
