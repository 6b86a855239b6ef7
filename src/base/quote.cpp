#include "base/quote.h"

#include <algorithm>
#include <cstdio>

namespace base {
namespace {

// The length of the well-formed UTF-8 sequence that starts at s[i], or 0 where none does (overlong
// forms, surrogates and values past U+10FFFF are not well formed).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xbf;
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    if (c == 0xe0) lo = 0xa0;
    if (c == 0xed) hi = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (b(i + k) < 0x80 || b(i + k) > 0xbf) return 0;
  }
  return n;
}

void AppendHex(std::string& out, unsigned char c) {
  char buf[5];
  std::snprintf(buf, sizeof buf, "\\x%02x", c);
  out += buf;
}

// Moves a cut point back to the start of the UTF-8 sequence it falls in, so a cut never splits one.
std::size_t SequenceStart(std::string_view s, std::size_t i) {
  std::size_t back = 0;
  while (i > 0 && back < 3 && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80) --i, ++back;
  return i;
}

}  // namespace

std::string EscapeBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\\') {
      out += "\\\\";
      ++i;
    } else if (c < 0x20 || c == 0x7f) {  // NOLINT(bugprone-branch-clone): escaped like a broken sequence
      AppendHex(out, c);
      ++i;
    } else if (const std::size_t n = Utf8Length(bytes, i); n == 0) {
      AppendHex(out, c);
      ++i;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string QuoteInput(std::string_view input, std::size_t focus, std::size_t limit) {
  limit = std::max<std::size_t>(limit, 8);
  std::size_t begin = 0, end = input.size();
  if (input.size() > limit) {
    focus = std::min(focus, input.size());
    // A third of the room before the place that matters, the rest after it.
    begin = focus > limit / 3 ? focus - limit / 3 : 0;
    end = std::min(input.size(), begin + limit);
    begin = end - limit < begin ? end - limit : begin;
    begin = SequenceStart(input, begin);
    end = end < input.size() ? SequenceStart(input, end) : end;
  }
  std::string out = "\"";
  if (begin > 0) out += "…";
  out += EscapeBytes(input.substr(begin, end - begin));
  if (end < input.size()) out += "…";
  out += '"';
  return out;
}

}  // namespace base
