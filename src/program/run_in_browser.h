#pragma once
#include <cstdint>
#include <optional>

namespace program {

// The program on a web page's canvas, on the history in the page's storage (see program/web_page.h): the
// same windows and screens as the desktop program, input from the page. seed, when the page gives one,
// seeds the random numbers as --seed does. Returns when the main window closes, or at once with 1 when
// the history is there but cannot be used.
int RunInBrowser(std::optional<std::uint64_t> seed);

}  // namespace program
