// The GDI objects, the device contexts and the drawing calls of gdi.h on top of the rasterizer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/trace.h"
#include "platform/gfx/font.h"
#include "platform/gfx/raster.h"

namespace platform {

namespace {

// A set of addresses: open addressing with linear probing on a power-of-two table. Every drawing call
// checks its handles here, and screens create and delete a pen and a brush for each of hundreds of small
// shapes, so a look-up must cost a multiplication and a compare or two, and an insertion no allocation.
class HandleSet {
 public:
  bool contains(const void* p) const {
    if (slots_.empty()) return false;
    for (std::size_t i = Home(p);; i = (i + 1) & mask_) {
      if (slots_[i] == p) return true;
      if (slots_[i] == nullptr) return false;
    }
  }
  void insert(const void* p) {
    if (contains(p)) return;
    if (2 * (used_ + 1) > slots_.size()) Rehash(std::max<std::size_t>(64, 4 * (live_ + 1)));
    std::size_t i = Home(p);
    while (slots_[i] != nullptr && slots_[i] != Tombstone()) i = (i + 1) & mask_;
    if (slots_[i] == nullptr) ++used_;
    slots_[i] = p;
    ++live_;
  }
  void erase(const void* p) {
    if (slots_.empty()) return;
    for (std::size_t i = Home(p);; i = (i + 1) & mask_) {
      if (slots_[i] == nullptr) return;
      if (slots_[i] == p) {
        slots_[i] = Tombstone();  // keeps the probe chains of later entries intact
        --live_;
        return;
      }
    }
  }

 private:
  static const void* Tombstone() {
    static const char mark = 0;
    return &mark;
  }
  // Fibonacci hashing: the top bits of the address times 2^64 / phi.
  std::size_t Home(const void* p) const {
    return std::size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(p)) * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void Rehash(std::size_t atLeast) {
    std::size_t size = 64;
    int bits = 6;
    while (size < atLeast) size *= 2, ++bits;
    std::vector<const void*> old = std::move(slots_);
    slots_.assign(size, nullptr);
    mask_ = size - 1;
    shift_ = 64 - bits;
    used_ = live_ = 0;
    for (const void* p : old)
      if (p != nullptr && p != Tombstone()) insert(p);
  }

