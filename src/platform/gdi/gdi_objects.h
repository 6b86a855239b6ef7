#pragma once
// The objects behind the GDI handles. Code outside the platform holds them only as handles; the window
// layer includes this header to look inside (a bitmap's pixels, a pen's stroke).
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"

namespace platform {

class GdiObject {
 public:
  enum class Kind { Pen, Brush, Bitmap };
  GdiObject(Kind kind, bool stock) : kind_(kind), stock_(stock) {}
  virtual ~GdiObject() = default;
  // Pens and brushes are made and deleted around nearly every shape a screen draws: their memory comes
  // from a list of freed blocks of their size instead of the general allocator.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size);
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  Kind GetKind() const { return kind_; }
  bool IsStock() const { return stock_; }
  // How many DCs hold this object selected; a selected object cannot be deleted.
  int Selections() const { return selections_; }

 private:
  friend struct GdiAccess;
  Kind kind_;
  bool stock_;
  int selections_ = 0;
};

class Pen : public GdiObject {
 public:
  // A null pen (NULL_PEN) draws nothing.
  Pen(PenStyle style, int width, Color color, bool stock = false, bool null = false)
      : GdiObject(Kind::Pen, stock), style_(style), width_(width), color_(color), null_(null) {}
  PenStyle Style() const { return style_; }
  int GetWidth() const { return width_; }  // as created; 0 draws 1 pixel wide
  Color GetColor() const { return color_; }
  bool Null() const { return null_; }

 private:
  PenStyle style_;
  int width_;
  Color color_;
  bool null_;
};

class Brush : public GdiObject {
 public:
  // A hollow brush (NULL_BRUSH) fills nothing.
  Brush(Color color, bool stock = false, bool hollow = false)
      : GdiObject(Kind::Brush, stock), color_(color), hollow_(hollow) {}
  Color GetColor() const { return color_; }
  bool Hollow() const { return hollow_; }

 private:
  Color color_;
  bool hollow_;
};

class Bitmap : public GdiObject {
 public:
  explicit Bitmap(Surface pixels, bool stock = false) : GdiObject(Kind::Bitmap, stock), pixels_(std::move(pixels)) {}
  Surface& GetPixels() { return pixels_; }
  const Surface& GetPixels() const { return pixels_; }

 private:
  Surface pixels_;
};

}  // namespace platform
