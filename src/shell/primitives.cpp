/*
 * Draws lines, panels and frames with pens and brushes that last for one call, or for a whole run
 * when many shapes share them. Objects are selected back out of the DC before they are deleted, as
 * GDI requires. In the two run classes Draw fills a buffer, DrawAnew handles the cases where
 * something must be flushed or set up first, and the destructor sends out what is left.
 */
#include "shell/primitives.h"

#include "shell/palette.h"

namespace shell {

using platform::PS_SOLID;
void DrawLine(HDC dc, int x1, int y1, int x2, int y2, PenStyle style, int penWidth, Color color) {
  platform::HPEN pen = platform::CreatePen(style, penWidth, color);
  platform::HGDIOBJ old = platform::SelectObject(dc, pen);
  // The current position is part of what the caller may rely on, so it is put back too.
  platform::Point before = platform::MoveTo(dc, x1, y1);
  platform::LineTo(dc, x2, y2);
  platform::MoveTo(dc, before.x, before.y);
  platform::SelectObject(dc, old);
  platform::DeleteObject(pen);
}

void DrawPanel(HDC dc, int left, int top, int right, int bottom, int penWidth, Color color) {
  platform::HPEN pen = platform::CreatePen(PS_SOLID, penWidth, color);
  platform::HBRUSH brush = platform::CreateSolidBrush(palette::kLightGrey);
  platform::HGDIOBJ oldPen = platform::SelectObject(dc, pen);
  platform::HGDIOBJ oldBrush = platform::SelectObject(dc, brush);
  platform::Rectangle(dc, left, top, right, bottom);
  platform::SelectObject(dc, oldBrush);
  platform::SelectObject(dc, oldPen);
  platform::DeleteObject(brush);
  platform::DeleteObject(pen);
}

// brush_ must stay declared before oldBrush_: members are initialised in declaration order, and
// the selection needs the finished brush.
PanelRun::PanelRun(HDC dc, int penWidth)
    : dc_(dc),
      penWidth_(penWidth),
      brush_(platform::CreateSolidBrush(palette::kLightGrey)),
      oldBrush_(platform::SelectObject(dc, brush_)) {}

// The last held panels need the run's pen and brush still selected, so Flush comes first. oldPen_
// holds the caller's pen only if a panel was drawn, which selected_ tells.
PanelRun::~PanelRun() {
  Flush();
  platform::SelectObject(dc_, oldBrush_);
  if (selected_) platform::SelectObject(dc_, oldPen_);
  platform::DeleteObject(brush_);
  for (int i = 0; i < keptPens_; ++i) platform::DeleteObject(pens_[i].pen);
}

void PanelRun::Flush() {
  if (heldCount_ == 0) return;
  platform::Rectangles(dc_, held_, heldCount_);
  heldCount_ = 0;
}

void PanelRun::DrawAnew(int left, int top, int right, int bottom, const Color& color) {
  if (!selected_ || selectedColor_ != color) {
    Flush();  // the held panels go out with the pen they were meant for
    KeptPen* kept = nullptr;
    for (int i = 0; i < keptPens_ && !kept; ++i)
      if (pens_[i].color == color) kept = &pens_[i];
    if (!kept) {
      if (keptPens_ < kKeptPens) {
        kept = &pens_[keptPens_++];
      } else {
        // More colours than kept: a pen not selected makes way.
        kept = pens_[0].pen == selected_ ? &pens_[1] : &pens_[0];
        // Flush has already drawn everything held, so no waiting panel needs this pen. If its
        // colour comes back, the pen is made again.
        platform::DeleteObject(kept->pen);
      }
      *kept = {color, platform::CreatePen(PS_SOLID, penWidth_, color)};
    }
    platform::HGDIOBJ old = platform::SelectObject(dc_, kept->pen);
    // Only the first selection returns the caller's pen; later ones return a pen of this run.
    if (!selected_) oldPen_ = old;
    selected_ = kept->pen;
    selectedColor_ = color;
  }
  // The 65th panel of one colour in a row first sends out the 64 held.
  if (heldCount_ == kHeld) Flush();
  held_[heldCount_++] = {left, top, right, bottom};
}

LineRun::LineRun(HDC dc, PenStyle style, int penWidth, Color color)
    : dc_(dc), pen_(platform::CreatePen(style, penWidth, color)), oldPen_(platform::SelectObject(dc, pen_)) {}

LineRun::~LineRun() {
  Flush();
  // before_ is set by the first line alone, so a run that drew nothing leaves the position as it
  // was.
  if (drawn_) platform::MoveTo(dc_, before_.x, before_.y);
  platform::SelectObject(dc_, oldPen_);
  platform::DeleteObject(pen_);
}

void LineRun::DrawAnew(int x1, int y1, int x2, int y2) {
  if (!drawn_) before_ = platform::MoveTo(dc_, x1, y1);  // the caller's position, put back at the end
  drawn_ = true;
  // Does nothing for the first line; after that DrawAnew is reached with 128 lines held, which
  // must go out before their slots are reused.
  Flush();
  held_[0] = {x1, y1};
  held_[1] = {x2, y2};
  heldCount_ = 1;
}

void LineRun::Flush() {
  if (heldCount_ > 0) platform::Lines(dc_, held_, heldCount_);
  heldCount_ = 0;
}

void DrawFrame(HDC dc, int x1, int y1, int x2, int y2, int penWidth, Color color) {
  platform::HPEN pen = platform::CreatePen(PS_SOLID, penWidth, color);
  platform::HGDIOBJ old = platform::SelectObject(dc, pen);
  platform::Point before = platform::MoveTo(dc, x1, y1);
  // The four sides in one call: the pen and the clip are looked at once.
  const platform::Point corners[] = {{x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  platform::PolylineTo(dc, corners, 4);
  platform::MoveTo(dc, before.x, before.y);
  platform::SelectObject(dc, old);
  platform::DeleteObject(pen);
}

}  // namespace shell
