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
  bool Contains(const void* p) const {
    if (slots_.empty()) return false;
    for (std::size_t i = Home(p);; i = (i + 1) & mask_) {
      if (slots_[i] == p) return true;
      if (slots_[i] == nullptr) return false;
    }
  }
  void Insert(const void* p) {
    if (Contains(p)) return;
    if (2 * (used_ + 1) > slots_.size()) Rehash(std::max<std::size_t>(64, 4 * (live_ + 1)));
    std::size_t i = Home(p);
    while (slots_[i] != nullptr && slots_[i] != Tombstone()) i = (i + 1) & mask_;
    if (slots_[i] == nullptr) ++used_;
    slots_[i] = p;
    ++live_;
  }
  void Erase(const void* p) {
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
      if (p != nullptr && p != Tombstone()) Insert(p);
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
  if (at < first || at >= first + sizeof s) return Live().objects.Contains(object);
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
  if (!dc || !Live().dcs.Contains(dc)) return false;
  checkedDc = dc;
  return true;
}

template <class T>
T* Register(T* object) {
  Live().objects.Insert(object);
  ++CountOf(object->GetKind());
  return object;
}

std::string Hex(Color c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

std::string PenText(const Pen& pen) {
  const char* style = pen.Null() ? "null" : pen.Style() == PenStyle::Dot ? "dot" : "solid";
  return std::string(style) + " " + std::to_string(pen.GetWidth()) + " " + Hex(pen.GetColor());
}

std::string BrushText(const Brush& brush) { return brush.Hollow() ? "hollow" : Hex(brush.GetColor()); }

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
  static void Select(GdiObject* object, int delta) {
    if (object) object->selections_ += delta;
  }
  template <class T>
  static T* Replace(T*& slot, T* object) {
    T* old = slot;
    Select(old, -1);
    Select(object, +1);
    slot = object;
    return old;
  }
  static HBITMAP SelectBitmap(DeviceContext& dc, Bitmap* bitmap) {
    dc.surface_ = &bitmap->GetPixels();
    dc.clip_ = {bitmap->GetPixels().GetBounds()};
    return Replace(dc.bitmap_, bitmap);
  }
  static void MakeMemory(DeviceContext& dc) {
    dc.memory_ = true;
    ++Live().counts.memoryDCs;
    SelectBitmap(dc, &Stocks().defaultBitmap);
  }
  static HBITMAP Bitmap(const DeviceContext& dc) { return dc.bitmap_; }
  static std::vector<Rect>& Clip(DeviceContext& dc) { return dc.clip_; }
  static HPEN& GetPen(DeviceContext& dc) { return dc.pen_; }
  static HBRUSH& GetBrush(DeviceContext& dc) { return dc.brush_; }
  static Color& TextColor(DeviceContext& dc) { return dc.textColor_; }
  static Color& BkColor(DeviceContext& dc) { return dc.bkColor_; }
  static Point& Position(DeviceContext& dc) { return dc.position_; }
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
  GdiAccess::Replace(pen_, &Stocks().blackPen);
  GdiAccess::Replace(brush_, &Stocks().white);
  Live().dcs.Insert(this);
  if (counted_) ++Live().counts.windowDCs;
}

DeviceContext::~DeviceContext() {
  GdiAccess::Select(pen_, -1);
  GdiAccess::Select(brush_, -1);
  GdiAccess::Select(bitmap_, -1);
  Live().dcs.Erase(this);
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
  const Pen& pen = *dc.GetPen();
  if (pen.Null()) return false;
  stroke->width = pen.GetWidth();
  stroke->color = pen.GetColor();
  stroke->dotted = pen.Style() == PenStyle::Dot;
  stroke->gapColor = dc.BkColor();
  return true;
}

// Whether the DC's drawing calls are being traced. The line is only put together when they are: building
// it costs more than many a drawing call itself.
bool Tracing(const DeviceContext& dc) { return dc.GetTrace() && dc.GetTrace()->IsActive(); }

void Record(const DeviceContext& dc, const std::string& line) { dc.GetTrace()->Record(dc.Label(), line); }

bool CanDraw(HDC dc) { return Valid(dc) && dc->GetSurface(); }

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
  switch (object->GetKind()) {
    case GdiObject::Kind::Pen:
      return GdiAccess::Replace(GdiAccess::GetPen(*dc), static_cast<Pen*>(object));
    case GdiObject::Kind::Brush:
      return GdiAccess::Replace(GdiAccess::GetBrush(*dc), static_cast<Brush*>(object));
    case GdiObject::Kind::Bitmap: {
      auto* bitmap = static_cast<Bitmap*>(object);
      if (!dc->Memory()) return nullptr;  // bitmaps go into memory DCs only
      if (bitmap->Selections() > 0 && !bitmap->IsStock()) return bitmap == GdiAccess::Bitmap(*dc) ? bitmap : nullptr;
      return GdiAccess::SelectBitmap(*dc, bitmap);
    }
  }
  return nullptr;
}

