#pragma once
// PNG pictures written by the program itself, with no library: 8-bit RGB or RGBA, each row with the
// filter that suits it best, compressed by a small deflate encoder (repeated strings found through a
// hash chain, coded with the fixed Huffman codes). The screens' flat colours and repeated rows shrink to
// a few percent of their bytes; the same pictures open in every viewer and browser.
#include <cstdint>
#include <span>
#include <string>

namespace platform {

enum class PngChannels { Rgb = 3, Rgba = 4 };

// The whole PNG file of a picture of width × height pixels whose bytes, row after row, are R, G, B (and
// A) of each pixel. Empty when the size is not positive or bytes is not exactly as long as the picture.
std::string EncodePng(int width, int height, PngChannels channels, std::span<const std::uint8_t> bytes);

// The zlib stream (RFC 1950) of data, as the PNG's picture data holds it.
std::string ZlibCompress(std::span<const std::uint8_t> data);

// CRC-32 as PNG chunks and zip files use it (polynomial 0xedb88320), continuing from crc.
std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0);

}  // namespace platform
