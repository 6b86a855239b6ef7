/*
 * Stores the window's position and scale as one line of text, "x y scale", and reads it back. A
 * missing or malformed file yields no place instead of an error, while a failed write reports its
 * reason.
 */
#include "program/window_place.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/files.h"

namespace program {

std::string WindowPlacePath() { return base::UserFile("XDG_STATE_HOME", "/.local/state", "window"); }

std::optional<platform::WindowPlace> ReadWindowPlace(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  std::istringstream words(line);
  platform::WindowPlace place;
  std::string rest;
  // A fourth word also rejects the line: "10 20 2" is accepted, "10 20 2 5" is not.
  if (!(words >> place.x >> place.y >> place.scale) || (words >> rest)) return std::nullopt;
  if (place.scale < 1 || place.scale > 16) return std::nullopt;
  return place;
}

bool WriteWindowPlace(const std::string& path, const platform::WindowPlace& place, std::string& error) {
  std::error_code ec;
  const std::filesystem::path target = path;
  std::filesystem::create_directories(target.parent_path(), ec);
  // Tests ec because create_directories also returns false when the folder already exists.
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