bool DeleteObject(HGDIOBJ object) {
  // Only objects the program created are in the registry; stock objects never are.
  if (!object || !Live().objects.Contains(object) || object->Selections() > 0) return false;
  Live().objects.Erase(object);
  --CountOf(object->GetKind());
  delete object;
  return true;
}

Color SetTextColor(HDC dc, Color color) {
  if (!Valid(dc)) return {};
  return std::exchange(GdiAccess::TextColor(*dc), color);
}

Color SetBkColor(HDC dc, Color color) {
  if (!Valid(dc)) return {};
  return std::exchange(GdiAccess::BkColor(*dc), color);
}

Point MoveTo(HDC dc, int x, int y) {
  if (!Valid(dc)) return {};
  return std::exchange(GdiAccess::Position(*dc), Point{x, y});
}

namespace {

void RecordLine(const DeviceContext& dc, Point from, Point to, const std::string& pen) {
  Record(dc, "LineTo " + std::to_string(from.x) + " " + std::to_string(from.y) + " " + std::to_string(to.x) + " " +
                 std::to_string(to.y) + " " + pen);
}

}  // namespace

bool LineTo(HDC dc, int x, int y) {
  if (!CanDraw(dc)) return false;
  const Point from = std::exchange(GdiAccess::Position(*dc), Point{x, y});
  if (Stroke stroke; StrokeOf(*dc, &stroke)) {
    const Point o = dc->Origin();
    RasterLine(*dc->GetSurface(), dc->Clip(), {from.x + o.x, from.y + o.y}, {x + o.x, y + o.y}, stroke);
  }
  if (Tracing(*dc)) RecordLine(*dc, from, {x, y}, PenText(*dc->GetPen()));
  return true;
}

bool PolylineTo(HDC dc, const Point* points, int count) {
  if (!CanDraw(dc) || count < 0 || (!points && count > 0)) return false;
  if (count == 0) return true;
  const Point from = std::exchange(GdiAccess::Position(*dc), points[count - 1]);
  if (Stroke stroke; StrokeOf(*dc, &stroke))
    RasterPolyline(*dc->GetSurface(), dc->Clip(), from, std::span<const Point>(points, std::size_t(count)),
                   dc->Origin(), stroke);
  if (Tracing(*dc)) {
    const std::string pen = PenText(*dc->GetPen());
    for (int i = 0; i < count; ++i) RecordLine(*dc, i == 0 ? from : points[i - 1], points[i], pen);
  }
  return true;
}

bool Lines(HDC dc, const Point* ends, int count) {
  if (!CanDraw(dc) || count < 0 || (!ends && count > 0)) return false;
  if (count == 0) return true;
  const std::span<const Point> all(ends, std::size_t(count) * 2);
  GdiAccess::Position(*dc) = all.back();
  if (Stroke stroke; StrokeOf(*dc, &stroke)) RasterLines(*dc->GetSurface(), dc->Clip(), all, dc->Origin(), stroke);
  if (Tracing(*dc)) {
    const std::string pen = PenText(*dc->GetPen());
    for (int i = 0; i < count; ++i) RecordLine(*dc, ends[2 * i], ends[2 * i + 1], pen);
  }
  return true;
}

namespace {

void RecordRectangle(const DeviceContext& dc, const Rect& r) {
  Record(dc, "Rectangle " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
                 std::to_string(r.bottom) + " " + PenText(*dc.GetPen()) + " " + BrushText(*dc.GetBrush()));
}

}  // namespace

bool Rectangle(HDC dc, int left, int top, int right, int bottom) {
  if (!CanDraw(dc)) return false;
  Stroke stroke;
  const bool stroked = StrokeOf(*dc, &stroke);
  const Color fill = dc->GetBrush()->GetColor();
  const bool filled = !dc->GetBrush()->Hollow();
  RasterRectangle(*dc->GetSurface(), dc->Clip(), Rect{left, top, right, bottom}.Offset(dc->Origin().x, dc->Origin().y),
                  stroked ? &stroke : nullptr, filled ? &fill : nullptr);
  if (Tracing(*dc)) RecordRectangle(*dc, {left, top, right, bottom});
  return true;
}

