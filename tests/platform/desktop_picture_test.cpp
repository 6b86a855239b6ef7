// Print Screen's picture: where it goes, what it is called, and that it never overwrites one.
#include "platform/ui/desktop_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "support/test_support.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::WriteFile;

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class ScopedEnv {
 public:
  // Only the name's pointer is kept, so it must outlive the object, as a string literal does. The
  // old value is copied before the variable changes, and a variable that was not set is removed
  // again at the end.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DesktopPicture, PicturesFolderFollowsTheUsersSettings) {
  const std::string home = MakeTempDir();
  ScopedEnv homeEnv("HOME", home);
  // With this variable unset, the settings file is looked for under .config in the temporary home,
  // not in the folder of whoever runs the test.
  ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  {
    // Unset within this block, since the variable wins over the settings file, as the last check
    // shows.
    ScopedEnv pictures("XDG_PICTURES_DIR", std::nullopt);
    // No settings file exists yet, so the folder falls back to Pictures in the home.
    EXPECT_EQ(platform::PicturesFolder(), home + "/Pictures");
    std::filesystem::create_directories(home + "/.config");
    WriteFile(
        home + "/.config/user-dirs.dirs",
        "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(platform::PicturesFolder(), home + "/Bilder");
    WriteFile(home + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/shots\"\n");
    EXPECT_EQ(platform::PicturesFolder(), "/srv/shots");
    // A relative value is not a folder the file may name.
    WriteFile(home + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"Bilder\"\n");
    EXPECT_EQ(platform::PicturesFolder(), home + "/Pictures");
  }
  ScopedEnv pictures("XDG_PICTURES_DIR", "/data/pictures");
  EXPECT_EQ(platform::PicturesFolder(), "/data/pictures");
}

TEST(DesktopPicture, NamedAfterTheCaptionAndTheLocalTime) {
  ScopedEnv tz("TZ", "UTC");
  // Makes the C library take up the new TZ, so that local time is UTC on every machine.
  tzset();
  const std::time_t when = 856224000 + 3 * 3600 + 4 * 60 + 5;  // 1997-02-18 03:04:05 UTC
  struct Case {
    const char* caption;
    const char* name;
  };
  // A slash becomes a dash, as it would otherwise split the path, and a blank at the caption's end
  // is not doubled. An empty caption is replaced by "Desktop", and one starting with a dot gets
  // "Desktop" in front: ".." gives "Desktop..".
  const Case cases[] = {
      {"Frequency Analyzer", "Frequency Analyzer 1997-02-18 03-04-05.png"},
      {"'OVERDUE' Chart", "'OVERDUE' Chart 1997-02-18 03-04-05.png"},
      {"About ", "About 1997-02-18 03-04-05.png"},
      {"a/b", "a-b 1997-02-18 03-04-05.png"},
      {"", "Desktop 1997-02-18 03-04-05.png"},
      {"..", "Desktop.. 1997-02-18 03-04-05.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::DesktopPictureName(c.caption, when), c.name) << c.caption;
}

TEST(DesktopPicture, SavingMakesTheFolderAndNeverOverwrites) {
  ScopedEnv tz("TZ", "UTC");
  tzset();
  // Neither "new" nor "Pictures" exists yet, so both levels have to be made.
  const std::string folder = MakeTempDir() + "/new/Pictures";
  const platform::Surface desktop(640, 480, platform::RGB(0, 0, 128));
  std::string error;
  const std::string first = platform::SaveDesktopPicture(desktop, folder, "Patterns", 0, error);
  EXPECT_EQ(first, folder + "/Patterns 1970-01-01 00-00-00.png") << error;
  // The same caption and the same time 0 give the same name, so the second picture gets " (2)"
  // before its extension.
  const std::string second = platform::SaveDesktopPicture(desktop, folder, "Patterns", 0, error);
  EXPECT_EQ(second, folder + "/Patterns 1970-01-01 00-00-00 (2).png") << error;
  EXPECT_GT(std::filesystem::file_size(first), 0u);
  EXPECT_EQ(testing_support::ReadFile(first), testing_support::ReadFile(second));

  // A folder that cannot be made: no path, and a reason that names it.
  WriteFile(folder + "/file", "");
  // "file" is a regular file, so no folder can be made beneath it.
  EXPECT_EQ(platform::SaveDesktopPicture(desktop, folder + "/file/sub", "Patterns", 0, error), "");
  EXPECT_NE(error.find(folder + "/file/sub"), std::string::npos) << error;
}

}  // namespace
