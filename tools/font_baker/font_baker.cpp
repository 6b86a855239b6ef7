// Bakes the program's system font: renders printable ASCII from a TrueType font with FreeType at a small
// pixel size, thresholds the glyphs to 1 bit, fits each into a 16-pixel cell and writes the table as C++.
// The space and the ten digits get one shared advance so that blank-padded numbers erase what a longer
// number left.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kCellHeight = 16;
constexpr int kMaxAdvance = 16;  // the table keeps a row in 16 bits
constexpr int kFirst = 32, kLast = 126;

struct Options {
  std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  std::string output;   // empty: standard output
  double size = 10.0;   // pixels per em
  int baseline = 12;    // the row just below the baseline
  int threshold = 128;  // grey level from which an antialiased pixel is set
  bool mono = false;    // FreeType's own 1-bit rendering instead of thresholding
  std::string preview;  // a text to print as a picture on standard error
  // Characters whose rightmost ink column (the end of a cross bar) is cut, so that they keep a blank
  // column in a cell one pixel narrower: the tight layouts need the room, and t and f are frequent.
  std::string trim = "ft";
  bool verbose = false;  // tell which glyphs were widened to keep their blank column
  // The digits (and so the space) are drawn condensed to this share of their width: six pixels a digit
  // keep the calendar's day texts inside their boxes and the date display's blanks off the grid lines.
  double digitScale = 0.85;
};

struct Glyph {
  int advance = 0;
  std::vector<std::uint16_t> rows = std::vector<std::uint16_t>(kCellHeight, 0);
};

[[noreturn]] void Die(const std::string& why) {
  std::cerr << "font_baker: " << why << "\n";
  std::exit(1);
}

void Usage() {
  std::cerr << "usage: font_baker [--font FILE.ttf] [--output FILE.cpp] [--size PX] [--baseline ROW]\n"
               "                  [--threshold 0..255] [--mono] [--trim CHARS] [--preview TEXT]\n"
               "                  [--verbose] [--digit-scale FACTOR]\n";
  std::exit(2);
}

Options ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (a == "--font")
      o.font = value();
    else if (a == "--output")
      o.output = value();
    else if (a == "--size")
      o.size = std::atof(value().c_str());
    else if (a == "--baseline")
      o.baseline = std::atoi(value().c_str());
    else if (a == "--threshold")
      o.threshold = std::atoi(value().c_str());
    else if (a == "--mono")
      o.mono = true;
    else if (a == "--preview")
      o.preview = value();
    else if (a == "--trim")
      o.trim = value();
    else if (a == "--verbose")
      o.verbose = true;
    else if (a == "--digit-scale")
      o.digitScale = std::atof(value().c_str());
    else
      Usage();
  }
  if (o.size < 4 || o.size > 16 || o.baseline < 1 || o.baseline >= kCellHeight) Usage();
  return o;
}

// Renders c and places its ink in a cell of its hinted advance, the baseline at options.baseline.
// Ink that would stick out of the cell is moved in (cells are opaque and must not overlap).
Glyph Render(FT_Face face, int c, const Options& o) {
  // The outlines are always hinted for 1-bit output (the font's own instructions snap stems to whole
  // pixels); they are then rendered with antialiasing and thresholded, or rendered 1-bit by FreeType.
  if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_TARGET_MONO) ||
      FT_Render_Glyph(face->glyph, o.mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL))
    Die("cannot render character " + std::to_string(c));
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  Glyph g;
  g.advance = int(std::lround(slot->advance.x / 64.0));

  auto set = [&](int row, int col) {
    if (o.mono) return ((bm.buffer[row * bm.pitch + col / 8] >> (7 - col % 8)) & 1) != 0;
    return bm.buffer[row * bm.pitch + col] >= o.threshold;
  };
  // The columns that carry ink, to fit them into the cell.
  int inkFirst = int(bm.width), inkLast = -1;
  for (int row = 0; row < int(bm.rows); ++row)
    for (int col = 0; col < int(bm.width); ++col)
      if (set(row, col)) inkFirst = std::min(inkFirst, col), inkLast = std::max(inkLast, col);
  if (inkLast < 0) return g;

  int left = slot->bitmap_left + inkFirst;  // cell column of the first ink column
  if (o.trim.find(char(c)) != std::string::npos && inkLast > inkFirst) {
    --inkLast;
    g.advance = std::min(g.advance, inkLast - inkFirst + 2);
  }
  const int inkWidth = inkLast - inkFirst + 1;
  if (inkWidth + 1 > g.advance) {  // keep one blank column between letters
    if (o.verbose) std::cerr << "'" << char(c) << "' widened from " << g.advance << " to " << inkWidth + 1 << "\n";
    g.advance = inkWidth + 1;
  }
  left = std::clamp(left, 0, g.advance - inkWidth);
  if (g.advance > kMaxAdvance) Die("character " + std::to_string(c) + " is wider than a table row");

  const int top = o.baseline - slot->bitmap_top;
  for (int row = 0; row < int(bm.rows); ++row) {
    int y = top + row;
    for (int col = inkFirst; col <= inkLast; ++col) {
      if (!set(row, col)) continue;
      if (y < 0 || y >= kCellHeight) Die("character " + std::to_string(c) + " does not fit the cell height");
      g.rows[std::size_t(y)] |= std::uint16_t(1u << (left + col - inkFirst));
    }
  }
  return g;
}