  std::vector<const void*> slots_;
  std::size_t mask_ = 0;
  int shift_ = 58;
  std::size_t used_ = 0;  // entries and tombstones
  std::size_t live_ = 0;
};

// Every object and DC alive, so that a stale or foreign handle is refused instead of followed.
struct Registry {
  HandleSet objects;  // created by the program, not yet deleted
  HandleSet dcs;
  GdiCounts counts;
};

// Never destroyed, so that a DC or object still alive when the program ends finds it intact.
[[gnu::always_inline]] inline Registry& Live() {
  static Registry* registry = new Registry;
  return *registry;
}

int& CountOf(GdiObject::Kind kind) {
  GdiCounts& c = Live().counts;
  switch (kind) {
    case GdiObject::Kind::Pen:
      return c.pens;
    case GdiObject::Kind::Brush:
      return c.brushes;
    case GdiObject::Kind::Bitmap:
      break;
  }
  return c.bitmaps;
}

// The stock objects: made once, never deleted, not counted.
struct Stock {
  Brush white{RGB(255, 255, 255), true};
  Brush lightGray{RGB(192, 192, 192), true};
  Brush gray{RGB(128, 128, 128), true};
  Brush black{RGB(0, 0, 0), true};
  Brush hollow{RGB(0, 0, 0), true, true};
  Pen whitePen{PenStyle::Solid, 1, RGB(255, 255, 255), true};
  Pen blackPen{PenStyle::Solid, 1, RGB(0, 0, 0), true};
  Pen nullPen{PenStyle::Solid, 0, RGB(0, 0, 0), true, true};
  // What a new memory DC holds until a bitmap is selected, so that the first SelectObject of a bitmap
  // returns something to put back.
  Bitmap defaultBitmap{Surface(1, 1), true};
};

[[gnu::always_inline]] inline Stock& Stocks() {
  static Stock* stock = new Stock;
  return *stock;
}

// Checks the handle against the live and stock objects by address before it is ever followed.
bool Valid(const GdiObject* object) {
  if (!object) return false;
  const Stock& s = Stocks();
  // A stock object lies inside the one Stock; anything else is looked up among the live ones.
  const auto at = reinterpret_cast<std::uintptr_t>(object), first = reinterpret_cast<std::uintptr_t>(&s);
  if (at < first || at >= first + sizeof s) return Live().objects.contains(object);
  for (const GdiObject* stock :
       std::initializer_list<const GdiObject*>{&s.white, &s.lightGray, &s.gray, &s.black, &s.hollow, &s.whitePen,
                                               &s.blackPen, &s.nullPen, &s.defaultBitmap})
    if (object == stock) return true;
  return false;
}
// The DC found alive by the last check: a screen makes hundreds of calls on one DC in a row, and each
// would otherwise look it up again. A DC clears it when destroyed.
const DeviceContext* checkedDc = nullptr;

bool Valid(const DeviceContext* dc) {
  if (dc == checkedDc && dc) return true;
  if (!dc || !Live().dcs.contains(dc)) return false;
  checkedDc = dc;
  return true;
}

template <class T>
T* Register(T* object) {
  Live().objects.insert(object);
  ++CountOf(object->kind());
  return object;
}

std::string Hex(Color c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

std::string PenText(const Pen& pen) {
  const char* style = pen.null() ? "null" : pen.style() == PenStyle::Dot ? "dot" : "solid";
  return std::string(style) + " " + std::to_string(pen.width()) + " " + Hex(pen.color());
}

std::string BrushText(const Brush& brush) { return brush.hollow() ? "hollow" : Hex(brush.color()); }

// The text as the trace quotes it: backslash and double quote escaped; control bytes, which would
// break the one-line-per-call format, written as \xHH.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

}  // namespace

namespace {

// The freed blocks small enough for a pen or a brush, kept for the next one; never given back (the
// program holds a few dozen at the most at a time).
constexpr std::size_t kSmallObject = std::max(sizeof(Pen), sizeof(Brush));
std::vector<void*>& FreeBlocks() {
  static auto* blocks = new std::vector<void*>;
  return *blocks;
}

}  // namespace

void* GdiObject::operator new(std::size_t size) {
  std::vector<void*>& blocks = FreeBlocks();
  if (size > kSmallObject) return ::operator new(size);
  if (blocks.empty()) return ::operator new(kSmallObject);
  void* block = blocks.back();
  blocks.pop_back();
  return block;
}

void GdiObject::operator delete(void* block, std::size_t size) {
  if (size > kSmallObject) return ::operator delete(block);
  FreeBlocks().push_back(block);
}

// The one door into the private state of DCs and objects.
struct GdiAccess {
  static void select(GdiObject* object, int delta) {
    if (object) object->selections_ += delta;
  }
  template <class T>
  static T* replace(T*& slot, T* object) {
    T* old = slot;
    select(old, -1);
    select(object, +1);
    slot = object;
    return old;
  }
  static HBITMAP selectBitmap(DeviceContext& dc, Bitmap* bitmap) {
    dc.surface_ = &bitmap->pixels();
    dc.clip_ = {bitmap->pixels().bounds()};
    return replace(dc.bitmap_, bitmap);
  }
  static void makeMemory(DeviceContext& dc) {
    dc.memory_ = true;
    ++Live().counts.memoryDCs;
    selectBitmap(dc, &Stocks().defaultBitmap);
  }
  static HBITMAP bitmap(const DeviceContext& dc) { return dc.bitmap_; }
  static std::vector<Rect>& clip(DeviceContext& dc) { return dc.clip_; }
  static HPEN& pen(DeviceContext& dc) { return dc.pen_; }
  static HBRUSH& brush(DeviceContext& dc) { return dc.brush_; }
  static Color& textColor(DeviceContext& dc) { return dc.textColor_; }
  static Color& bkColor(DeviceContext& dc) { return dc.bkColor_; }
  static Point& position(DeviceContext& dc) { return dc.position_; }
};

DeviceContext::DeviceContext(Surface* surface, Point origin, std::vector<Rect> clip, Trace* trace, std::string label)
    : DeviceContext(surface, origin, std::move(clip), trace, std::move(label), DcCounting::Counted) {}

DeviceContext::DeviceContext(Surface* surface, Point origin, std::vector<Rect> clip, Trace* trace, std::string label,
                             DcCounting counting)
    : surface_(surface),
      origin_(origin),
      clip_(std::move(clip)),
      trace_(trace),
      label_(std::move(label)),
      pen_(nullptr),
      brush_(nullptr),
      counted_(counting == DcCounting::Counted) {
  GdiAccess::replace(pen_, &Stocks().blackPen);
  GdiAccess::replace(brush_, &Stocks().white);
  Live().dcs.insert(this);
  if (counted_) ++Live().counts.windowDCs;
}

DeviceContext::~DeviceContext() {
  GdiAccess::select(pen_, -1);
  GdiAccess::select(brush_, -1);
  GdiAccess::select(bitmap_, -1);
  Live().dcs.erase(this);
  if (checkedDc == this) checkedDc = nullptr;
  if (memory_)
    --Live().counts.memoryDCs;
  else if (counted_)
    --Live().counts.windowDCs;
}

namespace {

// The DC pen's stroke for the rasterizer, written into *stroke field by field; false for a pen that draws
// nothing. (A returned std::optional was put together in pieces on the stack and read back whole,
// which stalled every drawing call.)
bool StrokeOf(const DeviceContext& dc, Stroke* stroke) {
  const Pen& pen = *dc.pen();
  if (pen.null()) return false;
  stroke->width = pen.width();
  stroke->color = pen.color();
  stroke->dotted = pen.style() == PenStyle::Dot;
  stroke->gapColor = dc.bkColor();
  return true;
}

// Whether the DC's drawing calls are being traced. The line is only put together when they are: building
// it costs more than many a drawing call itself.
bool Tracing(const DeviceContext& dc) { return dc.trace() && dc.trace()->active(); }

void Record(const DeviceContext& dc, const std::string& line) { dc.trace()->record(dc.label(), line); }

bool CanDraw(HDC dc) { return Valid(dc) && dc->surface(); }

}  // namespace

HPEN CreatePen(PenStyle style, int width, Color color) { return Register(new Pen(style, std::max(width, 0), color)); }

HBRUSH CreateSolidBrush(Color color) { return Register(new Brush(color)); }

HGDIOBJ GetStockObject(int stock) {
  Stock& s = Stocks();
  switch (stock) {
    case WHITE_BRUSH:
      return &s.white;
    case LTGRAY_BRUSH:
      return &s.lightGray;
    case GRAY_BRUSH:
      return &s.gray;
    case BLACK_BRUSH:
      return &s.black;
    case NULL_BRUSH:
      return &s.hollow;
    case WHITE_PEN:
      return &s.whitePen;
    case BLACK_PEN:
      return &s.blackPen;
    case NULL_PEN:
      return &s.nullPen;
    default:
      return nullptr;
  }
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!Valid(dc) || !Valid(object)) return nullptr;
  switch (object->kind()) {
    case GdiObject::Kind::Pen:
      return GdiAccess::replace(GdiAccess::pen(*dc), static_cast<Pen*>(object));
    case GdiObject::Kind::Brush:
      return GdiAccess::replace(GdiAccess::brush(*dc), static_cast<Brush*>(object));
    case GdiObject::Kind::Bitmap: {
      auto* bitmap = static_cast<Bitmap*>(object);
      if (!dc->memory()) return nullptr;  // bitmaps go into memory DCs only
      if (bitmap->selections() > 0 && !bitmap->stock()) return bitmap == GdiAccess::bitmap(*dc) ? bitmap : nullptr;
      return GdiAccess::selectBitmap(*dc, bitmap);
    }
  }
  return nullptr;
}

bool DeleteObject(HGDIOBJ object) {
  // Only objects the program created are in the registry; stock objects never are.
  if (!object || !Live().objects.contains(object) || object->selections() > 0) return false;
  Live().objects.erase(object);
  --CountOf(object->kind());
  delete object;
  return true;
}

Color SetTextColor(HDC dc, Color color) {
  if (!Valid(dc)) return {};
  return std::exchange(GdiAccess::textColor(*dc), color);
}

Color SetBkColor(HDC dc, Color color) {
  if (!Valid(dc)) return {};
  return std::exchange(GdiAccess::bkColor(*dc), color);
}

Point MoveTo(HDC dc, int x, int y) {
  if (!Valid(dc)) return {};
  return std::exchange(GdiAccess::position(*dc), Point{x, y});
}

namespace {

void RecordLine(const DeviceContext& dc, Point from, Point to, const std::string& pen) {
  Record(dc, "LineTo " + std::to_string(from.x) + " " + std::to_string(from.y) + " " + std::to_string(to.x) + " " +
                 std::to_string(to.y) + " " + pen);
}

}  // namespace

bool LineTo(HDC dc, int x, int y) {
  if (!CanDraw(dc)) return false;
  const Point from = std::exchange(GdiAccess::position(*dc), Point{x, y});
  if (Stroke stroke; StrokeOf(*dc, &stroke)) {
    const Point o = dc->origin();
    RasterLine(*dc->surface(), dc->clip(), {from.x + o.x, from.y + o.y}, {x + o.x, y + o.y}, stroke);
  }
  if (Tracing(*dc)) RecordLine(*dc, from, {x, y}, PenText(*dc->pen()));
  return true;
}

bool PolylineTo(HDC dc, const Point* points, int count) {
  if (!CanDraw(dc) || count < 0 || (!points && count > 0)) return false;
  if (count == 0) return true;
  const Point from = std::exchange(GdiAccess::position(*dc), points[count - 1]);
  if (Stroke stroke; StrokeOf(*dc, &stroke))
    RasterPolyline(*dc->surface(), dc->clip(), from, std::span<const Point>(points, std::size_t(count)), dc->origin(),
                   stroke);
  if (Tracing(*dc)) {
    const std::string pen = PenText(*dc->pen());
    for (int i = 0; i < count; ++i) RecordLine(*dc, i == 0 ? from : points[i - 1], points[i], pen);
  }
  return true;
}

bool Lines(HDC dc, const Point* ends, int count) {
  if (!CanDraw(dc) || count < 0 || (!ends && count > 0)) return false;
  if (count == 0) return true;
  const std::span<const Point> all(ends, std::size_t(count) * 2);
  GdiAccess::position(*dc) = all.back();
  if (Stroke stroke; StrokeOf(*dc, &stroke)) RasterLines(*dc->surface(), dc->clip(), all, dc->origin(), stroke);
  if (Tracing(*dc)) {
    const std::string pen = PenText(*dc->pen());
    for (int i = 0; i < count; ++i) RecordLine(*dc, ends[2 * i], ends[2 * i + 1], pen);
  }
  return true;
}

namespace {

void RecordRectangle(const DeviceContext& dc, const Rect& r) {
  Record(dc, "Rectangle " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
                 std::to_string(r.bottom) + " " + PenText(*dc.pen()) + " " + BrushText(*dc.brush()));
}

}  // namespace

bool Rectangle(HDC dc, int left, int top, int right, int bottom) {
  if (!CanDraw(dc)) return false;
  Stroke stroke;
  const bool stroked = StrokeOf(*dc, &stroke);
  const Color fill = dc->brush()->color();
  const bool filled = !dc->brush()->hollow();
  RasterRectangle(*dc->surface(), dc->clip(), Rect{left, top, right, bottom}.offset(dc->origin().x, dc->origin().y),
                  stroked ? &stroke : nullptr, filled ? &fill : nullptr);
  if (Tracing(*dc)) RecordRectangle(*dc, {left, top, right, bottom});
  return true;
}

bool Rectangles(HDC dc, const Rect* rects, int count) {
  if (!CanDraw(dc) || count < 0 || (!rects && count > 0)) return false;
  Stroke stroke;
  const bool stroked = StrokeOf(*dc, &stroke);
  const Color fill = dc->brush()->color();
  const bool filled = !dc->brush()->hollow();
  RasterRectangles(*dc->surface(), dc->clip(), std::span<const Rect>(rects, std::size_t(count)), dc->origin(),
                   stroked ? &stroke : nullptr, filled ? &fill : nullptr);
  if (Tracing(*dc))
    for (int i = 0; i < count; ++i) RecordRectangle(*dc, rects[i]);
  return true;
}

bool RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  if (!CanDraw(dc)) return false;
  Stroke stroke;
  const bool stroked = StrokeOf(*dc, &stroke);
  const Color fill = dc->brush()->color();
  const bool filled = !dc->brush()->hollow();
  RasterRoundRect(*dc->surface(), dc->clip(), Rect{left, top, right, bottom}.offset(dc->origin().x, dc->origin().y),
                  ellipseWidth, ellipseHeight, stroked ? &stroke : nullptr, filled ? &fill : nullptr);
  if (Tracing(*dc))
    Record(*dc, "RoundRect " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
                    std::to_string(bottom) + " " + std::to_string(ellipseWidth) + " " + std::to_string(ellipseHeight) +
                    " " + PenText(*dc->pen()) + " " + BrushText(*dc->brush()));
  return true;
}

