#pragma once
// Small text helpers that the history's readers and reports share.
#include <string>
#include <string_view>

namespace data {

// The text without the blanks and tabs at either end.
inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "1 draw", "2 draws".
inline std::string Plural(int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace data
