#include "e2e/installed_files.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "platform/ui/resources.h"
#include "resources/zq_icon.xpm"
#include "resources/zq_icon_128.xpm"
#include "resources/zq_icon_256.xpm"
#include "support/test_support.h"

namespace installed_files {
namespace {

namespace fs = std::filesystem;
using testing_support::MakeTempDir;
using testing_support::ReadFile;

// Wraps an argument in single quotes so that the shell takes it literally. A quote inside closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty argument
// becomes '' and so still counts as an argument.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Pixels lie row by row from the top left, width * height of them. At does no range check, so
// callers compare the size with the expected one before they loop.
struct Rgba {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, as the icon's XPM is parsed
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Reads a PNG and says whether the file itself has an alpha channel.
bool ReadRgba(const std::string& path, Rgba& picture, bool& hasAlpha) {
  png_image image{};
  // libpng's simplified reader needs a zeroed structure with the version set before the first
  // call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Must be read before the next line replaces the format: asking for RGBA makes libpng supply
  // opaque alpha for a file without any, and the difference would be lost.
  hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without gaps, which is what the loop below and
  // PNG_IMAGE_SIZE count on.
  bool ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  if (!ok) return false;
  picture.width = int(image.width);
  picture.height = int(image.height);
  picture.pixels.clear();
  // The bytes come as R, G, B, A and are packed with alpha on top: 12 34 56 ff becomes 0xff123456.
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
    picture.pixels.push_back(std::uint32_t(rgba[i + 3]) << 24 | std::uint32_t(rgba[i]) << 16 |
                             std::uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
  return true;
}

// A transparent XPM pixel has no colour worth comparing.
std::uint32_t Normal(std::uint32_t p) { return (p >> 24) == 0 ? 0 : p; }

}  // namespace

// Paths relative to the prefix. The install test compares the whole tree with this list plus the
// install manifest, so a file newly installed or dropped has to be changed here too.
const std::vector<std::string> kFiles = {
    "bin/halvern",
    "share/applications/halvern.desktop",
    "share/metainfo/org.halvern.analyzer.metainfo.xml",
    "share/man/man1/halvern.1.gz",
    "share/doc/halvern-analyzer/copyright",
    "share/doc/halvern-analyzer/changelog.gz",
    "share/icons/hicolor/16x16/apps/halvern.png",
    "share/icons/hicolor/24x24/apps/halvern.png",
    "share/icons/hicolor/32x32/apps/halvern.png",
    "share/icons/hicolor/48x48/apps/halvern.png",
    "share/icons/hicolor/64x64/apps/halvern.png",
    "share/icons/hicolor/128x128/apps/halvern.png",
    "share/icons/hicolor/256x256/apps/halvern.png",
    "share/icons/hicolor/scalable/apps/halvern.svg",
};

// Runs a program with each argument quoted, so spaces and wildcards reach it unchanged. Error
// output is merged into the result, which lets callers demand empty output and so catch warnings
// as well.
Ran RunCommand(const std::vector<std::string>& argv) {
  std::string command;
  for (const std::string& a : argv) command += Quote(a) + " ";
  return testing_support::RunShell(command + "2>&1");
}

// Lists everything below root, but not root itself. Real folders end in "/", while a symbolic link
// to a folder does not and is not entered; callers tell files from folders by that last character.
// Root has to exist, or the iterator throws.
std::set<std::string> TreeOf(const std::string& root) {
  std::set<std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(root))
    tree.insert(e.path().string() + (e.is_directory() && !e.is_symlink() ? "/" : ""));
  return tree;
}

void ExpectProgramRuns(const std::string& prefix) {
  const std::string program = prefix + "/bin/halvern";
  ASSERT_EQ(access(program.c_str(), X_OK), 0);
  Ran version = RunCommand({program, "--version"});
  EXPECT_EQ(version.exitCode, 0);
  // A second line says that the built-in history is in use, where no history file exists.
  EXPECT_TRUE(version.output.starts_with("halvern 1.0.0\n")) << version.output;
  // Stripped: no symbol table and no debugging information left.
  Ran sections = RunCommand({"readelf", "-S", "-W", program});
  // Without this, an error message from readelf would satisfy both searches below, since they only
  // look for names that must be absent.
  ASSERT_EQ(sections.exitCode, 0) << sections.output;
  EXPECT_EQ(sections.output.find(".symtab"), std::string::npos);
  EXPECT_EQ(sections.output.find(".debug_"), std::string::npos);
}

void ExpectDesktopEntry(const std::string& prefix) {
  const std::string path = prefix + "/share/applications/halvern.desktop";
  // The newline on either side of a key makes the search match whole lines: "\nName=" is not
  // satisfied by a line that merely ends in such a key, nor by a longer value.
  const std::string entry = ReadFile(path);
  for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Halvern Analyzer\n", "\nExec=halvern\n",
                           "\nIcon=halvern\n", "\nTerminal=false\n", "\nStartupNotify=true\n",
                           "\nStartupWMClass=halvern\n", "\nCategories=Utility;Calculator;\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  if (!testing_support::HaveTool("desktop-file-validate")) {
    std::printf("desktop-file-validate is not installed: the desktop entry is not validated\n");
    return;
  }
  Ran validate = RunCommand({"desktop-file-validate", path});
  EXPECT_EQ(validate.exitCode, 0) << validate.output;
  // The validator can exit with 0 and still print hints or warnings; those fail the test too.
  EXPECT_EQ(validate.output, "");
}

void ExpectMetainfo(const std::string& prefix) {
  const std::string path = prefix + "/share/metainfo/org.halvern.analyzer.metainfo.xml";
  const std::string xml = ReadFile(path);
  EXPECT_NE(xml.find("<launchable type=\"desktop-id\">halvern.desktop</launchable>"), std::string::npos);
  EXPECT_NE(xml.find("<binary>halvern</binary>"), std::string::npos);
  for (const char* tag :
       {"<project_license>MIT</project_license>", "<url type=\"homepage\">", "<developer_name>",
        "<content_rating type=\"oars-1.1\">", "<release version=\"1.0.0\"", "<screenshot type=\"default\">"})
    EXPECT_NE(xml.find(tag), std::string::npos) << tag;
  // Each screenshot is a picture of docs/.
  const std::regex image("<image type=\"source\"[^>]*>[^<]*/docs/([a-z_]+\\.png)</image>");
  // Counted so that the loop cannot pass by matching nothing, for instance after a change in how
  // the image tags are written.
  int images = 0;
  for (std::sregex_iterator it(xml.begin(), xml.end(), image), end; it != end; ++it, ++images)
    EXPECT_TRUE(fs::exists(std::string(HALVERN_SOURCE_DIR) + "/docs/" + (*it)[1].str())) << (*it)[1];
  EXPECT_GE(images, 1);
  if (!testing_support::HaveTool("appstreamcli")) {
    std::printf("appstreamcli is not installed: the AppStream metadata is not validated\n");
    return;
  }
  // With --no-net the addresses in the metadata are not fetched, so the result does not depend on
  // a connection.
  Ran validate = RunCommand({"appstreamcli", "validate", "--no-net", "--pedantic", path});
  EXPECT_EQ(validate.exitCode, 0) << validate.output;
  EXPECT_NE(validate.output.find("Validation was successful"), std::string::npos) << validate.output;
}

// Every size is RGBA. The 128 and 256 pixel sizes are the icon drawn at those sizes, pixel for pixel, and
// not the 32-pixel grid enlarged. At the other sizes, where an icon pixel covers output pixels whole (every
// pixel at 32 and 64, most at the others) they are its exact copy, transparent corners included.
void ExpectIcons(const std::string& prefix) {
  const platform::ImageDef icon = platform::ParseXpm(kZqIconXpm);
  // The index arithmetic below uses 32 as a fixed row length, so another size has to stop the
  // check here.
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  for (const platform::ImageDef& large : {platform::ParseXpm(kZqIcon128Xpm), platform::ParseXpm(kZqIcon256Xpm)}) {
    const int size = large.width;
    SCOPED_TRACE(size);
    Rgba picture;
    bool hasAlpha = false;
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    ASSERT_TRUE(ReadRgba(prefix + "/share/icons/hicolor/" + name + "/apps/halvern.png", picture, hasAlpha));
    EXPECT_TRUE(hasAlpha);
    ASSERT_EQ(picture.width, size);
    ASSERT_EQ(picture.height, size);
    // Two counts over the same pixels: where the installed PNG departs from the drawn XPM, which
    // must be nowhere, and where the drawn XPM departs from the small icon blown up, which must be
    // in many places.
    int differ = 0, unlikeTheGrid = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const std::uint32_t drawn = Normal(large.pixels[std::size_t(y) * std::size_t(size) + std::size_t(x)]);
        differ += Normal(picture.At(x, y)) != drawn;
        // The small icon's pixel under (x, y) when enlarged without smoothing: at size 128, x = 5
        // gives 5 * 32 / 128 = 1, so columns 4 to 7 all read column 1.
        unlikeTheGrid += drawn != Normal(icon.pixels[std::size_t(y * 32 / size) * 32 + std::size_t(x * 32 / size)]);
      }
    EXPECT_EQ(differ, 0);
    // More than a tenth of the pixels must differ, that is over 1638 at size 128 and over 6553 at
    // size 256.
    EXPECT_GT(unlikeTheGrid, size * size / 10) << "the 32-pixel icon enlarged";
  }
  for (int size : {16, 24, 32, 48, 64}) {
    SCOPED_TRACE(size);
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    Rgba picture;
    bool hasAlpha = false;
    ASSERT_TRUE(ReadRgba(prefix + "/share/icons/hicolor/" + name + "/apps/halvern.png", picture, hasAlpha));
    EXPECT_TRUE(hasAlpha);
    ASSERT_EQ(picture.width, size);
    ASSERT_EQ(picture.height, size);
    EXPECT_EQ(picture.At(0, 0) >> 24, 0u) << "the corner is not transparent";
    EXPECT_EQ(picture.At(size / 2, size / 2) >> 24, 0xffu);
    int wrong = 0, compared = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // The icon pixels that output pixel (x, y) touches.
        int x0 = x * 32 / size, x1 = ((x + 1) * 32 + size - 1) / size;
        // The start is rounded down and the end, which is exclusive, rounded up. At size 24, y = 1
        // gives y0 = 32 / 24 = 1 and y1 = (64 + 23) / 24 = 3, so rows 1 and 2. The last output row
        // ends at exactly 32, so the loops stay inside the icon.
        int y0 = y * 32 / size, y1 = ((y + 1) * 32 + size - 1) / size;
        std::uint32_t first = Normal(icon.pixels[std::size_t(y0) * 32 + std::size_t(x0)]);
        bool uniform = true;
        for (int iy = y0; iy < y1; ++iy)
          for (int ix = x0; ix < x1; ++ix)
            uniform &= Normal(icon.pixels[std::size_t(iy) * 32 + std::size_t(ix)]) == first;
        // An output pixel over several colours depends on how the picture was scaled down, so
        // nothing is claimed about it.
        if (!uniform) continue;
        ++compared;
        // The count goes up only on a mismatch, because the right side of && is not evaluated
        // otherwise. Only the first wrong pixel is reported by place; the rest show up in the
        // total.
        if (Normal(picture.At(x, y)) != first && wrong++ == 0)
          ADD_FAILURE() << "first wrong pixel at (" << x << ", " << y << ")";
      }
    }
    EXPECT_EQ(wrong, 0);
    // At 32 and 64 each output pixel lies within a single icon pixel, so none may have been
    // skipped. The smaller sizes have no such guarantee.
    if (size % 32 == 0) {
      EXPECT_EQ(compared, size * size);
    }
  }
}

