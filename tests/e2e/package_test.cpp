// `make deb` packs this build as halvern-analyzer_VERSION_ARCH.deb: its control fields, its dependencies
// as read from the program's shared libraries, its files, and the program run from the unpacked package.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "e2e/installed_files.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace installed_files;
using testing_support::MakeTempDir;

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

TEST(Package, HoldsTheInstalledFilesAndRunsFromAnUnpackedRoot) {
  if (!testing_support::HaveTool("dpkg-deb") || !testing_support::HaveTool("dpkg-shlibdeps"))
    GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps is missing";
  const std::string out = MakeTempDir();
  Ran pack = RunCommand({HALVERN_CPACK, "--config", HALVERN_BUILD_DIR "/CPackConfig.cmake", "-G", "DEB", "-B", out});
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  const std::string arch = Trimmed(RunCommand({"dpkg", "--print-architecture"}).output);
  const std::string deb = out + "/halvern-analyzer_1.0.0_" + arch + ".deb";
  ASSERT_TRUE(fs::exists(deb)) << pack.output;

  Ran fields = RunCommand({"dpkg-deb", "-f", deb, "Package", "Version", "Architecture"});
  EXPECT_EQ(fields.output, "Package: halvern-analyzer\nVersion: 1.0.0\nArchitecture: " + arch + "\n");
  const std::string depends = RunCommand({"dpkg-deb", "-f", deb, "Depends"}).output;
  for (const char* library : {"libc6 (>= ", "libsdl2-2.0-0 (>= ", "libstdc++6 (>= "})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " not in " << depends;
  // The program writes its PNG pictures itself.
  EXPECT_EQ(depends.find("libpng"), std::string::npos) << depends;

  // The listing: the installed files under /usr, every entry owned by root.
  Ran contents = RunCommand({"dpkg-deb", "-c", deb});
  ASSERT_EQ(contents.exitCode, 0) << contents.output;
  std::set<std::string> listed, expected;
  std::istringstream lines(contents.output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string mode, owner, size, date, time, path;
    words >> mode >> owner >> size >> date >> time >> path;
    EXPECT_EQ(owner, "root/root") << line;
    if (mode[0] != 'd') listed.insert(path);
  }
  for (const std::string& f : kFiles) expected.insert("./usr/" + f);
  EXPECT_EQ(listed, expected);

  const std::string root = MakeTempDir() + "/root";
  Ran unpack = RunCommand({"dpkg-deb", "-x", deb, root});
  ASSERT_EQ(unpack.exitCode, 0) << unpack.output;
  ExpectProgramRuns(root + "/usr");
  ExpectDesktopEntry(root + "/usr");
  ExpectMetainfo(root + "/usr");
  ExpectIcons(root + "/usr");
  ExpectScalableIcon(root + "/usr");
  ExpectManualPage(root + "/usr");
  ExpectCopyright(root + "/usr");
  // The packed program answers a ticket check exactly as the one it was built from.
  const std::string home = MakeTempDir();
  const std::vector<std::string> check = {"--check", "1,2,5,12,42,44"};
  std::vector<std::string> command = {"env", "HOME=" + home, "XDG_DATA_HOME=" + home + "/data",
                                      root + "/usr/bin/halvern"};
  command.insert(command.end(), check.begin(), check.end());
  Ran packed = RunCommand(command);
  testing_support::RunResult built = testing_support::RunHalvernArgs(check);
  EXPECT_EQ(packed.exitCode, 0) << packed.output;
  EXPECT_EQ(built.exitCode, 0);
  EXPECT_NE(packed.output.find("Ticket 1 2 5 12 42 44 against 1260 draws"), std::string::npos) << packed.output;
  EXPECT_EQ(packed.output, built.out + built.err);

  if (!testing_support::HaveTool("lintian")) {
    std::printf("lintian is not installed: the package is not linted\n");
    return;
  }
  Ran lint = RunCommand({"lintian", "--tag-display-limit", "0", deb});
  std::printf("lintian:\n%s", lint.output.c_str());
  std::istringstream report(lint.output);
  for (std::string line; std::getline(report, line);) {
    EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
    EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
  }
}

// `make deb` builds what the package ships and no test program: what a full rebuild of the deb target and
// of the install step CPack runs before packing (preinstall) would compile, as make lists it without
// running it, holds the program's own objects and none of the tests'.
TEST(Package, ItsBuildCompilesOnlyWhatItShips) {
  const std::string cache = testing_support::ReadFile(HALVERN_BUILD_DIR "/CMakeCache.txt");
  if (cache.find("CMAKE_GENERATOR:INTERNAL=Unix Makefiles") == std::string::npos)
    GTEST_SKIP() << "the build does not use make";
  Ran dry = RunCommand({"make", "-n", "-B", "-C", HALVERN_BUILD_DIR, "deb", "preinstall"});
  ASSERT_EQ(dry.exitCode, 0) << dry.output;
  std::set<std::string> compiled;
  const std::regex object("Building CXX object ([^\"\\s]+)");
  for (std::sregex_iterator it(dry.output.begin(), dry.output.end(), object), end; it != end; ++it)
    compiled.insert((*it)[1]);
  EXPECT_TRUE(compiled.count("CMakeFiles/halvern.dir/src/main.cpp.o")) << dry.output.substr(0, 2000);
  for (const std::string& o : compiled) {
    EXPECT_EQ(o.find("tests/"), std::string::npos) << o;
    EXPECT_EQ(o.find("bench/"), std::string::npos) << o;
    EXPECT_EQ(o.find("fuzz/"), std::string::npos) << o;
  }
  std::printf("the package build compiles %zu objects\n", compiled.size());
}

}  // namespace
