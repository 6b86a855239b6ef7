#pragma once
// The text of a downloaded file in UTF-8, whatever it was saved in: UTF-8 (with or without its byte
// order mark), UTF-16 with a byte order mark (a spreadsheet's "Unicode text"), or Windows-1252, the
// single-byte code page that also covers Latin-1. Other encodings are named, not guessed at.
#include <optional>
#include <string>
#include <string_view>

namespace data {

struct DecodedText {
  std::string text;      // UTF-8, without a byte order mark
  std::string encoding;  // empty for UTF-8; else what the file was read as
};

// The text in UTF-8; nothing, with *why saying which encoding the bytes look like, for one it does
// not read. A text with NUL bytes and no UTF-16 look is left as it is, for the caller to call binary.
std::optional<DecodedText> DecodeText(std::string_view bytes, std::string* why);

}  // namespace data