// The SVG paints exactly the icon's pixels: every opaque one once, in its colour, and nothing else.
void ExpectScalableIcon(const std::string& prefix) {
  const platform::ImageDef icon = platform::ParseXpm(kZqIconXpm);
  const std::string svg = ReadFile(prefix + "/share/icons/hicolor/scalable/apps/halvern.svg");
  EXPECT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);
  // 0 stands for not painted. It is also what Normal gives for a transparent pixel, so the final
  // comparison needs no special case.
  std::vector<std::uint32_t> painted(32 * 32, 0);
  // Attribute order, spacing and lower-case hex digits are fixed here; the count of "<rect"
  // further down catches rectangles written any other way.
  const std::regex rect("<rect x=\"(\\d+)\" y=\"(\\d+)\" width=\"(\\d+)\" height=\"(\\d+)\" fill=\"#([0-9a-f]{6})\"/>");
  int rects = 0;
  for (std::sregex_iterator it(svg.begin(), svg.end(), rect), end; it != end; ++it, ++rects) {
    int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]), w = std::stoi((*it)[3]), h = std::stoi((*it)[4]);
    // Full alpha is added, so even black, 0xff000000, differs from the 0 of an unpainted pixel.
    std::uint32_t colour = 0xff000000u | std::uint32_t(std::stoul((*it)[5], nullptr, 16));
    // Has to come before the painting loops, which index the 32 by 32 grid without checks.
    ASSERT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= 32 && y + h <= 32) << it->str();
    for (int py = y; py < y + h; ++py)
      for (int px = x; px < x + w; ++px) {
        ASSERT_EQ(painted[std::size_t(py) * 32 + std::size_t(px)], 0u) << "painted twice: " << px << ", " << py;
        painted[std::size_t(py) * 32 + std::size_t(px)] = colour;
      }
  }
  EXPECT_GT(rects, 0);
  // No rectangle of another form went unread.
  int written = 0;
  for (std::size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1)) ++written;
  EXPECT_EQ(written, rects);
  for (std::size_t i = 0; i < painted.size(); ++i)
    ASSERT_EQ(painted[i], Normal(icon.pixels[i])) << "pixel " << i % 32 << ", " << i / 32;
}

