/*
 * Turns raw bytes into UTF-8 through a chain of tests, from the surest evidence to the weakest:
 * byte order marks, then the spread of NUL bytes, then well-formed UTF-8, and last a count of high
 * bytes that separates Windows-1252 from encodings it refuses. The order matters, as each test
 * takes for granted that the earlier ones let the bytes through. UTF-16 and Windows-1252 are both
 * rebuilt one code point at a time by the same UTF-8 writer.
 */
#include "data/text_encoding.h"

#include <algorithm>
#include <cstdint>

namespace data {

namespace {

// The lead byte takes the top bits and each further byte six more: U+20AC goes out as E2 82 AC.
// The value is not checked, so callers replace surrogates first.
void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Steps from lead byte to lead byte. n is how many continuation bytes the lead calls for; 9 marks
// a byte that cannot lead, such as 0x80..0xC1.
bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80                ? 0
                          : c >= 0xC2 && c < 0xE0 ? 1
                          : c >= 0xE0 && c < 0xF0 ? 2
                          : c >= 0xF0 && c < 0xF5 ? 3
                                                  : 9;
    // A sequence cut off by the end fails: a lead at 3 with n = 2 in five bytes gives 3 + 2 >= 5.
    // The extra 1 lets a plain byte in last place pass.
    if (n == 9 || i + n >= s.size() + (n == 0 ? 1 : 0)) return false;
    for (std::size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

// UTF-16 of either byte order, from after its byte order mark; a lone surrogate becomes U+FFFD.
std::string FromUtf16(std::string_view s, bool bigEndian) {
  std::string out;
  out.reserve(s.size() / 2);
  auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    return std::uint32_t(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  // An odd byte at the end has no partner and is dropped.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    std::uint32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < s.size()) {
      const std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        c = 0xFFFD;
      }
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Windows-1252's characters for 0x80..0x9F (0 where it has none); the rest is Latin-1.
constexpr std::uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::optional<DecodedText> DecodeText(std::string_view bytes, std::string* why) {
  auto refuse = [&](const std::string& reason) -> std::optional<DecodedText> {
    if (why) *why = reason;
    return std::nullopt;
  };
  const std::string save = "; save it as UTF-8 text (or CSV) and import that";
  // Must come before the UTF-16 marks, because FF FE 00 00 also begins with FF FE. The explicit
  // length keeps the NULs in the literal.
  if (bytes.substr(0, 4) == std::string_view("\xFF\xFE\0\0", 4) ||
      bytes.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4))
    return refuse("the text looks like UTF-32, which is not read" + save);
  if (bytes.substr(0, 2) == "\xFF\xFE") return DecodedText{FromUtf16(bytes.substr(2), false), "UTF-16 (little-endian)"};
  if (bytes.substr(0, 2) == "\xFE\xFF") return DecodedText{FromUtf16(bytes.substr(2), true), "UTF-16 (big-endian)"};
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);

  // UTF-16 without its mark: text whose every other byte is 0.
  std::size_t zerosEven = 0, zerosOdd = 0;
  const std::size_t sample = std::min<std::size_t>(bytes.size(), 4096);
  for (std::size_t i = 0; i < sample; ++i)
    if (bytes[i] == '\0') ++(i % 2 ? zerosOdd : zerosEven);
  // One half of the positions must be at least four fifths zero, the other nearly free of zeros:
  // in 100 bytes, 40 zeros at odd offsets allow at most 5 at even ones.
  if (sample >= 8 && (zerosOdd * 5 >= sample * 2 || zerosEven * 5 >= sample * 2) &&
      std::min(zerosOdd, zerosEven) * 8 <= std::max(zerosOdd, zerosEven))
    return refuse(std::string("the text looks like UTF-16 (") + (zerosOdd ? "little" : "big") +
                  "-endian) without a byte order mark" + save);
  if (ValidUtf8(bytes)) return DecodedText{std::string(bytes), ""};

  // Not UTF-8: a single-byte code page, or a double-byte one, where high bytes come in pairs.
  std::size_t high = 0, paired = 0, undefined = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) continue;
    ++high;
    if (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80] == 0) ++undefined;
    if (i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0x80) {
      paired += 2;
      ++i;
      ++high;
    }
  }
  // Accented letters mostly stand alone among ASCII, so pairs making up three quarters of the high
  // bytes speak against a single-byte page. Below four high bytes there is too little to judge by.
  if (high >= 4 && paired * 4 >= high * 3)
    return refuse("the text is not UTF-8 and looks like a double-byte encoding (GBK, Big5 or Shift-JIS)" + save);
  if (undefined > 0)
    return refuse(
        "the text is not UTF-8 and not Windows-1252 either; it looks like an old DOS code page (CP437 or CP850)" +
        save);
  DecodedText d{"", "Windows-1252 (Latin-1)"};
  d.text.reserve(bytes.size() + high);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    AppendUtf8(d.text, c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c);
  }
  return d;
}

}  // namespace data
