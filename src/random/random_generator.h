#pragma once
// Random Numbers Generator (ViewState 10): the six numbers of RandomSet, smallest first, each as block
// digits in a coloured box (analysis::SortRandomSet orders it). New sets are drawn by the command kCmdNewRandomNumbers,
// which the shell registers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"
#include "shell/analyzer_window.h"

namespace random_numbers {

// The block font: seven row patterns of three cells ('X' filled), and for each digit the pattern numbers
// of its rows 0..6 from the top.
inline constexpr std::array<const char*, 7> kGlyphRowPatterns{"..X", ".X.", ".XX", "X..", "X.X", "XX.", "XXX"};
inline constexpr std::array<std::array<std::uint8_t, 7>, 10> DigitGlyphs{{
    {6, 4, 4, 4, 4, 4, 6},  // 0
    {1, 1, 1, 1, 1, 1, 1},  // 1
    {6, 4, 0, 1, 3, 3, 6},  // 2
    {6, 4, 0, 2, 0, 4, 6},  // 3
    {3, 4, 4, 6, 0, 0, 0},  // 4
    {6, 3, 3, 6, 0, 4, 6},  // 5
    {6, 4, 3, 3, 6, 4, 6},  // 6
    {6, 0, 0, 1, 1, 3, 3},  // 7
    {6, 4, 6, 1, 6, 4, 6},  // 8
    {6, 4, 6, 0, 0, 4, 6},  // 9
}};

// True when cell (row 0..6, column 0..2) of digit's glyph is filled.
bool GlyphCell(int digit, int row, int column);

// The style of the box at position k = 0..5 of the sorted set.
struct BoxStyle {
  platform::Color box;    // outline, 5 pixels wide
  platform::Color digit;  // digit pen, 1 pixel wide
};
BoxStyle RandomBoxStyle(int k);
// 0 for the top row (even k), 198 for the bottom row (odd k).
int RandomBoxYOffset(int k);
// The corners handed to DrawPanel for box k.
platform::Rect RandomBoxRect(int k);

// One filled block of a digit: ten vertical lines at x = cx - 3 .. cx + 6, each from (x, top) to
// (x, top + 20) with the end point not drawn, so it covers pixels.left..right-1 × top..bottom-1.
struct DigitBlock {
  int cx;  // the column position
  int top;
  platform::Rect GetPixels() const { return {cx - 3, top, cx + 7, top + 20}; }
};
// The blocks of value (1..44) in box k, in drawing order: glyph row by row, within a row column by
// column, the tens digit's block before the units digit's. A value below 10 has no tens digit.
std::vector<DigitBlock> DigitLayout(int k, int value);

class RandomGeneratorWindow : public shell::AnalyzerWindow {
 public:
  RandomGeneratorWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption);

  // Sorts RandomSet in place, then draws the six boxes.
  void Paint(platform::HDC dc, const platform::Rect& paintRect) override;
};

}  // namespace random_numbers