void ExpectManualPage(const std::string& prefix) {
  const std::string path = prefix + "/share/man/man1/halvern.1.gz";
  Ran unpacked = RunCommand({"gzip", "-d", "-c", path});
  ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output;
  // The page must match the source byte for byte, and since error output is merged in, a warning
  // from gzip would also show up as a difference.
  const std::string& page = unpacked.output;
  EXPECT_EQ(page, ReadFile(std::string(HALVERN_SOURCE_DIR) + "/dist/halvern.1"));
  EXPECT_EQ(page.rfind(".TH HALVERN 1 ", 0), 0u);
  // Every option of --help has its own entry.
  for (const char* option :
       {"scale", "data", "seed", "headless", "script", "import", "export", "check", "help", "version"})
    EXPECT_TRUE(std::regex_search(page, std::regex("\\n\\.TP\\n\\.B[IR]? \\\\-\\\\-" + std::string(option) + "\\b")))
        << option;
  // The KEYS list holds the keys of the README's table, in its order.
  const std::string readme = ReadFile(std::string(HALVERN_SOURCE_DIR) + "/README.md");
  const std::size_t table = readme.find("| key | what it does |");
  ASSERT_NE(table, std::string::npos);
  std::vector<std::string> readmeKeys, manKeys;
  std::istringstream rows(readme.substr(table));
  std::string row;
  // Skips the table's header and the separator row under it. After that a row such as "| F1 | help
  // |" gives "F1": the text from position 2 up to the next " |". The first line that does not
  // begin with "| " ends the table.
  std::getline(rows, row);
  std::getline(rows, row);
  while (std::getline(rows, row) && row.rfind("| ", 0) == 0) readmeKeys.push_back(row.substr(2, row.find(" |", 2) - 2));
  // The search for the end starts one past the heading's own newline, so that it does not find
  // KEYS again. If KEYS is the last section, keysEnd is npos and substr simply runs to the end of
  // the page.
  const std::size_t keys = page.find("\n.SH KEYS\n"), keysEnd = page.find("\n.SH ", keys + 1);
  ASSERT_NE(keys, std::string::npos);
  const std::string keySection = page.substr(keys, keysEnd - keys);
  // A match takes in the newline after the key as well as the one before .TP, so entries are found
  // one after another only with description text between them.
  const std::regex tag("\n\\.TP\n\\.B \"([^\"]+)\"\n");
  for (std::sregex_iterator it(keySection.begin(), keySection.end(), tag), end; it != end; ++it)
    manKeys.push_back((*it)[1]);
  // Two empty lists would be equal, so the comparison below means something only if the README
  // gave keys.
  EXPECT_FALSE(readmeKeys.empty());
  EXPECT_EQ(manKeys, readmeKeys);
  for (const char* section : {"\n.SH EXIT STATUS\n", "\n.SH SEE ALSO\n"})
    EXPECT_NE(page.find(section), std::string::npos) << section;

  // Leaves out the man check below as well, not just the groff one.
  if (!testing_support::HaveTool("groff")) return;
  const std::string plain = MakeTempDir() + "/halvern.1";
  testing_support::WriteFile(plain, page);
  // -z suppresses the formatted page and -ww turns on all warnings, so anything printed is a
  // complaint.
  Ran render = RunCommand({"groff", "-man", "-ww", "-z", plain});
  EXPECT_EQ(render.exitCode, 0);
  EXPECT_EQ(render.output, "") << "groff warned";

  // As man shows it, wide enough that no form needs a second line: each form of the SYNOPSIS on a line
  // of its own.
  if (!testing_support::HaveTool("man")) return;
  // Written as a shell line, not through RunCommand, because quoting would turn the variable
  // settings and the pipe into plain arguments. col -b removes the overstriking that man may use
  // for bold and underlined text.
  Ran shown = testing_support::RunShell("MANWIDTH=180 MAN_KEEP_FORMATTING= man -l " + Quote(plain) + " 2>&1 | col -b");
  ASSERT_EQ(shown.exitCode, 0) << shown.output;
  const std::size_t synopsis = shown.output.find("\nSYNOPSIS\n"), description = shown.output.find("\nDESCRIPTION\n");
  ASSERT_TRUE(synopsis != std::string::npos && description != std::string::npos) << shown.output;
  std::vector<std::string> forms;
  // 10 is the length of "\nSYNOPSIS\n", so the text starts on the first line after the heading and
  // stops before the newline that precedes DESCRIPTION.
  std::istringstream lines(shown.output.substr(synopsis + 10, description - synopsis - 10));
  for (std::string line; std::getline(lines, line);) {
    // Drops man's indentation; blank lines have no such position and are left out.
    const std::size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos) forms.push_back(line.substr(start));
  }
  // Compared in order and character for character, so a change to the manual's SYNOPSIS has to be
  // made here too.
  const std::vector<std::string> expected = {
      "halvern [--scale N] [--data FILE] [--seed N]",
      "halvern --headless [--script FILE] [--data FILE] [--seed N]",
      "halvern [--data FILE] --import FILE [--dry-run] [--date-order DMY|MDY|YMD] [--oldest-first | --newest-first]",
      "halvern [--data FILE] --merge FILE [--dry-run] [--date-order DMY|MDY|YMD] [--first-date YYYY-MM-DD] "
      "[--oldest-first | --newest-first] [--start-over]",
      "halvern [--data FILE] --export FILE.csv",
      "halvern [--data FILE] --check TICKET | FILE",
      "halvern [--data FILE] --report FILE|- [--period P] [--to DATE] [--tickets FILE]",
      "halvern [--data FILE] --restore-backup",
      "halvern -h | --help | --version",
  };
  EXPECT_EQ(forms, expected);
}

