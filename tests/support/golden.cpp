#include "support/golden.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "support/test_support.h"

namespace testing_support {
namespace {

}  // namespace

bool ReadPngPixels(const std::string& path, int& w, int& h, std::vector<std::uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;  // one 0xAARRGGBB word a pixel on a little-endian machine
  w = int(image.width);
  h = int(image.height);
  pixels.assign(std::size_t(w) * std::size_t(h), 0);
  bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

std::string CompareWithGolden(const std::string& actualPath, const std::string& name) {
  std::string golden = std::string(HALVERN_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  const char* update = std::getenv("HALVERN_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    std::filesystem::copy_file(actualPath, golden, std::filesystem::copy_options::overwrite_existing);
    return "";
  }
  int aw, ah, gw, gh;
  std::vector<std::uint32_t> a, g;
  if (!ReadPngPixels(actualPath, aw, ah, a)) return "cannot read " + actualPath;
  if (!ReadPngPixels(golden, gw, gh, g)) return "cannot read " + golden + " (make golden writes it)";
  if (aw != gw || ah != gh) return "size differs from " + golden;
  for (int y = 0; y < ah; ++y)
    for (int x = 0; x < aw; ++x) {
      std::size_t i = std::size_t(y) * std::size_t(aw) + std::size_t(x);
      if (a[i] != g[i]) {
        // Keep the new picture beside the golden one, to look at.
        std::string kept = std::filesystem::temp_directory_path() / (name + ".actual.png");
        std::filesystem::copy_file(actualPath, kept, std::filesystem::copy_options::overwrite_existing);
        return name + ": first difference at (" + std::to_string(x) + "," + std::to_string(y) + "); new picture in " +
               kept;
      }
    }
  return "";
}

std::string GoldenOfScript(const std::string& script, const std::string& name, const std::vector<std::string>& args) {
  std::string dir = MakeTempDir();
  std::string shot = dir + "/" + name + ".png";
  RunResult r = RunHalvern(script + "\nscreenshot " + shot + "\n", args);
  if (r.exitCode != 0) return "halvern exited " + std::to_string(r.exitCode) + ": " + r.err;
  return CompareWithGolden(shot, name);
}

}  // namespace testing_support
