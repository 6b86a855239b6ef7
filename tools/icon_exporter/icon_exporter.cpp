// Writes the program's "ZQ" icon as the PNG files of the desktop's icon theme:
//   icon_exporter OUTPUT_DIR   writes OUTPUT_DIR/NxN/apps/halvern.png for N = 32, 48 and 128.
// The pixels are scaled by nearest neighbour, so the pixel-drawn icon stays sharp at every size.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/gfx/surface.h"
#include "platform/ui/resources.h"
#include "resources/zq_icon.xpm"

namespace {

constexpr int kSizes[] = {32, 48, 128};

// The icon's transparent pixels have no place in an RGB picture; they take the colour of the icon's
// outline, so each corner reads as part of the frame.
platform::Surface Scaled(const platform::ImageDef& icon, int size, platform::Color clear) {
  platform::Surface out(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint32_t p = icon.pixels[std::size_t(y * icon.height / size) * std::size_t(icon.width) +
                                    std::size_t(x * icon.width / size)];
      out.set(x, y, (p >> 24) == 0 ? clear : platform::Color::fromPacked(p));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_exporter OUTPUT_DIR\n");
    return 2;
  }
  const platform::ImageDef icon = platform::ParseXpm(kZqIconXpm);
  // The first opaque pixel of the middle row is the outline.
  platform::Color outline{};
  for (int x = 0; x < icon.width; ++x) {
    std::uint32_t p = icon.pixels[std::size_t(icon.height / 2) * std::size_t(icon.width) + std::size_t(x)];
    if ((p >> 24) != 0) {
      outline = platform::Color::fromPacked(p);
      break;
    }
  }
  for (int size : kSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / name / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      std::fprintf(stderr, "icon_exporter: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
      return 1;
    }
    std::string error;
    if (!platform::WritePng(Scaled(icon, size, outline), (dir / "halvern.png").string(), &error)) {
      std::fprintf(stderr, "icon_exporter: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