namespace {

// One paragraph of a machine-readable copyright file: its fields, each value with its continuation
// lines joined by "\n" (a line of " ." is an empty line).
using Paragraph = std::map<std::string, std::string>;

// Reads the file as the copyright format lays it out; a line that is neither a field nor a
// continuation is a failure of the test, named with its number.
std::vector<Paragraph> ParseCopyright(const std::string& text) {
  // Problems are recorded with ADD_FAILURE and EXPECT because fatal assertions cannot be used in a
  // function that returns a value; parsing goes on after a bad line.
  std::vector<Paragraph> paragraphs;
  std::istringstream in(text);
  std::string field;
  // Tells whether a paragraph is being read. An empty line only clears it, and the next field
  // creates the new paragraph, so several empty lines in a row do not yield empty paragraphs.
  bool open = false;
  int number = 0;
  const std::regex fieldLine("([A-Za-z][A-Za-z0-9-]*):[ \t]*(.*)");
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::smatch m;
    if (line.empty()) {
      open = false;
    } else if (line[0] == ' ' || line[0] == '\t') {
      // field keeps its name after an empty line, so open is what shows that a paragraph has
      // ended. The check also keeps back() off an empty list.
      if (!open || field.empty()) {
        ADD_FAILURE() << "line " << number << ": a continuation outside a field: " << line;
        continue;
      }
      const std::string rest = line.substr(line.find_first_not_of(" \t"));
      // "License: MIT" followed by " Permission", " ." and " The" becomes
      // "MIT\nPermission\n\nThe". Indentation is lost, and no newline is left at the end.
      paragraphs.back()[field] += "\n" + (rest == "." ? std::string() : rest);
    } else if (std::regex_match(line, m, fieldLine)) {
      if (!open) paragraphs.emplace_back();
      open = true;
      field = m[1];
      // Checked before the assignment, which would create the entry. On a repeat the later value
      // replaces the earlier one.
      EXPECT_EQ(paragraphs.back().count(field), 0u) << "line " << number << ": " << field << " twice";
      paragraphs.back()[field] = m[2];
    } else {
      ADD_FAILURE() << "line " << number << " is neither a field nor a continuation: " << line;
    }
  }
  return paragraphs;
}

