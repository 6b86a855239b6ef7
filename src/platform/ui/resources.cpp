/*
 * Turns XPM text into pixel arrays, keeps menus, dialogs and images in tables by name, and
 * resamples icons. The adders and the lookups both pass names through Lower, which is what makes
 * case irrelevant. ParseXpm first builds a palette from the colour lines, then looks up each
 * pixel's key in it; malformed input ends the program through BadXpm. IconAtSize prefers an exact
 * drawing and falls back on ScaledImage.
 */
#include "platform/ui/resources.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <unordered_map>

namespace platform {

namespace {

std::string Lower(const std::string& name) {
  std::string out = name;
  // The cast matters because tolower is undefined for negative values other than EOF, which a
  // signed char can hold.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Returns a pointer into the map, not a copy. Map nodes stay put, so it survives later additions,
// but adding the same name again changes the object it points to.
template <typename T>
const T* Find(const std::map<std::string, T>& table, const std::string& name) {
  auto it = table.find(Lower(name));
  return it == table.end() ? nullptr : &it->second;
}

[[noreturn]] void BadXpm(const char* what) {
  std::fprintf(stderr, "ParseXpm: %s\n", what);
  std::abort();
}

// The colour names the resource images use, besides #RGB / #RRGGBB / #RRRRGGGGBBBB and None.
const std::unordered_map<std::string, std::uint32_t>& NamedColors() {
  static const std::unordered_map<std::string, std::uint32_t> names = {
      {"black", 0x000000},    {"white", 0xffffff},    {"red", 0xff0000},     {"green", 0x00ff00},  {"blue", 0x0000ff},
      {"yellow", 0xffff00},   {"cyan", 0x00ffff},     {"magenta", 0xff00ff}, {"gray", 0xbebebe},   {"grey", 0xbebebe},
      {"darkgray", 0xa9a9a9}, {"darkgrey", 0xa9a9a9}, {"navy", 0x000080},    {"maroon", 0x800000}, {"purple", 0x800080},
      {"olive", 0x808000},    {"teal", 0x008080},     {"silver", 0xc0c0c0},
  };
  return names;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Gives 0xAARRGGBB: None is fully transparent, and every other colour gets alpha 0xff.
std::uint32_t ParseColor(const std::string& value) {
  std::string v = Lower(value);
  if (v == "none") return 0x00000000;
  if (!v.empty() && v[0] == '#') {
    std::size_t digits = v.size() - 1;
    if (digits != 3 && digits != 6 && digits != 12) BadXpm("a colour needs 3, 6 or 12 hex digits");
    std::size_t per = digits / 3;
    std::uint32_t rgb = 0;
    for (int channel = 0; channel < 3; ++channel) {
      unsigned value8 = 0;
      for (std::size_t i = 0; i < per; ++i) {
        int d = HexDigit(v[1 + channel * per + i]);
        if (d < 0) BadXpm("a colour has a digit that is not hex");
        // With four digits per channel only the first two count, the high byte: ffff80000000 gives
        // ff, 80, 00.
        if (i < 2) value8 = value8 * 16 + unsigned(d);
      }
      // Repeats the single digit, so f becomes 15 * 17 = 255 and 8 becomes 136 (0x88).
      if (per == 1) value8 = value8 * 17;
      rgb = (rgb << 8) | value8;
    }
    return 0xff000000u | rgb;
  }
  auto it = NamedColors().find(v);
  if (it == NamedColors().end()) BadXpm("unknown colour name");
  return 0xff000000u | it->second;
}

}  // namespace

// The array must hold 1 + colors + height strings, since its length is not passed; a null entry
// among them is caught.
ImageDef ParseXpm(const char* const* xpm) {
  if (!xpm || !xpm[0]) BadXpm("no header");
  int width = 0, height = 0, colors = 0, perPixel = 0;
  if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colors, &perPixel) != 4 || width <= 0 || height <= 0 ||
      colors <= 0 || perPixel <= 0 || perPixel > 4)
    BadXpm("bad header");

  std::map<std::string, std::uint32_t> palette;
  for (int i = 0; i < colors; ++i) {
    const char* line = xpm[1 + i];
    if (!line || std::strlen(line) < std::size_t(perPixel)) BadXpm("short colour line");
    // The key is taken by length, not as a word, because a space is a valid key character.
    std::string key(line, std::size_t(perPixel));
    // After the key: pairs of a context letter and a value; the colour context "c" is the one used.
    std::istringstream rest(line + perPixel);
    std::string context, value;
    bool found = false;
    while (rest >> context >> value) {
      if (context == "c") {
        // If two colour lines share a key, the later one wins.
        palette[key] = ParseColor(value);
        found = true;
        break;
      }
    }
    if (!found) BadXpm("a colour line without a c value");
  }

