#include "platform/ui/desktop_picture.h"

#include <fcntl.h>
#ifdef _WIN32
#include <windows.h>
// shlobj.h needs what windows.h defines first.
#include <io.h>
#include <shlobj.h>
#include <sys/stat.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "base/quote.h"
#include "base/wide_text.h"

namespace platform {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

#ifndef _WIN32
std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (home.empty())
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  return home;
}

// The XDG_PICTURES_DIR="..." line of user-dirs.dirs, with $HOME expanded; empty when there is none.
// The file's own rules: the value is quoted, and is either absolute or starts with $HOME.
std::string FromUserDirs(const std::string& home) {
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs", std::ios::binary);
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) != 0) continue;
    std::size_t end = line.rfind('"');
    if (end < key.size()) return "";
    std::string value = line.substr(key.size(), end - key.size());
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    return !value.empty() && value[0] == '/' ? value : "";
  }
  return "";
}
#endif

// A name of the program's own (UTF-8) as the file system takes it: UTF-16 on Windows.
std::filesystem::path FileSystemPath(const std::string& name) {
#ifdef _WIN32
  return std::filesystem::path(base::WideOf(name));
#else
  return std::filesystem::path(name);
#endif
}

// A character that a file name may not hold: the folder separators, control characters, and on
// Windows the few more its file systems refuse.
bool KeptOutOfNames(char c) {
  if (c == '/' || static_cast<unsigned char>(c) < 0x20) return true;
#ifdef _WIN32
  for (char refused : std::string_view("\\:*?\"<>|"))
    if (c == refused) return true;
#endif
  return false;
}

}  // namespace

#ifdef _WIN32
// The user's Pictures folder, as the shell names it (it may have been moved away from the profile).
std::string PicturesFolder() {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &path))) folder = base::Utf8Of(path);
  CoTaskMemFree(path);
  if (folder.empty())
    if (const std::string profile = Environment("USERPROFILE"); !profile.empty()) folder = profile + "\\Pictures";
  return folder;
}
#else
std::string PicturesFolder() {
  if (std::string dir = Environment("XDG_PICTURES_DIR"); !dir.empty() && dir[0] == '/') return dir;
  const std::string home = HomeFolder();
  if (std::string dir = FromUserDirs(home); !dir.empty()) return dir;
  return home + "/Pictures";
}
#endif

std::string DesktopPictureName(const std::string& caption, std::time_t when) {
  std::string name;
  for (char c : caption) name += KeptOutOfNames(c) ? '-' : c;
  while (!name.empty() && name.back() == ' ') name.pop_back();  // "About " has a trailing blank
  if (name.empty() || name[0] == '.') name = "Desktop" + name;
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &when);
#else
  localtime_r(&when, &local);
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
  return name + " " + stamp + ".png";
}

std::string SaveDesktopPicture(const Surface& desktop, const std::string& folder, const std::string& caption,
                               std::time_t when, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(FileSystemPath(folder), ec);
  if (ec) {
    error = "cannot make " + base::EscapeBytes(folder) + ": " + ec.message();
    return "";
  }
  const std::string name = DesktopPictureName(caption, when);
  const std::string stem = name.substr(0, name.size() - 4);
  for (int n = 1; n < 1000; ++n) {
    std::string path = folder + "/" + (n == 1 ? name : stem + " (" + std::to_string(n) + ").png");
    // Claim the name first, so that an existing picture is never overwritten.
#ifdef _WIN32
    int fd = ::_wopen(base::WideOf(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
#endif
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = "cannot write " + base::EscapeBytes(path) + ": " + std::strerror(errno);
      return "";
    }
    ::close(fd);
    if (!WritePng(desktop, path, &error)) {
      std::filesystem::remove(FileSystemPath(path), ec);
      return "";
    }
    return path;
  }
  error = "every name for the picture in " + base::EscapeBytes(folder) + " is taken";
  return "";
}

}  // namespace platform