// A value of one line has no newline; find then gives npos and the whole value is returned.
std::string FirstLine(const std::string& value) { return value.substr(0, value.find('\n')); }

// Whether a Files pattern (* and ? as wildcards) names at least one file of the source tree.
bool MatchesSourceFile(const std::string& pattern) {
  std::string expression;
  for (char c : pattern) {
    if (c == '*')
      expression += ".*";
    else if (c == '?')
      expression += '.';
    else if (std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-')
      expression += c;
    else
      expression += std::string("\\") + c;
  }
  const std::regex re(expression);
  const fs::path root = HALVERN_SOURCE_DIR;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(e.path(), root).string();
    // A test on the start of the relative path, so it leaves out everything whose name begins that
    // way at the top level, such as .gitignore along with .git. A pattern that names only such
    // files counts as unmatched.
    if (relative.rfind("build", 0) == 0 || relative.rfind(".git", 0) == 0) continue;
    if (e.is_regular_file() && std::regex_match(relative, re)) return true;
  }
  return false;
}

}  // namespace

void ExpectCopyright(const std::string& prefix) {
  const std::string text = ReadFile(prefix + "/share/doc/halvern-analyzer/copyright");
  const std::vector<Paragraph> paragraphs = ParseCopyright(text);
  // At least the header, one Files paragraph and one more.
  ASSERT_GE(paragraphs.size(), 3u);
  // Asking count first turns a missing field into an ordinary mismatch with "", where at alone
  // would throw.
  EXPECT_EQ(paragraphs[0].count("Format") ? paragraphs[0].at("Format") : "",
            "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
  EXPECT_EQ(paragraphs[0].count("Upstream-Name") ? paragraphs[0].at("Upstream-Name") : "", "halvern-analyzer");
  std::map<std::string, std::string> texts;                // licence name: its text
  std::vector<std::pair<std::string, std::string>> files;  // each Files paragraph: patterns, licence
  // Starts after the header paragraph; the messages add 1 to count paragraphs from one.
  for (std::size_t i = 1; i < paragraphs.size(); ++i) {
    const Paragraph& p = paragraphs[i];
    ASSERT_TRUE(p.count("License")) << "paragraph " << i + 1 << " has no License";
    const std::string& licence = p.at("License");
    const std::string name = FirstLine(licence);
    if (p.count("Files")) {
      EXPECT_TRUE(p.count("Copyright")) << "paragraph " << i + 1 << " has no Copyright";
      files.emplace_back(p.at("Files"), name);
      // A Files paragraph may carry the licence text itself or only its name. Text given here is
      // stored under the name, so a stand-alone paragraph for the same licence later is reported
      // as a duplicate.
      if (licence.find('\n') != std::string::npos) texts[name] = licence.substr(licence.find('\n') + 1);
    } else {
      EXPECT_NE(licence.find('\n'), std::string::npos) << "the stand-alone licence " << name << " has no text";
      EXPECT_FALSE(texts.count(name)) << name << " is given twice";
      // If there is no newline, npos + 1 wraps to 0 and the name is stored as the text; the
      // missing text has already been reported above.
      texts[name] = licence.substr(licence.find('\n') + 1);
    }
  }
  // front() below needs at least one entry.
  ASSERT_FALSE(files.empty());
  // The program is under the MIT licence, word for word the LICENSE file's; the baked font keeps its own.
  EXPECT_EQ(files.front(), std::make_pair(std::string("*"), std::string("MIT")));
  bool font = false;
  for (const auto& [patterns, name] : files) {
    EXPECT_TRUE(texts.count(name)) << "no text for the licence " << name;
    // Splitting on whitespace handles patterns on one line and on continuation lines alike.
    std::istringstream words(patterns);
    for (std::string pattern; words >> pattern;) {
      EXPECT_TRUE(MatchesSourceFile(pattern)) << "no source file matches " << pattern;
      if (pattern == "src/platform/gfx/system_font_data.cpp") {
        font = true;
        EXPECT_EQ(name, "bitstream-vera");
      }
    }
  }
  EXPECT_TRUE(font) << "the baked font has no paragraph of its own";
  std::string mit = ReadFile(std::string(HALVERN_SOURCE_DIR) + "/LICENSE");
  mit = mit.substr(mit.find("Permission is hereby granted"));
  while (!mit.empty() && mit.back() == '\n') mit.pop_back();
  EXPECT_EQ(texts["MIT"], mit);
  // The font's terms as the font ships them (DejaVu-LICENSE.txt, itself a copyright file), compared
  // without the line breaks and the empty-line dots.
  auto words = [](const std::string& t) {
    // Removes every full stop, not only those that stand for empty lines, so both sides must pass
    // through here: "a b.\n.\nc" becomes "abc".
    std::string w;
    for (char c : t)
      if (!std::isspace(static_cast<unsigned char>(c)) && c != '.') w += c;
    return w;
  };
  const std::string vera = ReadFile(std::string(HALVERN_SOURCE_DIR) + "/src/platform/gfx/DejaVu-LICENSE.txt");
  // Without this, operator[] would supply an empty text, which is found in any string, and the
  // comparison would pass.
  ASSERT_TRUE(texts.count("bitstream-vera"));
  // The entry only has to occur within the font's file, which may hold other paragraphs around it.
  EXPECT_NE(words(vera).find(words(texts["bitstream-vera"])), std::string::npos)
      << "the font's licence differs from the one kept beside it";
}

}  // namespace installed_files
