// Writes the program's "ZQ" icon as the files of the desktop's icon theme:
//   icon_exporter OUTPUT_DIR   writes OUTPUT_DIR/NxN/apps/halvern.png (RGBA) for every size of
//                              kSizes and OUTPUT_DIR/scalable/apps/halvern.svg.
// The 128 and 256 pixel sizes are the icon drawn at those sizes; the others are the 32-pixel icon scaled
// (platform::ScaledImage). The SVG draws every icon pixel as a square, one
// rectangle per run of equal pixels in a row, so it shows exactly the pixel-drawn icon at any size.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "platform/gfx/png.h"
#include "platform/ui/resources.h"
#include "resources/zq_icon.xpm"
#include "resources/zq_icon_128.xpm"
#include "resources/zq_icon_256.xpm"

namespace {

// RGBA bytes, row after row.
std::vector<std::uint8_t> Rgba(const platform::ImageDef& image) {
  std::vector<std::uint8_t> out;
  out.reserve(image.pixels.size() * 4);
  for (std::uint32_t p : image.pixels) {
    out.push_back(std::uint8_t(p >> 16));
    out.push_back(std::uint8_t(p >> 8));
    out.push_back(std::uint8_t(p));
    out.push_back(std::uint8_t(p >> 24));
  }
  return out;
}

bool WriteRgbaPng(const std::vector<std::uint8_t>& rgba, int size, const std::string& path) {
  std::string error;
  bool ok = base::WriteFileAtomically(path, platform::EncodePng(size, size, platform::PngChannels::Rgba, rgba), &error);
  if (!ok) std::fprintf(stderr, "icon_exporter: cannot write %s\n", error.c_str());
  return ok;
}

std::string Svg(const platform::ImageDef& icon) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(icon.width) + "\" height=\"" + std::to_string(icon.height) + "\" viewBox=\"0 0 " +
                    std::to_string(icon.width) + " " + std::to_string(icon.height) +
                    "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < icon.height; ++y) {
    const std::uint32_t* row = &icon.pixels[std::size_t(y) * std::size_t(icon.width)];
    for (int x = 0; x < icon.width;) {
      int end = x + 1;
      while (end < icon.width && row[end] == row[x]) ++end;
      if ((row[x] >> 24) != 0) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06x", unsigned(row[x] & 0xffffff));
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(end - x) + "\" height=\"1\" fill=\"" + colour + "\"/>\n";
      }
      x = end;
    }
  }
  return svg + "</svg>\n";
}

bool MakeFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) std::fprintf(stderr, "icon_exporter: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_exporter OUTPUT_DIR\n");
    return 2;
  }
  const platform::ImageDef icon = platform::ParseXpm(kZqIconXpm);
  const platform::ImageDef icon128 = platform::ParseXpm(kZqIcon128Xpm), icon256 = platform::ParseXpm(kZqIcon256Xpm);
  const std::filesystem::path root = argv[1];
  for (int size : platform::kIconSizes) {
    const std::filesystem::path dir = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    const platform::ImageDef image = platform::IconAtSize({&icon, &icon128, &icon256}, size);
    if (!MakeFolder(dir) || !WriteRgbaPng(Rgba(image), size, (dir / "halvern.png").string())) return 1;
  }
  const std::filesystem::path dir = root / "scalable" / "apps";
  if (!MakeFolder(dir)) return 1;
  std::ofstream svg(dir / "halvern.svg", std::ios::binary);
  svg << Svg(icon);
  if (!svg.flush()) {
    std::fprintf(stderr, "icon_exporter: cannot write %s\n", (dir / "halvern.svg").string().c_str());
    return 1;
  }
  return 0;
}