bool Rectangles(HDC dc, const Rect* rects, int count) {
  if (!CanDraw(dc) || count < 0 || (!rects && count > 0)) return false;
  Stroke stroke;
  const bool stroked = StrokeOf(*dc, &stroke);
  const Color fill = dc->GetBrush()->GetColor();
  const bool filled = !dc->GetBrush()->Hollow();
  RasterRectangles(*dc->GetSurface(), dc->Clip(), std::span<const Rect>(rects, std::size_t(count)), dc->Origin(),
                   stroked ? &stroke : nullptr, filled ? &fill : nullptr);
  if (Tracing(*dc))
    for (int i = 0; i < count; ++i) RecordRectangle(*dc, rects[i]);
  return true;
}

bool RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  if (!CanDraw(dc)) return false;
  Stroke stroke;
  const bool stroked = StrokeOf(*dc, &stroke);
  const Color fill = dc->GetBrush()->GetColor();
  const bool filled = !dc->GetBrush()->Hollow();
  RasterRoundRect(*dc->GetSurface(), dc->Clip(), Rect{left, top, right, bottom}.Offset(dc->Origin().x, dc->Origin().y),
                  ellipseWidth, ellipseHeight, stroked ? &stroke : nullptr, filled ? &fill : nullptr);
  if (Tracing(*dc))
    Record(*dc, "RoundRect " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
                    std::to_string(bottom) + " " + std::to_string(ellipseWidth) + " " + std::to_string(ellipseHeight) +
                    " " + PenText(*dc->GetPen()) + " " + BrushText(*dc->GetBrush()));
  return true;
}

bool TextOut(HDC dc, int x, int y, const char* text, int count) {
  if (!CanDraw(dc) || count < 0 || (!text && count > 0)) return false;
  // A count past the end of a zero-terminated text stops at its end rather than reading beyond it.
  const std::string_view run(text ? text : "", text ? strnlen(text, std::size_t(count)) : 0);
  const Font& font = SystemFont();
  const int left = x + dc->Origin().x, top = y + dc->Origin().y;
  // Only the clip rectangles the text's cells meet draw anything.
  const Rect cells{left, top, left + font.TextWidth(run), top + font.GetHeight()};
  for (const Rect& clip : dc->Clip())
    if (!clip.Intersect(cells).Empty())
      font.Draw(*dc->GetSurface(), clip, left, top, run, dc->TextColor(), dc->BkColor());
  if (Tracing(*dc))
    Record(*dc, "TextOut " + std::to_string(x) + " " + std::to_string(y) + " " + Hex(dc->TextColor()) + " " +
                    Hex(dc->BkColor()) + " " + Quoted(run));
  return true;
}

bool IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!Valid(dc)) return false;
  const Rect limit = Rect{left, top, right, bottom}.Offset(dc->Origin().x, dc->Origin().y);
  std::vector<Rect>& clip = GdiAccess::Clip(*dc);
  std::vector<Rect> kept;
  for (const Rect& r : clip) {
    Rect part = r.Intersect(limit);
    if (!part.Empty()) kept.push_back(part);
  }
  clip = std::move(kept);
  return true;
}

HDC CreateCompatibleDC(HDC dc) {
  if (dc && !Valid(dc)) return nullptr;
  auto* memory =
      new DeviceContext(nullptr, {0, 0}, {}, nullptr, dc ? dc->Label() : std::string(), DcCounting::NotCounted);
  GdiAccess::MakeMemory(*memory);
  return memory;
}

bool DeleteDC(HDC dc) {
  if (!Valid(dc) || !dc->Memory()) return false;  // window DCs are released by their window
  delete dc;
  return true;
}

bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, std::uint32_t rop) {
  if (rop != SRCCOPY || !CanDraw(dst) || !CanDraw(src)) return false;
  Blit(*dst->GetSurface(), dst->Clip(), x + dst->Origin().x, y + dst->Origin().y, width, height, *src->GetSurface(),
       srcX + src->Origin().x, srcY + src->Origin().y);
  if (Tracing(*dst))
    Record(*dst, "BitBlt " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                     std::to_string(height));
  return true;
}

int GetObject(HBITMAP bitmap, int size, BITMAP* out) {
  if (!Valid(bitmap) || !out || size < int(sizeof(BITMAP))) return 0;
  out->bmWidth = bitmap->GetPixels().GetWidth();
  out->bmHeight = bitmap->GetPixels().GetHeight();
  return int(sizeof(BITMAP));
}

HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* pixels) {
  if (width <= 0 || height <= 0 || !pixels) return nullptr;
  Surface surface(width, height);
  for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i)
    surface.Data()[i] = pixels[i] | 0xff000000u;
  return Register(new Bitmap(std::move(surface)));
}

GdiCounts LiveGdiObjects() { return Live().counts; }

}  // namespace platform
