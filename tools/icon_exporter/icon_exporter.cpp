// Writes the program's "ZQ" icon as the files of the desktop's icon theme:
//   icon_exporter OUTPUT_DIR   writes OUTPUT_DIR/NxN/apps/halvern.png (RGBA) for every size of
//                              kSizes and OUTPUT_DIR/scalable/apps/halvern.svg.
// Each output pixel is the area-weighted average of the icon pixels it covers, with the colours weighted
// by their opacity, so at whole multiples of the icon's size every pixel is an exact copy and the
// transparent corners stay transparent at every size. The SVG draws every icon pixel as a square, one
// rectangle per run of equal pixels in a row, so it shows exactly the pixel-drawn icon at any size.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/png.h"
#include "platform/ui/resources.h"
#include "resources/zq_icon.xpm"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// RGBA bytes, row after row.
std::vector<std::uint8_t> Scaled(const platform::ImageDef& icon, int size) {
  std::vector<std::uint8_t> out(std::size_t(size) * std::size_t(size) * 4);
  // In units of 1/(icon size × output size): an output pixel spans icon.width units, an icon pixel size.
  auto overlap = [](int outStart, int outLen, int inStart, int inLen) {
    int lo = std::max(outStart, inStart), hi = std::min(outStart + outLen, inStart + inLen);
    return hi > lo ? hi - lo : 0;
  };
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint64_t alpha = 0, red = 0, green = 0, blue = 0, area = 0;
      for (int iy = y * icon.height / size; iy < icon.height && iy * size < (y + 1) * icon.height; ++iy) {
        int wy = overlap(y * icon.height, icon.height, iy * size, size);
        for (int ix = x * icon.width / size; ix < icon.width && ix * size < (x + 1) * icon.width; ++ix) {
          std::uint64_t w = std::uint64_t(wy) * std::uint64_t(overlap(x * icon.width, icon.width, ix * size, size));
          std::uint32_t p = icon.pixels[std::size_t(iy) * std::size_t(icon.width) + std::size_t(ix)];
          std::uint64_t a = w * (p >> 24);
          area += w;
          alpha += a;
          red += a * ((p >> 16) & 0xff);
          green += a * ((p >> 8) & 0xff);
          blue += a * (p & 0xff);
        }
      }
      std::uint8_t* px = &out[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
      px[3] = std::uint8_t((alpha + area / 2) / area);
      if (alpha > 0) {
        px[0] = std::uint8_t((red + alpha / 2) / alpha);
        px[1] = std::uint8_t((green + alpha / 2) / alpha);
        px[2] = std::uint8_t((blue + alpha / 2) / alpha);
      }
    }
  }
  return out;
}

bool WriteRgbaPng(const std::vector<std::uint8_t>& rgba, int size, const std::string& path) {
  std::string error;
  bool ok = platform::WriteBinaryFile(path, platform::EncodePng(size, size, platform::PngChannels::Rgba, rgba), &error);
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
  if (ec) std::fprintf(stderr, "icon_exporter: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_exporter OUTPUT_DIR\n");
    return 2;
  }
  const platform::ImageDef icon = platform::ParseXpm(kZqIconXpm);
  const std::filesystem::path root = argv[1];
  for (int size : kSizes) {
    const std::filesystem::path dir = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    if (!MakeFolder(dir) || !WriteRgbaPng(Scaled(icon, size), size, (dir / "halvern.png").string())) return 1;
  }
  const std::filesystem::path dir = root / "scalable" / "apps";
  if (!MakeFolder(dir)) return 1;
  std::ofstream svg(dir / "halvern.svg", std::ios::binary);
  svg << Svg(icon);
  if (!svg.flush()) {
    std::fprintf(stderr, "icon_exporter: cannot write %s\n", (dir / "halvern.svg").c_str());
    return 1;
  }
  return 0;
}
