#include "program/window_place.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/files.h"

namespace program {

std::string WindowPlacePath() {
  const std::string tail = "/halvern-analyzer/window";
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') return xdg + tail;
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  return home + "/.local/state" + tail;
}

std::optional<platform::WindowPlace> ReadWindowPlace(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  std::istringstream words(line);
  platform::WindowPlace place;
  std::string rest;
  if (!(words >> place.x >> place.y >> place.scale) || (words >> rest)) return std::nullopt;
  if (place.scale < 1 || place.scale > 16) return std::nullopt;
  return place;
}

bool WriteWindowPlace(const std::string& path, const platform::WindowPlace& place, std::string& error) {
  std::error_code ec;
  const std::filesystem::path target = path;
  std::filesystem::create_directories(target.parent_path(), ec);
  if (ec) {
    error = "cannot create " + target.parent_path().string() + ": " + ec.message();
    return false;
  }
  std::string why;
  if (!base::WriteFileAtomically(
          path, std::to_string(place.x) + " " + std::to_string(place.y) + " " + std::to_string(place.scale) + "\n",
          &why)) {
    error = why;
    return false;
  }
  return true;
}

}  // namespace program
