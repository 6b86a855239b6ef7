#include "shell/text.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace shell {

std::string NumberText(int value, int width) { return PadLeft(std::to_string(value), width); }

std::string PadLeft(std::string text, int width) {
  if (int(text.size()) < width) text.insert(0, std::size_t(width) - text.size(), ' ');
  return text;
}

std::string Fixed(double value, int decimals) {
  // Round the exact binary value, not a scaled copy of it: print its full decimal expansion, then round
  // that string at the wanted digit with halves going away from zero.
  std::vector<char> buf(1400);
  std::snprintf(buf.data(), buf.size(), "%.1100f", std::fabs(value));
  std::string digits(buf.data());
  std::size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string frac = digits.substr(point + 1);
  bool roundUp = frac[std::size_t(decimals)] >= '5';
  std::string kept = whole + frac.substr(0, std::size_t(decimals));
  if (roundUp) {
    int i = int(kept.size()) - 1;
    while (i >= 0 && kept[std::size_t(i)] == '9') kept[std::size_t(i--)] = '0';
    if (i < 0)
      kept.insert(0, 1, '1');
    else
      ++kept[std::size_t(i)];
  }
  std::size_t wholeLen = kept.size() - std::size_t(decimals);
  std::string text = kept.substr(0, wholeLen);
  if (decimals > 0) text += "." + kept.substr(wholeLen);
  if (value < 0) text.insert(0, 1, '-');
  return text;
}

void PutText(platform::HDC dc, int x, int y, const std::string& text, int count) {
  // Texts reach the platform through a buffer of at most 79 characters.
  std::string buffer = text.substr(0, 79);
  int n = count < 0 ? int(buffer.size()) : std::min(count, int(buffer.size()));
  platform::TextOut(dc, x, y, buffer.c_str(), n);
}

}  // namespace shell
