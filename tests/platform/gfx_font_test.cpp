/*
 * Pins down the system font: its cell size and advances, the ink of its glyphs, and how it draws
 * onto a surface. The glyph tests turn a character's cell into a string and compare strings, the
 * layout tests compare text widths with the room on the screens, and the drawing tests check
 * surfaces pixel by pixel against what the font reports as covered.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx_pixels.h"

namespace {

using namespace platform;
using namespace gfx_test;

const Font& font = SystemFont();

// The glyph of c as text rows, to compare glyphs with each other.
std::string Shape(unsigned char c) {
  // The advance in front contains no '#', so a search for '#' in the result finds ink alone. The
  // rows follow without breaks, advance times height characters in all.
  std::string s = std::to_string(font.Advance(c)) + ":";
  for (int y = 0; y < font.GetHeight(); ++y)
    for (int x = 0; x < font.Advance(c); ++x) s += font.Covers(c, x, y) ? '#' : '.';
  return s;
}

TEST(SystemFont, CellHeightAndSharedDigitAdvance) {
  EXPECT_EQ(font.GetHeight(), 16);
  const int digit = font.Advance('0');
  EXPECT_LE(digit, 7);
  // With a space as wide as a digit, a number padded to a fixed count of characters keeps its
  // width, as "   7" and "1260" do below.
  EXPECT_EQ(font.Advance(' '), digit);
  for (unsigned char c = '0'; c <= '9'; ++c) EXPECT_EQ(font.Advance(c), digit) << c;
  // Blank padding erases exactly what a longer number left.
  EXPECT_EQ(font.TextWidth("   7"), font.TextWidth("1260"));
}

// The tight layouts of the screens: each text must end before the next field or the panel edge.
TEST(SystemFont, TextsFitTheirLayouts) {
  struct Case {
    const char* text;
    // Pixels the text may take, mostly the start of the next field less its own: 205 - 130 = 75
    // for the first case.
    int room;
  };
  const Case cases[] = {
      {"Reg.Factor=", 75},                              // regression row: 130 .. 205
      {"Cor=", 30},                                     // 280 .. 310
      {"Freq=", 40},                                    // 470 .. 510
      {"-20.98 ", 50},                                  // a 7-character number field
      {"{13.64%}", 70},                                 // 570 .. the frame at 637
      {" -0.1234", 60},                                 // correlation field 310 .. 370
      {"{ 12.345%}", 100},                              // bracket field 370 .. 470
      {"Use  Left Mouse Button  to  Select  or", 250},  // Enter New Data instructions
      {"Deselect  Numbers.    Unwanted  Old", 250},
      {"Numbers Should be First Deselected.", 250},
      {"Data is INVALID and CAN'T be Saved", 270},
      {"Enter New or Change Old Data", 229 - 12},  // the widest main-window caption
      {"Archives and Trend Analyses", 229 - 12},
      {"Generate New Random Numbers", 400},
  };
  for (const Case& c : cases) EXPECT_LE(font.TextWidth(c.text), c.room) << '"' << c.text << '"';
}

TEST(SystemFont, AverageCharWidthIsTheMeanLetterAdvance) {
  int total = 0;
  for (char c = 'a'; c <= 'z'; ++c) total += font.Advance(c) + font.Advance(c - 'a' + 'A');
  // The mean is over 26 small and 26 capital letters; the tolerance of 0.5 leaves room for
  // rounding to a whole pixel.
  EXPECT_NEAR(font.AverageCharWidth(), total / 52.0, 0.5);
  // Typical mixed text stays near the width the layouts were made for.
  const std::string text = "Skipping Habit Table for the Number 17 in the Last 208 Draws";
  // The text has 60 characters, so the limits below allow a width of 360 to 432 pixels.
  const double mean = double(font.TextWidth(text)) / double(text.size());
  EXPECT_GE(mean, 6.0);
  EXPECT_LE(mean, 7.2);
}

TEST(SystemFont, EveryPrintableCharacterHasItsOwnInkedGlyph) {
  std::set<std::string> shapes;
  // Starts at 33 because the space, 32, must have no ink; it is checked after the loop.
  for (int c = 33; c <= 126; ++c) {
    SCOPED_TRACE(std::string(1, char(c)));
    const std::string shape = Shape(static_cast<unsigned char>(c));
    EXPECT_NE(shape.find('#'), std::string::npos);
    EXPECT_TRUE(shapes.insert(shape).second) << "same glyph as another character";
    EXPECT_GT(font.Advance(static_cast<unsigned char>(c)), 1);
  }
  EXPECT_EQ(Shape(' ').find('#'), std::string::npos);
}

TEST(SystemFont, CharactersOutsidePrintableAsciiDrawAsQuestionMark) {
  for (int c : {0, 1, 10, 31, 127, 128, 200, 255}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Shape(static_cast<unsigned char>(c)), Shape('?'));
  }
  // Just outside the cell on the left, right and bottom there is no ink: columns run from 0 to the
  // advance less one, rows from 0 to 15.
  EXPECT_FALSE(font.Covers('A', -1, 8));
  EXPECT_FALSE(font.Covers('A', font.Advance('A'), 8));
  EXPECT_FALSE(font.Covers('A', 2, 16));
}

TEST(SystemFont, DrawFillsTheCellsOpaqueAndInksTheGlyphs) {
  const std::string text = "g7?";
  const Color fg{0, 0, 127};
  // Starts in a third color, neither text nor background, so that pixels the drawing never touched
  // can be counted at the end.
  Surface s(40, 20, kInk);
  font.Draw(s, s.GetBounds(), 3, 2, text, fg, kPaper);
  const int width = font.TextWidth(text);
  int cellX = 3;
  for (char c : text) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < font.Advance(static_cast<unsigned char>(c)); ++x)
        ASSERT_EQ(s.Get(cellX + x, 2 + y), font.Covers(static_cast<unsigned char>(c), x, y) ? fg : kPaper)
            << c << " at " << x << "," << y;
    cellX += font.Advance(static_cast<unsigned char>(c));
  }
  // Nothing outside the cells.
  EXPECT_EQ(Count(s, s.GetBounds(), kInk), 40 * 20 - width * 16);
}

TEST(SystemFont, DrawIsClippedToItsRectangle) {
  // The unclipped drawing serves as the model: inside the clip both must agree, outside it the
  // starting color must remain.
  Surface whole(30, 16, kInk), clipped(30, 16, kInk);
  font.Draw(whole, whole.GetBounds(), 0, 0, "WW", kFill, kPaper);
  const Rect clip{4, 3, 9, 12};
  font.Draw(clipped, clip, 0, 0, "WW", kFill, kPaper);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(clipped.Get(x, y), clip.Contains(x, y) ? whole.Get(x, y) : kInk) << x << "," << y;
  // Drawing off the surface's edges is safe.
  font.Draw(clipped, {-100, -100, 100, 100}, -5, -7, "Edge", kFill, kPaper);
  // The call before runs off the left and top, this one off the bottom, as 16 rows from row 10
  // pass the surface's 16.
  font.Draw(clipped, {-100, -100, 100, 100}, 25, 10, "Edge", kFill, kPaper);
}

}  // namespace
