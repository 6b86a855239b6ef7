/*
 * Draws the sorted random set as block digits in six overlapping-by-column boxes, and adds the
 * window's two command buttons. Paint sorts the set held in the shared state, then takes a style,
 * a rectangle and a list of digit blocks for each position. DigitLayout builds that list from the
 * glyph table through GlyphCell, and Paint turns the blocks into vertical line segments. The
 * geometry helpers depend on their arguments and constants alone, so the layout can be computed
 * without a device context.
 */
#include "random/random_generator.h"

#include <cassert>
#include <utility>
#include <vector>

#include "analysis/number_sets.h"
#include "platform/gdi/gdi.h"
#include "shell/ids.h"
#include "shell/palette.h"
#include "shell/primitives.h"

namespace random_numbers {
namespace {

using namespace shell::palette;

constexpr std::array<BoxStyle, 6> kBoxStyles{{
    {kYellow, kBlue},
    {kGreen, kOrange},
    {kCyan, kMagenta},
    {kMagenta, kYellow},
    {kRed, kGreen},
    {kBlue, kRed},
}};

constexpr int kBoxStep = 100;  // each box 100 pixels right of the one before
constexpr int kBottomRowOffset = 198;
constexpr int kBoxLeft = 8, kBoxTop = 10, kBoxRight = 130, kBoxBottom = 180;
constexpr int kTensX = 37, kUnitsX = 80, kCellStep = 10;  // column positions within a box
constexpr int kGlyphTop = 28, kRowStep = 19, kBlockHeight = 20;
// Ten pixel columns, -3 to 6, match kCellStep, so filled neighbours in a row meet without a gap.
// Rows overlap by one pixel, since the height is 20 and the step 19.
constexpr int kBlockLeft = -3, kBlockRight = 6;  // the lines of a block, relative to its column position

}  // namespace

bool GlyphCell(int digit, int row, int column) {
  assert(digit >= 0 && digit <= 9 && row >= 0 && row <= 6 && column >= 0 && column <= 2);
  return kGlyphRowPatterns[DigitGlyphs[std::size_t(digit)][std::size_t(row)]][column] == 'X';
}

BoxStyle RandomBoxStyle(int k) { return kBoxStyles[std::size_t(k)]; }

// A box is 122 pixels wide but the step is 100, so neighbours would overlap in one row.
// Alternating rows puts boxes of the same row 200 apart.
int RandomBoxYOffset(int k) { return k % 2 == 0 ? 0 : kBottomRowOffset; }

platform::Rect RandomBoxRect(int k) {
  const int x = kBoxStep * k, y = RandomBoxYOffset(k);
  return {x + kBoxLeft, y + kBoxTop, x + kBoxRight, y + kBoxBottom};
}

std::vector<DigitBlock> DigitLayout(int k, int value) {
  const bool hasTens = value >= 10;
  const int tens = value / 10, units = value % 10;
  const int x = kBoxStep * k, y = RandomBoxYOffset(k);
  std::vector<DigitBlock> blocks;
  for (int r = 0; r <= 6; ++r) {
    const int top = y + kRowStep * r + kGlyphTop;
    for (int c = 0; c <= 2; ++c) {
      // For k = 2 and value 37, x is 200: the 3 starts at column position 237 and the 7 at 280.
      if (hasTens && GlyphCell(tens, r, c)) blocks.push_back({x + kTensX + kCellStep * c, top});
      if (GlyphCell(units, r, c)) blocks.push_back({x + kUnitsX + kCellStep * c, top});
    }
  }
  return blocks;
}

RandomGeneratorWindow::RandomGeneratorWindow(shell::Shell& shell, shell::AnalyzerWindow* parent, std::string caption)
    : AnalyzerWindow(shell, parent, std::move(caption), shell::ViewState::RandomGenerator) {
  AddButton(shell::kCmdNewRandomNumbers, "Generate New Random Numbers", 7, 386, 410, 50);
  AddButton(shell::kCmdExit, "Exit", 417, 386, 215, 50);
}

void RandomGeneratorWindow::Paint(platform::HDC dc, const platform::Rect&) {
  platform::SetBkColor(dc, kLightGrey);
  shell::DrawFrame(dc, 1, 1, 636, 438, 3, kMagenta);
  auto& set = GetState().RandomSet;
  analysis::SortRandomSet(set);
  for (int k = 0; k < 6; ++k) {
    const BoxStyle style = RandomBoxStyle(k);
    platform::HPEN pen = platform::CreatePen(platform::PS_SOLID, 1, style.digit);
    platform::HGDIOBJ old = platform::SelectObject(dc, pen);
    const platform::Rect box = RandomBoxRect(k);
    shell::DrawPanel(dc, box.left, box.top, box.right, box.bottom, 5, style.box);
    // The digits' columns, one line each, in one call: the pen and the clip are looked at once.
    std::vector<platform::Point> columns;
    for (const DigitBlock& block : DigitLayout(k, set[std::size_t(k)])) {
      for (int x = block.cx + kBlockLeft; x <= block.cx + kBlockRight; ++x) {
        columns.push_back({x, block.top});
        columns.push_back({x, block.top + kBlockHeight});
      }
    }
    platform::Lines(dc, columns.data(), int(columns.size() / 2));
    // The old pen goes back first, because a GDI pen must not be deleted while it is selected.
    platform::SelectObject(dc, old);
    platform::DeleteObject(pen);
  }
}

}  // namespace random_numbers
