/*
 * Draws through the GDI-style calls onto a small in-memory surface and compares the resulting
 * pixels, return values and live-object counts. A device context ties together the surface, the
 * origin of its client area, a clip list in surface coordinates and the selected pen, brush or
 * bitmap. An object cannot be deleted while it is selected, so tests select the old one back, or
 * destroy the context, before deleting theirs. The fixture compares the object counts before and
 * after each test, so a forgotten pen or brush fails the test that made it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/font.h"
#include "platform/gfx_pixels.h"

namespace {

using namespace platform;
using namespace gfx_test;

// A surface with a DC on it; the test's pens and brushes must all be gone when it ends.
class DcTest : public ::testing::Test {
 protected:
  DcTest() : before_(LiveGdiObjects()) {}
  void TearDown() override {
    // The context goes first, because it counts as a live object itself and holds whatever is
    // still selected into it.
    dc_.reset();
    EXPECT_EQ(LiveGdiObjects(), before_) << "a GDI object outlived the test";
  }
  // The origin is the surface pixel of client (0,0), while the clip is in surface coordinates. The
  // context draws through a pointer to surface_, which is why tests can read or repaint surface_
  // directly between calls.
  HDC MakeDc(int width, int height, Point origin, std::vector<Rect> clip) {
    surface_ = Surface(width, height, kPaper);
    dc_ = std::make_unique<DeviceContext>(&surface_, origin, std::move(clip), nullptr, "Test");
    return dc_.get();
  }
  HDC MakeDc(int width, int height) { return MakeDc(width, height, {0, 0}, {Rect{0, 0, width, height}}); }

  // Draws with a new pen selected, puts the old one back and deletes the new one, as the screens do.
  template <class Draw>
  void WithPen(HDC dc, PenStyle style, int width, Color color, Draw draw) {
    HPEN pen = CreatePen(style, width, color);
    HGDIOBJ old = SelectObject(dc, pen);
    draw();
    // The old pen has to be back before the delete, which refuses a selected object.
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
  }

  GdiCounts before_;
  Surface surface_;
  std::unique_ptr<DeviceContext> dc_;
};

TEST_F(DcTest, NewDcStartsWithStockObjectsAndDefaultColours) {
  HDC dc = MakeDc(4, 4);
  EXPECT_EQ(dc->GetPen(), GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc->GetBrush(), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(dc->TextColor(), (Color{0, 0, 0}));
  EXPECT_EQ(dc->BkColor(), (Color{255, 255, 255}));
  EXPECT_EQ(dc->Position(), (Point{0, 0}));
}

// DrawFrame(dc, 1, 1, 636, 438, 3, red) on the 638 × 440 client area.
TEST_F(DcTest, ThreePixelFrameClosesItsCornersAndLeavesTheInside) {
  // The surface is two pixels wider and higher than the client area, so paint past the right or
  // bottom edge would show.
  HDC dc = MakeDc(640, 442);
  WithPen(dc, PS_SOLID, 3, kInk, [&] {
    MoveTo(dc, 1, 1);
    LineTo(dc, 636, 1);
    LineTo(dc, 636, 438);
    LineTo(dc, 1, 438);
    LineTo(dc, 1, 1);
  });
  const Surface& s = surface_;
  // A pen 3 wide covers one pixel on each side of its line: the line at 1 paints 0 to 2, the one
  // at x = 636 paints 635 to 637, and the one at y = 438 paints 437 to 439.
  EXPECT_TRUE(All(s, {0, 0, 638, 3}, kInk));      // top band, both corners included
  EXPECT_TRUE(All(s, {0, 437, 638, 440}, kInk));  // bottom band
  EXPECT_TRUE(All(s, {0, 0, 3, 440}, kInk));      // left
  EXPECT_TRUE(All(s, {635, 0, 638, 440}, kInk));  // right
  EXPECT_TRUE(All(s, {3, 3, 635, 437}, kPaper));  // the inside is untouched
  EXPECT_TRUE(All(s, {638, 0, 640, 442}, kPaper));
  EXPECT_TRUE(All(s, {0, 440, 640, 442}, kPaper));
  EXPECT_EQ(dc->GetPen(), GetStockObject(BLACK_PEN));
}

TEST_F(DcTest, LineToLeavesItsEndPointAndMovesThePosition) {
  HDC dc = MakeDc(10, 10);
  WithPen(dc, PS_SOLID, 1, kInk, [&] {
    EXPECT_EQ(MoveTo(dc, 2, 3), (Point{0, 0}));
    EXPECT_TRUE(LineTo(dc, 7, 3));
    EXPECT_EQ(dc->Position(), (Point{7, 3}));
    EXPECT_TRUE(LineTo(dc, 7, 8));  // continues from (7,3), which the first line left unset
  });
  EXPECT_TRUE(All(surface_, {2, 3, 8, 4}, kInk)) << Picture(surface_);
  EXPECT_TRUE(All(surface_, {7, 3, 8, 8}, kInk));
  EXPECT_EQ(surface_.Get(7, 8), kPaper);
  // Five pixels from each line: x 2 to 6 on row 3, then y 3 to 7 in column 7. The corner (7,3) is
  // painted once, by the second line, and the end (7,8) not at all.
  EXPECT_EQ(Count(surface_, surface_.GetBounds(), kInk), 10);
}

TEST_F(DcTest, DottedLinePaintsItsGapsInTheBackgroundColour) {
  HDC dc = MakeDc(11, 3);
  EXPECT_EQ(SetBkColor(dc, kGap), (Color{255, 255, 255}));
  WithPen(dc, PS_DOT, 1, kInk, [&] {
    MoveTo(dc, 1, 1);
    LineTo(dc, 10, 1);
  });
  // The line covers x 1 to 9, as its end at 10 is left out: two pixels of ink, two of background
  // colour, and so on, ending on a single ink pixel.
  EXPECT_EQ(Picture(surface_),
            "\n"
            "...........\n"
            ".##--##--#.\n"
            "...........\n");
}

TEST_F(DcTest, RectangleUsesPenOutlineAndBrushInside) {
  HDC dc = MakeDc(8, 7, {1, 1}, {Rect{0, 0, 8, 7}});  // client (0,0) is surface (1,1)
  HBRUSH brush = CreateSolidBrush(kFill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  WithPen(dc, PS_SOLID, 1, kInk, [&] { EXPECT_TRUE(Rectangle(dc, 1, 1, 6, 5)); });
  // Right and bottom are exclusive: client (1,1) to (6,5) paints client columns 1 to 5 and rows 1
  // to 4, which the origin shifts to surface columns 2 to 6 and rows 2 to 5.
  EXPECT_EQ(Picture(surface_),
            "\n"
            "........\n"
            "........\n"
            "..#####.\n"
            "..#ooo#.\n"
            "..#ooo#.\n"
            "..#####.\n"
            "........\n");
  // A hollow brush keeps the inside, whatever is there.
  SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  // A colour that neither the pen nor the old fill uses, put inside the outline, shows whether the
  // second rectangle touches its inside.
  surface_.Fill({4, 4, 5, 5}, kGap);
  WithPen(dc, PS_SOLID, 1, kInk, [&] { Rectangle(dc, 1, 1, 6, 5); });
  EXPECT_EQ(surface_.Get(4, 4), kGap);
  // The solid brush already left the context when the hollow one went in, so this checks the
  // replaced object and restores the first brush.
  EXPECT_EQ(SelectObject(dc, oldBrush), GetStockObject(HOLLOW_BRUSH));
  EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(DcTest, RoundRectDrawsThroughTheDc) {
  HDC dc = MakeDc(20, 14, {2, 1}, {Rect{0, 0, 20, 14}});
  HBRUSH brush = CreateSolidBrush(kFill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  // The box is 16 x 12 from client (0,0), so its last column is client 15, surface 17, and its top
  // row is surface 1.
  WithPen(dc, PS_SOLID, 1, kInk, [&] { EXPECT_TRUE(RoundRect(dc, 0, 0, 16, 12, 8, 8)); });
  SelectObject(dc, oldBrush);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(surface_.Get(2, 1), kPaper);  // the rounded corner
  EXPECT_EQ(surface_.Get(10, 1), kInk);   // top edge
  EXPECT_EQ(surface_.Get(10, 7), kFill);  // inside
  EXPECT_EQ(surface_.Get(2, 7), kInk);    // left edge
  EXPECT_EQ(surface_.Get(17, 7), kInk);   // right edge at client x = 15
}

TEST_F(DcTest, TextOutFillsOnlyTheCellsOfTheFirstCountCharacters) {
  HDC dc = MakeDc(60, 20, {2, 1}, {Rect{0, 0, 60, 20}});
  // A ground that is neither the text nor the background colour shows exactly which pixels the
  // text call writes.
  surface_.Fill(surface_.GetBounds(), kInk);
  SetBkColor(dc, kPaper);
  SetTextColor(dc, kFill);
  const char* text = "12345";
  EXPECT_TRUE(TextOut(dc, 3, 2, text, 3));
  const Font& font = SystemFont();
  // The origin (2,1) plus the text position (3,2) gives (5,3). The cell is as wide as the three
  // characters drawn, not the whole string, and 16 rows high.
  const Rect cell{5, 3, 5 + font.TextWidth("123"), 3 + 16};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      Color c = surface_.Get(x, y);
      if (!cell.Contains(x, y)) {
        ASSERT_EQ(c, kInk) << x << "," << y;
      } else {
        // Finds the character under this column by taking off one advance after another; cx is
        // then the column within that character's glyph. Each pixel of the cell must be text or
        // background colour, so the text is drawn opaque.
        int cx = x - cell.left, ch = 0;
        while (cx >= font.Advance(static_cast<unsigned char>(text[ch]))) cx -= font.Advance(text[ch++]);
        ASSERT_EQ(c, font.Covers(text[ch], cx, y - cell.top) ? kFill : kPaper) << x << "," << y;
      }
    }
}

TEST_F(DcTest, TextOutStopsAtTheEndOfTheTextAndRefusesANegativeCount) {
  HDC dc = MakeDc(60, 16);
  char buffer[8] = "ab";  // the count below runs past the terminating zero
  EXPECT_TRUE(TextOut(dc, 0, 0, buffer, 7));
  // Only the cells of "a" and "b" are painted, in the default black on white; the rest keeps the
  // paper colour although the count asked for 7 characters.
  EXPECT_EQ(Count(surface_, surface_.GetBounds(), kPaper), 60 * 16 - SystemFont().TextWidth("ab") * 16);
  EXPECT_FALSE(TextOut(dc, 0, 0, "x", -1));
  // A null text is refused when characters are asked for, and accepted when the count is 0.
  EXPECT_FALSE(TextOut(dc, 0, 0, nullptr, 1));
  EXPECT_TRUE(TextOut(dc, 0, 0, nullptr, 0));
}

TEST_F(DcTest, DrawingIsClippedToTheDcClipList) {
  // Client (0,0) is surface (1,1); the clip is two rectangles in surface coordinates.
  HDC dc = MakeDc(10, 6, {1, 1}, {Rect{0, 0, 3, 6}, Rect{6, 2, 10, 4}});
  HBRUSH brush = CreateSolidBrush(kFill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  // Without an outline the rectangle is fill alone, and it is larger than the surface on every
  // side, so the picture below is the clip list itself.
  SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, -5, -5, 20, 20);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, oldBrush);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(Picture(surface_),
            "\n"
            "ooo.......\n"
            "ooo.......\n"
            "ooo...oooo\n"
            "ooo...oooo\n"
            "ooo.......\n"
            "ooo.......\n");
}

TEST_F(DcTest, SelectObjectReturnsTheReplacedObjectAndDeleteRefusesSelectedOnes) {
  HDC dc = MakeDc(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 2, kInk);
  HPEN other = CreatePen(PS_DOT, 1, kInk);
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_FALSE(DeleteObject(pen));  // still selected
  EXPECT_EQ(SelectObject(dc, other), pen);
  EXPECT_TRUE(DeleteObject(pen));
  // Deleting twice is answered with false, as is deleting null or a stock object below.
  EXPECT_FALSE(DeleteObject(pen));  // already gone
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), other);
  EXPECT_TRUE(DeleteObject(other));

  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_FALSE(DeleteObject(GetStockObject(LTGRAY_BRUSH)));
  // A null object or a null context changes nothing, which the last check confirms: the white pen
  // is still selected.
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_EQ(GetStockObject(99), nullptr);
  EXPECT_EQ(dc->GetPen(), GetStockObject(WHITE_PEN));
}

TEST_F(DcTest, DestroyingADcReleasesWhatItHeld) {
  HDC dc = MakeDc(4, 4);
  HBRUSH brush = CreateSolidBrush(kFill);
  SelectObject(dc, brush);
  EXPECT_FALSE(DeleteObject(brush));
  // The brush is never selected out; destroying the context alone must release it for the delete
  // that follows.
  dc_.reset();
  EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(DcTest, CountsFollowEveryCreatedObjectAndGoBackToZero) {
  // This test does not call MakeDc, so the fixture adds no window context to the counts.
  const GdiCounts base = LiveGdiObjects();
  Surface screen(8, 8, kPaper);
  HPEN pen = CreatePen(PS_SOLID, 1, kInk);
  HBRUSH brush = CreateSolidBrush(kFill);
  std::uint32_t pixels[4] = {0xff000000u, 0xffffffffu, 0xff00ff00u, 0xff0000ffu};
  HBITMAP bitmap = CreateBitmapFromPixels(2, 2, pixels);
  auto window =
      std::make_unique<DeviceContext>(&screen, Point{0, 0}, std::vector<Rect>{screen.GetBounds()}, nullptr, "Window");
  auto chrome = std::make_unique<DeviceContext>(&screen, Point{0, 0}, std::vector<Rect>{screen.GetBounds()}, nullptr,
                                                "Chrome", DcCounting::NotCounted);
  HDC memory = CreateCompatibleDC(window.get());
  GdiCounts now = LiveGdiObjects();
  EXPECT_EQ(now.pens, base.pens + 1);
  EXPECT_EQ(now.brushes, base.brushes + 1);
  EXPECT_EQ(now.bitmaps, base.bitmaps + 1);
  EXPECT_EQ(now.memoryDCs, base.memoryDCs + 1);
  EXPECT_EQ(now.windowDCs, base.windowDCs + 1);  // the chrome DC is not counted

  // The memory context is deleted while the window context it was made from still exists.
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_FALSE(DeleteDC(window.get()));  // a window DC goes back to its window, not to DeleteDC
  window.reset();
  chrome.reset();
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(LiveGdiObjects(), base);
  // Stricter than comparing with base: the counts must be zero in absolute terms, so leftovers
  // from earlier tests in the same process show here.
  EXPECT_EQ(LiveGdiObjects(), GdiCounts{}) << "objects left alive by an earlier test";
}

TEST_F(DcTest, BitmapBlitsFromAMemoryDc) {
  HDC dc = MakeDc(8, 6, {1, 1}, {Rect{0, 0, 7, 6}});
  // Two rows of three pixels, top row first, with a zero top byte; the blit must still leave
  // opaque pixels on the surface.
  const std::uint32_t p[6] = {0x000000ffu, 0x0000ff00u, 0x00ff0000u, 0x00ffffffu, 0x00000001u, 0x00000002u};
  HBITMAP bitmap = CreateBitmapFromPixels(3, 2, p);
  ASSERT_NE(bitmap, nullptr);
  BITMAP info;
  EXPECT_EQ(GetObject(bitmap, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  // A buffer too small for the structure gives 0 instead of a partial copy.
  EXPECT_EQ(GetObject(bitmap, 1, &info), 0);

  HDC memory = CreateCompatibleDC(dc);
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);  // not into a window DC
  HGDIOBJ old = SelectObject(memory, bitmap);
  // A new memory context already has a bitmap selected, which has to go back before the test's own
  // can be deleted.
  ASSERT_NE(old, nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_FALSE(BitBlt(dc, 0, 0, 3, 2, memory, 0, 0, 0x00EE0086));  // only SRCCOPY
  EXPECT_TRUE(BitBlt(dc, 4, 2, 3, 2, memory, 0, 0, SRCCOPY));
  EXPECT_EQ(surface_.Get(5, 3), Color::FromPacked(p[0]));  // client (4,2) is surface (5,3)
  EXPECT_EQ(surface_.Get(6, 3), Color::FromPacked(p[1]));
  // The third pixel of the row would land at client x = 6, surface 7, just past the clip's
  // exclusive right edge, so the paper stays.
  EXPECT_EQ(surface_.Get(7, 3), kPaper);  // clipped at surface x = 7
  EXPECT_EQ(surface_.Get(5, 4), Color::FromPacked(p[3]));
  EXPECT_EQ(surface_.Data()[5 + 3 * 8] >> 24, 0xffu);  // opaque
  EXPECT_EQ(SelectObject(memory, old), bitmap);
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_FALSE(DeleteDC(memory));
  EXPECT_TRUE(DeleteObject(bitmap));
  // A bitmap without width is refused with null, even with valid pixel data.
  EXPECT_EQ(CreateBitmapFromPixels(0, 2, p), nullptr);
}

}  // namespace

namespace {

// The clip narrows in client coordinates and keeps narrowing: what lies outside any of the rectangles is
// left alone, whatever is drawn.
TEST_F(DcTest, IntersectClipRectNarrowsTheClipInClientCoordinates) {
  HDC dc = MakeDc(20, 10, {2, 1}, {Rect{0, 0, 20, 10}});
  ASSERT_TRUE(IntersectClipRect(dc, 0, 0, 10, 8));
  // The second rectangle reaches past the first on the right and below, but cannot widen the clip
  // again: 0 to 10 with 3 to 30 leaves 3 to 10 across, and 0 to 8 down.
  ASSERT_TRUE(IntersectClipRect(dc, 3, 0, 30, 30));
  HBRUSH brush = CreateSolidBrush(kInk);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  // With no outline, the oversized rectangle fills whatever the clip lets through with one colour.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, -5, -5, 30, 30);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  EXPECT_TRUE(DeleteObject(brush));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      // Client (3..9, 0..7) is surface (5..11, 1..8).
      const bool inside = x >= 5 && x <= 11 && y >= 1 && y <= 8;
      EXPECT_EQ(surface_.Get(x, y), inside ? kInk : kPaper) << x << "," << y;
    }
  EXPECT_FALSE(IntersectClipRect(nullptr, 0, 0, 1, 1));
}

}  // namespace