  ImageDef image;
  image.width = width;
  image.height = height;
  image.pixels.reserve(std::size_t(width) * std::size_t(height));
  for (int row = 0; row < height; ++row) {
    const char* line = xpm[1 + colors + row];
    if (!line || std::strlen(line) < std::size_t(width * perPixel)) BadXpm("short pixel row");
    for (int col = 0; col < width; ++col) {
      auto it = palette.find(std::string(line + col * perPixel, std::size_t(perPixel)));
      if (it == palette.end()) BadXpm("a pixel of no colour");
      image.pixels.push_back(it->second);
    }
  }
  return image;
}

// Adding under a name that is already present, in whatever case, replaces the earlier entry.
void Resources::AddMenu(const std::string& name, MenuDef menu) { menus_[Lower(name)] = std::move(menu); }
void Resources::AddDialog(const std::string& name, DialogDef dialog) { dialogs_[Lower(name)] = std::move(dialog); }
void Resources::AddBitmap(const std::string& name, ImageDef image) { bitmaps_[Lower(name)] = std::move(image); }
void Resources::AddIcon(const std::string& name, ImageDef image) { icons_[Lower(name)] = std::move(image); }

const MenuDef* Resources::Menu(const std::string& name) const { return Find(menus_, name); }
const DialogDef* Resources::Dialog(const std::string& name) const { return Find(dialogs_, name); }
const ImageDef* Resources::Bitmap(const std::string& name) const { return Find(bitmaps_, name); }
const ImageDef* Resources::Icon(const std::string& name) const { return Find(icons_, name); }

// Needs a size above zero and a non-empty icon, as both serve as divisors.
ImageDef ScaledImage(const ImageDef& icon, int size) {
  ImageDef image;
  image.width = image.height = size;
  image.pixels.assign(std::size_t(size) * std::size_t(size), 0);
  // In units of 1/(icon size × output size): an output pixel spans icon.width units, an icon pixel size.
  auto overlap = [](int outStart, int outLen, int inStart, int inLen) {
    int lo = std::max(outStart, inStart), hi = std::min(outStart + outLen, inStart + inLen);
    return hi > lo ? hi - lo : 0;
  };
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint64_t alpha = 0, red = 0, green = 0, blue = 0, area = 0;
      // Starts at the first icon row the output row touches and stops at the first one past it.
      // Scaling 3 rows to 2, output row 0 spans units 0 to 3 and takes icon row 0 with weight 2
      // and row 1 with weight 1; output row 1 takes row 1 with weight 1 and row 2 with weight 2.
      for (int iy = y * icon.height / size; iy < icon.height && iy * size < (y + 1) * icon.height; ++iy) {
        int wy = overlap(y * icon.height, icon.height, iy * size, size);
        for (int ix = x * icon.width / size; ix < icon.width && ix * size < (x + 1) * icon.width; ++ix) {
          std::uint64_t w = std::uint64_t(wy) * std::uint64_t(overlap(x * icon.width, icon.width, ix * size, size));
          std::uint32_t p = icon.pixels[std::size_t(iy) * std::size_t(icon.width) + std::size_t(ix)];
          // Colours are summed times their opacity, so a transparent pixel's hidden colour does
          // not bleed into the edges.
          std::uint64_t a = w * (p >> 24);
          area += w;
          alpha += a;
          red += a * ((p >> 16) & 0xff);
          green += a * ((p >> 8) & 0xff);
          blue += a * (p & 0xff);
        }
      }
      // Adding half the divisor rounds to nearest. Equal parts of opaque red and transparent give
      // alpha 128, with red still 255.
      std::uint32_t pixel = std::uint32_t((alpha + area / 2) / area) << 24;
      // With no opacity at all the division would be by zero; the pixel then stays 0.
      if (alpha > 0)
        pixel |= std::uint32_t((red + alpha / 2) / alpha) << 16 | std::uint32_t((green + alpha / 2) / alpha) << 8 |
                 std::uint32_t((blue + alpha / 2) / alpha);
      image.pixels[std::size_t(y) * std::size_t(size) + std::size_t(x)] = pixel;
    }
  }
  return image;
}

// Null entries are skipped in the search for an exact size, but an empty list or a null first
// entry leaves nothing to scale and gives an empty image.
ImageDef IconAtSize(const std::vector<const ImageDef*>& drawn, int size) {
  for (const ImageDef* image : drawn)
    if (image && image->width == size && image->height == size) return *image;
  return drawn.empty() || !drawn.front() ? ImageDef{} : ScaledImage(*drawn.front(), size);
}

}  // namespace platform
