// Entry of the program on a web page: the page passes `--seed N` when its address asks for a seed.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

#include "program/run_in_browser.h"

int main(int argc, char** argv) {
  std::optional<std::uint64_t> seed;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--seed") != 0) continue;
    std::uint64_t value = 0;
    const char* end = argv[i + 1] + std::strlen(argv[i + 1]);
    if (auto [ptr, ec] = std::from_chars(argv[i + 1], end, value); ec == std::errc() && ptr == end) seed = value;
  }
  return program::RunInBrowser(seed);
}
