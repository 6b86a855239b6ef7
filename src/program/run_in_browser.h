#pragma once
#include <cstdint>
#include <optional>

namespace program {

// The program on a web page's canvas, on the built-in history held in memory (the page keeps no file of
// its own yet): the same windows and screens as the desktop program, input from the page. seed, when
// the page gives one, seeds the random numbers as --seed does. Returns when the main window closes.
int RunInBrowser(std::optional<std::uint64_t> seed);

}  // namespace program
