#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Showing outside input (a file's line, a script's word, a file name) in a message without letting its
// bytes act on the terminal: control bytes, DEL and bytes that are not UTF-8 come out as \xHH.
namespace base {

// The bytes with every control byte (below 0x20 and 0x7f), every byte that is not part of a well-formed
// UTF-8 sequence, and the backslash itself escaped; nothing is cut.
std::string EscapeBytes(std::string_view bytes);

// The input in double quotes, escaped as EscapeBytes does, and cut to about `limit` characters of the
// input around byte `focus` (the place the message is about), with an ellipsis where it was cut.
std::string QuoteInput(std::string_view input, std::size_t focus = 0, std::size_t limit = 60);

}  // namespace base
