// Installing this build into a temporary prefix puts the program, its desktop entry, its icons and its
// manual page into place, the install manifest lists exactly those files, and `make uninstall` takes
// them away again.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/resources.h"
#include "resources/zq_icon.xpm"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::MakeTempDir;
using testing_support::ReadFile;

struct Ran {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Ran RunCommand(const std::vector<std::string>& argv) {
  std::string command;
  for (const std::string& a : argv) command += Quote(a) + " ";
  command += "2>&1";
  Ran ran;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return ran;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) ran.output.append(buffer, n);
  int status = pclose(pipe);
  ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

bool OnPath(const std::string& tool) { return RunCommand({"sh", "-c", "command -v " + tool}).exitCode == 0; }

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

bool ReadPicture(const std::string& path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  bool ok = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  if (!ok) return false;
  picture.width = int(image.width);
  picture.height = int(image.height);
  picture.pixels.clear();
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    picture.pixels.push_back(std::uint32_t(rgb[i]) << 16 | std::uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
  return true;
}

std::set<std::string> FilesUnder(const std::string& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) files.insert(e.path().string());
  return files;
}

const std::vector<std::string> kInstalled = {
    "bin/halvern",
    "share/applications/halvern.desktop",
    "share/man/man1/halvern.1",
    "share/icons/hicolor/32x32/apps/halvern.png",
    "share/icons/hicolor/48x48/apps/halvern.png",
    "share/icons/hicolor/128x128/apps/halvern.png",
};

// The checks of the installed files, one function a kind of file.
void ExpectProgramRuns(const std::string& prefix) {
  ASSERT_EQ(access((prefix + "/bin/halvern").c_str(), X_OK), 0);
  Ran version = RunCommand({prefix + "/bin/halvern", "--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, "halvern 1.0.0\n");
}

void ExpectDesktopEntry(const std::string& prefix) {
  const std::string path = prefix + "/share/applications/halvern.desktop";
  const std::string entry = ReadFile(path);
  for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Halvern Analyzer\n", "\nExec=halvern\n",
                           "\nIcon=halvern\n", "\nTerminal=false\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  if (!OnPath("desktop-file-validate")) {
    std::printf("desktop-file-validate is not installed: the desktop entry is not validated\n");
    return;
  }
  Ran validate = RunCommand({"desktop-file-validate", path});
  EXPECT_EQ(validate.exitCode, 0) << validate.output;
  EXPECT_EQ(validate.output, "");
}

// Each size is the 32-pixel icon scaled by nearest neighbour; its transparent pixels take the colour
// of the outline.
void ExpectIcons(const std::string& prefix) {
  const platform::ImageDef icon = platform::ParseXpm(kZqIconXpm);
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  const std::uint32_t outline = icon.pixels[16 * 32] & 0xffffff;
  for (int size : {32, 48, 128}) {
    SCOPED_TRACE(size);
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    Picture picture;
    ASSERT_TRUE(ReadPicture(prefix + "/share/icons/hicolor/" + name + "/apps/halvern.png", picture));
    ASSERT_EQ(picture.width, size);
    ASSERT_EQ(picture.height, size);
    int wrong = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        std::uint32_t p = icon.pixels[std::size_t(y * 32 / size) * 32 + std::size_t(x * 32 / size)];
        std::uint32_t want = (p >> 24) == 0 ? outline : p & 0xffffff;
        if (picture.at(x, y) != want && wrong++ == 0)
          ADD_FAILURE() << "first wrong pixel at (" << x << ", " << y << ")";
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

void ExpectManualPage(const std::string& prefix) {
  const std::string path = prefix + "/share/man/man1/halvern.1";
  const std::string page = ReadFile(path);
  EXPECT_EQ(page.rfind(".TH HALVERN 1 ", 0), 0u);
  // Every option of --help has its own entry.
  for (const char* option :
       {"scale", "data", "seed", "headless", "script", "import", "export", "check", "help", "version"})
    EXPECT_TRUE(std::regex_search(page, std::regex("\\n\\.TP\\n\\.B[IR]? \\\\-\\\\-" + std::string(option) + "\\b")))
        << option;
  if (!OnPath("groff")) return;
  Ran render = RunCommand({"groff", "-man", "-ww", "-z", path});
  EXPECT_EQ(render.exitCode, 0);
  EXPECT_EQ(render.output, "") << "groff warned";
}

std::set<std::string> ManifestOf(const std::string& path) {
  std::set<std::string> files;
  std::istringstream lines(ReadFile(path));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) files.insert(line);
  return files;
}

// One test: every `cmake --install` of the build rewrites the build's install manifest, so two installs
// must not run side by side.
TEST(Install, PutsEveryFileIntoPlaceAndUninstallTakesThemAway) {
  const std::string prefix = MakeTempDir() + "/prefix";
  Ran install = RunCommand({HALVERN_CMAKE, "--install", HALVERN_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.exitCode, 0) << install.output;

  std::set<std::string> expected;
  for (const std::string& f : kInstalled) expected.insert(prefix + "/" + f);
  EXPECT_EQ(FilesUnder(prefix), expected);
  const std::string manifest = std::string(HALVERN_BUILD_DIR) + "/install_manifest.txt";
  EXPECT_EQ(ManifestOf(manifest), expected);

  ExpectProgramRuns(prefix);
  ExpectDesktopEntry(prefix);
  ExpectIcons(prefix);
  ExpectManualPage(prefix);

  // `make uninstall` with the copy of the manifest that `make install` keeps.
  const std::string build = MakeTempDir();
  fs::copy_file(manifest, build + "/halvern-install-manifest.txt");
  Ran uninstall = RunCommand({"make", "-s", "-C", HALVERN_SOURCE_DIR, "uninstall", "BUILD=" + build});
  EXPECT_EQ(uninstall.exitCode, 0) << uninstall.output;
  EXPECT_EQ(FilesUnder(prefix), std::set<std::string>{});
  EXPECT_FALSE(fs::exists(build + "/halvern-install-manifest.txt"));
}

}  // namespace