bool TextOut(HDC dc, int x, int y, const char* text, int count) {
  if (!CanDraw(dc) || count < 0 || (!text && count > 0)) return false;
  // A count past the end of a zero-terminated text stops at its end rather than reading beyond it.
  const std::string_view run(text ? text : "", text ? strnlen(text, std::size_t(count)) : 0);
  const Font& font = SystemFont();
  const int left = x + dc->origin().x, top = y + dc->origin().y;
  // Only the clip rectangles the text's cells meet draw anything.
  const Rect cells{left, top, left + font.textWidth(run), top + font.height()};
  for (const Rect& clip : dc->clip())
    if (!clip.intersect(cells).empty()) font.draw(*dc->surface(), clip, left, top, run, dc->textColor(), dc->bkColor());
  if (Tracing(*dc))
    Record(*dc, "TextOut " + std::to_string(x) + " " + std::to_string(y) + " " + Hex(dc->textColor()) + " " +
                    Hex(dc->bkColor()) + " " + Quoted(run));
  return true;
}

bool IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!Valid(dc)) return false;
  const Rect limit = Rect{left, top, right, bottom}.offset(dc->origin().x, dc->origin().y);
  std::vector<Rect>& clip = GdiAccess::clip(*dc);
  std::vector<Rect> kept;
  for (const Rect& r : clip) {
    Rect part = r.intersect(limit);
    if (!part.empty()) kept.push_back(part);
  }
  clip = std::move(kept);
  return true;
}

