// `make install` of this build into a prefix puts the stripped program, its desktop entry, AppStream
// metadata, icons and manual page into place; `make uninstall`, without the build folder, leaves the
// prefix exactly as it was, folders included, and what someone else had put there stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "e2e/installed_files.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace installed_files;
using testing_support::MakeTempDir;
using testing_support::ReadLines;
using testing_support::WriteFile;

Ran Install(const std::string& prefix) {
  return RunCommand({"env", "CMAKE=" HALVERN_CMAKE, "bash", HALVERN_SOURCE_DIR "/scripts/install-prefix", "install",
                     HALVERN_BUILD_DIR, prefix});
}

// `make uninstall` as after `make clean`: BUILD names a folder that does not exist.
Ran Uninstall(const std::string& prefix) {
  return RunCommand(
      {"make", "-s", "-C", HALVERN_SOURCE_DIR, "uninstall", "PREFIX=" + prefix, "BUILD=" + MakeTempDir() + "/gone"});
}

// One test: every `cmake --install` of the build rewrites the build's own install manifest, so two
// installs of it must not run side by side.
TEST(Install, PutsEveryFileIntoPlaceAndUninstallLeavesThePrefixAsItWas) {
  const std::string prefix = MakeTempDir() + "/prefix";
  // Someone else's folder and file, which the install shares and the uninstall must leave.
  fs::create_directories(prefix + "/share/applications");
  WriteFile(prefix + "/share/applications/other.desktop", "[Desktop Entry]\n");
  const std::set<std::string> before = TreeOf(prefix);

  Ran install = Install(prefix);
  ASSERT_EQ(install.exitCode, 0) << install.output;
  const std::string manifest = prefix + "/share/halvern/install-manifest.txt";
  std::set<std::string> files = {prefix + "/share/applications/other.desktop", manifest};
  for (const std::string& f : kFiles) files.insert(prefix + "/" + f);
  std::set<std::string> installedFiles;
  for (const std::string& p : TreeOf(prefix))
    if (p.back() != '/') installedFiles.insert(p);
  EXPECT_EQ(installedFiles, files);

  // The list names every installed file and exactly the folders that were not there before.
  std::set<std::string> listed, madeFolders, expectedFolders;
  for (const std::string& line : ReadLines(manifest))
    (line.rfind("dir ", 0) == 0 ? madeFolders : listed)
        .insert(line.rfind("dir ", 0) == 0 ? line.substr(4) + "/" : line);
  files.erase(prefix + "/share/applications/other.desktop");
  EXPECT_EQ(listed, files);
  for (const std::string& p : TreeOf(prefix))
    if (p.back() == '/' && !before.count(p)) expectedFolders.insert(p);
  EXPECT_EQ(madeFolders, expectedFolders);

  ExpectProgramRuns(prefix);
  ExpectDesktopEntry(prefix);
  ExpectMetainfo(prefix);
  ExpectIcons(prefix);
  ExpectScalableIcon(prefix);
  ExpectManualPage(prefix);
  ExpectCopyright(prefix);

  // A second install over the first keeps the folders the first one made on the list.
  Ran again = Install(prefix);
  ASSERT_EQ(again.exitCode, 0) << again.output;

  Ran uninstall = Uninstall(prefix);
  EXPECT_EQ(uninstall.exitCode, 0) << uninstall.output;
  EXPECT_EQ(TreeOf(prefix), before);

  Ran twice = Uninstall(prefix);
  EXPECT_NE(twice.exitCode, 0);
  EXPECT_NE(twice.output.find("nothing was installed in " + prefix), std::string::npos) << twice.output;
}

}  // namespace
