#pragma once
// Small synthetic histories and scratch folders for the data tests.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/draw_history.h"

namespace data_test {

// The history's file image as a string, to compare with a file's bytes.
inline std::string Bytes(const data::DrawHistory& h) { return std::string(h.Image().begin(), h.Image().end()); }

// A valid record that differs from its neighbours: six consecutive numbers starting at 1 + k mod 39.
inline data::DrawRecord SyntheticRecord(int k) {
  data::DrawRecord r;
  for (int j = 0; j < 6; ++j) r[j] = std::uint8_t(1 + k % 39 + j);
  return r;
}

inline std::vector<data::DrawRecord> SyntheticDraws(int count) {
  std::vector<data::DrawRecord> draws;
  for (int k = 0; k < count; ++k) draws.push_back(SyntheticRecord(k));
  return draws;
}

inline data::DrawHistory SyntheticHistory(int count) {
  return *data::DrawHistory::FromDraws(SyntheticDraws(count), nullptr);
}

// A fresh empty folder under the system's temporary folder, removed with everything in it at the end of
// the scope.
class ScratchDir {
 public:
  ScratchDir() {
    std::string name = (std::filesystem::temp_directory_path() / "halvern-data-test-XXXXXX").string();
    if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace data_test