HDC CreateCompatibleDC(HDC dc) {
  if (dc && !Valid(dc)) return nullptr;
  auto* memory =
      new DeviceContext(nullptr, {0, 0}, {}, nullptr, dc ? dc->label() : std::string(), DcCounting::NotCounted);
  GdiAccess::makeMemory(*memory);
  return memory;
}

bool DeleteDC(HDC dc) {
  if (!Valid(dc) || !dc->memory()) return false;  // window DCs are released by their window
  delete dc;
  return true;
}

bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, std::uint32_t rop) {
  if (rop != SRCCOPY || !CanDraw(dst) || !CanDraw(src)) return false;
  Blit(*dst->surface(), dst->clip(), x + dst->origin().x, y + dst->origin().y, width, height, *src->surface(),
       srcX + src->origin().x, srcY + src->origin().y);
  if (Tracing(*dst))
    Record(*dst, "BitBlt " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                     std::to_string(height));
  return true;
}

int GetObject(HBITMAP bitmap, int size, BITMAP* out) {
  if (!Valid(bitmap) || !out || size < int(sizeof(BITMAP))) return 0;
  out->bmWidth = bitmap->pixels().width();
  out->bmHeight = bitmap->pixels().height();
  return int(sizeof(BITMAP));
}

HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* pixels) {
  if (width <= 0 || height <= 0 || !pixels) return nullptr;
  Surface surface(width, height);
  for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i)
    surface.data()[i] = pixels[i] | 0xff000000u;
  return Register(new Bitmap(std::move(surface)));
}

GdiCounts LiveGdiObjects() { return Live().counts; }

}  // namespace platform