// The space and the digits share the widest digit's advance; a digit's ink is centred in it.
void ShareDigitAdvance(std::vector<Glyph>& glyphs) {
  int shared = 0;
  for (int c = '0'; c <= '9'; ++c) shared = std::max(shared, glyphs[std::size_t(c - kFirst)].advance);
  for (char c : std::string(" 0123456789")) {
    Glyph& g = glyphs[std::size_t(c - kFirst)];
    std::uint16_t all = 0;
    for (auto r : g.rows) all |= r;
    if (all) {
      int first = std::countr_zero(all), last = int(std::bit_width(unsigned(all))) - 1;
      int inkWidth = last - first + 1;
      int shift = (shared - 1 - inkWidth) / 2 - first;  // one blank column on the right, as the others
      for (auto& r : g.rows) r = std::uint16_t(shift >= 0 ? r << shift : r >> -shift);
    }
    g.advance = shared;
  }
}

int Width(const std::vector<Glyph>& glyphs, const std::string& text) {
  int w = 0;
  for (unsigned char c : text) w += glyphs[std::size_t((c < kFirst || c > kLast ? '?' : c) - kFirst)].advance;
  return w;
}

void Preview(const std::vector<Glyph>& glyphs, const std::string& text) {
  for (int y = 0; y < kCellHeight; ++y) {
    std::string line;
    for (unsigned char c : text) {
      const Glyph& g = glyphs[std::size_t((c < kFirst || c > kLast ? '?' : c) - kFirst)];
      for (int x = 0; x < g.advance; ++x) line += (g.rows[std::size_t(y)] >> x) & 1 ? '#' : '.';
    }
    std::cerr << line << "\n";
  }
}

std::string Table(const std::vector<Glyph>& glyphs, const Options& o) {
  std::ostringstream out;
  out << "// The system font, baked by tools/font_baker from DejaVu Sans Bold (licence: DejaVu-LICENSE.txt).\n"
         "// Do not edit by hand; run the baker again. Size "
      << o.size << " px, baseline row " << o.baseline << ", "
      << (o.mono ? std::string("1-bit rendering") : "threshold " + std::to_string(o.threshold))
      << ", digits condensed to " << o.digitScale << ".\n"
      << "// clang-format off\n"
         "#include \"platform/gfx/system_font_data.h\"\n\n"
         "namespace platform::font_data {\n\n"
         "const Glyph kGlyphs[kGlyphCount] = {\n";
  for (int c = kFirst; c <= kLast; ++c) {
    const Glyph& g = glyphs[std::size_t(c - kFirst)];
    out << "  // " << c << " '" << char(c) << "'\n";
    for (int y = 0; y < kCellHeight; ++y) {
      bool any = g.rows[std::size_t(y)] != 0;
      if (!any) continue;
      std::string art;
      for (int x = 0; x < g.advance; ++x) art += (g.rows[std::size_t(y)] >> x) & 1 ? '#' : '.';
      char rowLabel[8];
      std::snprintf(rowLabel, sizeof rowLabel, "%2d", y);
      out << "  //   " << rowLabel << " " << art << "\n";
    }
    out << "  {" << g.advance << ", {";
    for (int y = 0; y < kCellHeight; ++y) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%04x", g.rows[std::size_t(y)]);
      out << hex << (y + 1 < kCellHeight ? ", " : "");
    }
    out << "}},\n";
  }
  out << "};\n\n}  // namespace platform::font_data\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  Options o = ParseArgs(argc, argv);
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library)) Die("cannot start FreeType");
  if (FT_New_Face(library, o.font.c_str(), 0, &face)) Die("cannot open " + o.font);
  if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(o.size * 64)), 72, 72)) Die("cannot set the size");

  std::vector<Glyph> glyphs;
  for (int c = kFirst; c <= kLast; ++c) {
    bool digit = c >= '0' && c <= '9';
    FT_Matrix condensed{FT_Fixed(std::lround((digit ? o.digitScale : 1.0) * 0x10000)), 0, 0, 0x10000};
    FT_Set_Transform(face, &condensed, nullptr);
    glyphs.push_back(Render(face, c, o));
  }
  FT_Set_Transform(face, nullptr, nullptr);
  ShareDigitAdvance(glyphs);

  // The metrics, to check the layouts the program needs while tuning.
  int letters = 0;
  for (int c = 'a'; c <= 'z'; ++c)
    letters += Width(glyphs, std::string(1, char(c))) + Width(glyphs, std::string(1, char(c - 32)));
  std::cerr << "digit/space advance " << glyphs['0' - kFirst].advance << ", mean letter advance " << letters / 52.0
            << "\n";
  for (const char* s : {"Reg.Factor=", "Cor=", "Freq=", "-20.98 ", "Use  Left Mouse Button  to  Select  or",
                        "Deselect  Numbers.    Unwanted  Old", "Data is INVALID and CAN'T be Saved",
                        "Enter New or Change Old Data", "Generate New Random Numbers"})
    std::cerr << "  " << Width(glyphs, s) << " px  \"" << s << "\"\n";
  if (!o.preview.empty()) Preview(glyphs, o.preview);

  std::string table = Table(glyphs, o);
  if (o.output.empty()) {
    std::cout << table;
  } else {
    std::ofstream file(o.output, std::ios::binary);
    file << table;
    if (!file.flush()) Die("cannot write " + o.output);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
