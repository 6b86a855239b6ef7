#include "support/golden.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/gfx/surface.h"
#include "support/test_support.h"

namespace testing_support {
namespace {

// A pixel of the new picture faded two thirds of the way to white, so that the marks stand out.
std::uint32_t Faded(std::uint32_t argb) {
  std::uint32_t out = 0xff000000;
  for (int shift : {0, 8, 16}) {
    std::uint32_t c = (argb >> shift) & 0xff;
    out |= ((c + 2 * 0xff) / 3) << shift;
  }
  return out;
}

std::string Point(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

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

std::vector<std::uint32_t> ReadShot(const std::string& path) {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  if (!ReadPngPixels(path, width, height, pixels)) pixels.clear();
  for (auto& p : pixels) p &= 0xffffff;
  return pixels;
}

std::string ComparePictures(const std::string& actualPath, const std::string& goldenPath, const std::string& diffPath) {
  int aw, ah, gw, gh;
  std::vector<std::uint32_t> a, g;
  if (!ReadPngPixels(actualPath, aw, ah, a)) return "cannot read " + actualPath;
  if (!ReadPngPixels(goldenPath, gw, gh, g)) return "cannot read " + goldenPath + " (make golden writes it)";
  if (aw != gw || ah != gh)
    return "the new picture is " + std::to_string(aw) + "x" + std::to_string(ah) + ", " + goldenPath + " is " +
           std::to_string(gw) + "x" + std::to_string(gh);

  // Golden, new and marked panels side by side.
  platform::Surface diff(3 * aw, ah);
  std::uint32_t* out = diff.Data();
  long differing = 0;
  int left = aw, top = ah, right = -1, bottom = -1;
  for (int y = 0; y < ah; ++y)
    for (int x = 0; x < aw; ++x) {
      std::size_t i = std::size_t(y) * std::size_t(aw) + std::size_t(x);
      std::uint32_t* row = out + std::size_t(y) * std::size_t(3 * aw);
      bool differs = a[i] != g[i];
      row[x] = g[i];
      row[aw + x] = a[i];
      row[2 * aw + x] = differs ? kDifferenceMark : Faded(a[i]);
      if (!differs) continue;
      ++differing;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  std::error_code ignored;
  if (differing == 0) {
    std::filesystem::remove(diffPath, ignored);  // no stale picture from an earlier failure
    return "";
  }
  std::string message = std::to_string(differing) + (differing == 1 ? " pixel differs" : " pixels differ") + " from " +
                        goldenPath + ", within " + Point(left, top) + ".." + Point(right, bottom) + " (" +
                        std::to_string(right - left + 1) + "x" + std::to_string(bottom - top + 1) + ")";
  std::filesystem::create_directories(std::filesystem::path(diffPath).parent_path(), ignored);
  std::string error;
  if (!platform::WritePng(diff, diffPath, &error)) return message + "; cannot write the difference picture: " + error;
  return message + "; golden | new | differences in magenta: " + diffPath;
}

std::string CompareWithGolden(const std::string& actualPath, const std::string& name) {
  std::string golden = std::string(HALVERN_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  const char* update = std::getenv("HALVERN_UPDATE_GOLDEN");
  std::filesystem::path diffDir = std::filesystem::path(HALVERN_BUILD_DIR) / "golden-diff";
  if (update && std::string(update) == "1") {
    // Only a picture whose pixels changed is rewritten: the same pixels written by another encoder are
    // other bytes, and the golden files stay as they are until a screen really changes.
    std::error_code ignored;
    if (std::filesystem::exists(golden, ignored) &&
        ComparePictures(actualPath, golden, diffDir / (name + ".diff.png")).empty())
      return "";
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    std::filesystem::copy_file(actualPath, golden, std::filesystem::copy_options::overwrite_existing);
    return "";
  }
  std::string result = ComparePictures(actualPath, golden, diffDir / (name + ".diff.png"));
  if (result.empty()) return "";
  // Keep the new picture too, to look at or to copy over the golden one after a deliberate change.
  std::error_code ignored;
  std::filesystem::create_directories(diffDir, ignored);
  std::filesystem::path kept = diffDir / (name + ".png");
  std::filesystem::copy_file(actualPath, kept, std::filesystem::copy_options::overwrite_existing, ignored);
  return name + ": " + result + "; new picture in " + kept.string();
}

std::string GoldenOfScript(const std::string& script, const std::string& name, const std::vector<std::string>& args) {
  // HALVERN_GOLDEN_SCRIPTS=DIR keeps each script as DIR/NAME.script and its arguments, one a line, as
  // DIR/NAME.args: the browser test replays them in the page against the same pictures.
  if (const char* keep = std::getenv("HALVERN_GOLDEN_SCRIPTS"); keep && *keep) {
    std::filesystem::create_directories(keep);
    std::ofstream(std::string(keep) + "/" + name + ".script", std::ios::binary) << script << "\n";
    std::ofstream argsFile(std::string(keep) + "/" + name + ".args", std::ios::binary);
    for (const std::string& arg : args) argsFile << arg << "\n";
  }
  std::string dir = MakeTempDir();
  std::string shot = dir + "/" + name + ".png";
  RunResult r = RunHalvern(script + "\nscreenshot " + shot + "\n", args);
  if (r.exitCode != 0) return "halvern exited " + std::to_string(r.exitCode) + ": " + r.err;
  return CompareWithGolden(shot, name);
}

}  // namespace testing_support
