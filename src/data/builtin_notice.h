#pragma once
// What the program says wherever the built-in history stands in for the user's own: at the window's
// start, on the report's first line, under --check and --version.
#include <string_view>

namespace data {

inline constexpr std::string_view kBuiltinNoticeLine =
    "The draws are the built-in history: generated examples, not the lottery's results. Bring in the real "
    "ones with halvern --import FILE.csv or --merge FILE.csv (README: \"Bringing in your results\").";

// Its first sentence, which every place that shows the notice says in these words.
inline constexpr std::string_view kBuiltinNoticeFact = kBuiltinNoticeLine.substr(0, kBuiltinNoticeLine.find(". ") + 1);

}  // namespace data
