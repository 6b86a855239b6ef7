#include "platform/gfx/png.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// ---- Deflate (RFC 1951): one block with the fixed Huffman codes ----

constexpr int kWindow = 32768;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kHashBits = 15;
// How many earlier places with the same first three bytes are tried for the longest match. The
// screens' pictures find their best match among the first few; more only costs time.
constexpr int kChainDepth = 16;

// Bits go out least significant first, as deflate packs them.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void Put(std::uint32_t bits, int count) {
    pending_ |= std::uint64_t(bits) << used_;
    used_ += count;
    while (used_ >= 8) {
      out_.push_back(char(pending_ & 0xff));
      pending_ >>= 8;
      used_ -= 8;
    }
  }
  void Finish() {
    if (used_ > 0) out_.push_back(char(pending_ & 0xff));
    pending_ = 0;
    used_ = 0;
  }

 private:
  std::string& out_;
  std::uint64_t pending_ = 0;
  int used_ = 0;
};

// A Huffman code is sent from its most significant bit on, so it is stored reversed for BitWriter.
constexpr std::uint32_t Reversed(std::uint32_t code, int length) {
  std::uint32_t out = 0;
  for (int i = 0; i < length; ++i) out |= ((code >> i) & 1u) << (length - 1 - i);
  return out;
}

struct Code {
  std::uint32_t bits = 0;
  int length = 0;
};

// The fixed literal/length code: 0–143 in 8 bits from 0x30, 144–255 in 9 bits from 0x190, 256–279 in
// 7 bits from 0, 280–287 in 8 bits from 0xc0.
constexpr std::array<Code, 288> MakeLiteralCodes() {
  std::array<Code, 288> codes{};
  for (std::uint32_t v = 0; v < 288; ++v) {
    Code c;
    if (v < 144)
      c = {0x30 + v, 8};
    else if (v < 256)
      c = {0x190 + (v - 144), 9};
    else if (v < 280)
      c = {v - 256, 7};
    else
      c = {0xc0 + (v - 280), 8};
    codes[v] = {Reversed(c.bits, c.length), c.length};
  }
  return codes;
}
constexpr std::array<Code, 288> kLiteralCodes = MakeLiteralCodes();

constexpr int FloorLog2(std::uint32_t v) {
  int b = -1;
  while (v != 0) {
    v >>= 1;
    ++b;
  }
  return b;
}

void PutLiteral(BitWriter& bits, int symbol) {
  bits.Put(kLiteralCodes[std::size_t(symbol)].bits, kLiteralCodes[std::size_t(symbol)].length);
}

// Length 3–258: symbols 257–264 for 3–10, 285 for 258, and between them four symbols for each power of two
// of length - 3, with as many extra bits as that power's exponent less two.
void PutLength(BitWriter& bits, int length) {
  if (length <= 10) return PutLiteral(bits, 257 + length - 3);
  if (length == kMaxMatch) return PutLiteral(bits, 285);
  const std::uint32_t n = std::uint32_t(length - 3);
  const int b = FloorLog2(n);
  PutLiteral(bits, 257 + 4 * (b - 1) + int((n >> (b - 2)) & 3u));
  bits.Put(n & ((1u << (b - 2)) - 1), b - 2);
}

// Distance 1–32768: codes 0–3 for 1–4, then two codes for each power of two of distance - 1, with as many
// extra bits as that power's exponent less one; every distance code is 5 bits.
void PutDistance(BitWriter& bits, int distance) {
  if (distance <= 4) return bits.Put(Reversed(std::uint32_t(distance - 1), 5), 5);
  const std::uint32_t n = std::uint32_t(distance - 1);
  const int b = FloorLog2(n);
  bits.Put(Reversed(std::uint32_t(2 * b) + ((n >> (b - 1)) & 1u), 5), 5);
  bits.Put(n & ((1u << (b - 1)) - 1), b - 1);
}

std::uint32_t Hash3(const std::uint8_t* p) {
  const std::uint32_t v = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

void Deflate(std::span<const std::uint8_t> data, std::string& out) {
  BitWriter bits(out);
  bits.Put(1, 1);  // the last block
  bits.Put(1, 2);  // fixed Huffman codes
  const std::uint8_t* d = data.data();
  const int n = int(data.size());
  std::vector<std::int32_t> head(std::size_t(1) << kHashBits, -1);
  std::vector<std::int32_t> previous(kWindow, -1);
  auto insert = [&](int pos) {
    if (pos + kMinMatch > n) return;
    const std::uint32_t h = Hash3(d + pos);
    previous[std::size_t(pos & (kWindow - 1))] = head[h];
    head[h] = pos;
  };
  int pos = 0;
  while (pos < n) {
    int bestLength = 0, bestDistance = 0;
    if (pos + kMinMatch <= n) {
      const int limit = std::min(kMaxMatch, n - pos);
      int candidate = head[Hash3(d + pos)];
      for (int depth = 0; depth < kChainDepth && candidate >= 0 && pos - candidate <= kWindow; ++depth) {
        if (d[candidate + bestLength] == d[pos + bestLength]) {
          int length = 0;
          while (length < limit && d[candidate + length] == d[pos + length]) ++length;
          if (length > bestLength) {
            bestLength = length;
            bestDistance = pos - candidate;
            if (length == limit) break;
          }
        }
        const int next = previous[std::size_t(candidate & (kWindow - 1))];
        if (next >= candidate) break;  // the slot was taken by a later place: the chain ends here
        candidate = next;
      }
    }
    if (bestLength >= kMinMatch) {
      PutLength(bits, bestLength);
      PutDistance(bits, bestDistance);
      for (int i = 0; i < bestLength; ++i) insert(pos + i);
      pos += bestLength;
    } else {
      PutLiteral(bits, d[pos]);
      insert(pos);
      ++pos;
    }
  }
  PutLiteral(bits, 256);  // end of block
  bits.Finish();
}

std::uint32_t Adler32(std::span<const std::uint8_t> data) {
  constexpr std::uint32_t kBase = 65521;
  constexpr std::size_t kRun = 5552;  // the longest run whose sums cannot overflow 32 bits
  std::uint32_t a = 1, b = 0;
  for (std::size_t i = 0; i < data.size();) {
    const std::size_t end = std::min(data.size(), i + kRun);
    for (; i < end; ++i) {
      a += data[i];
      b += a;
    }
    a %= kBase;
    b %= kBase;
  }
  return b << 16 | a;
}

void PutBigEndian(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xff));
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

void PutChunk(std::string& out, const char (&type)[5], const std::string& body) {
  PutBigEndian(out, std::uint32_t(body.size()));
  const std::string typed = std::string(type, 4) + body;
  out += typed;
  PutBigEndian(out, Crc32(Bytes(typed)));
}

// ---- PNG rows: the filter of each row chosen by the smallest sum of its bytes taken as signed ----

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Row y filtered with each of the five filters into out (filter byte first); the one with the smallest
// sum of absolute signed bytes is kept, the usual estimate of which compresses best.
void FilterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t length, int bpp,
               std::vector<std::uint8_t>& candidate, std::vector<std::uint8_t>& out) {
  std::uint64_t bestCost = ~std::uint64_t{0};
  std::size_t bestStart = out.size();
  out.resize(out.size() + length + 1);
  for (int filter = 0; filter < 5; ++filter) {
    candidate[0] = std::uint8_t(filter);
    std::uint64_t cost = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const int a = i >= std::size_t(bpp) ? row[i - std::size_t(bpp)] : 0;
      const int b = above ? above[i] : 0;
      const int c = above && i >= std::size_t(bpp) ? above[i - std::size_t(bpp)] : 0;
      int predicted = 0;
      switch (filter) {
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4:
          predicted = Paeth(a, b, c);
          break;
        default:
          break;
      }
      const auto value = std::uint8_t(row[i] - predicted);
      candidate[i + 1] = value;
      cost += std::uint64_t(std::abs(int(std::int8_t(value))));
    }
    if (cost < bestCost) {
      bestCost = cost;
      std::copy(candidate.begin(), candidate.begin() + std::ptrdiff_t(length + 1),
                out.begin() + std::ptrdiff_t(bestStart));
    }
  }
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::uint8_t byte : data) crc = table[(crc ^ byte) & 0xff] ^ (crc >> 8);
  return ~crc;
}

std::string ZlibCompress(std::span<const std::uint8_t> data) {
  // 0x78: deflate with a 32 KB window; 0x01: the fastest level, no preset dictionary, and the check bits
  // that make 0x7801 a multiple of 31.
  std::string out = "\x78\x01";
  Deflate(data, out);
  PutBigEndian(out, Adler32(data));
  return out;
}

std::string EncodePng(int width, int height, PngChannels channels, std::span<const std::uint8_t> bytes) {
  const int bpp = int(channels);
  if (width <= 0 || height <= 0) return "";
  const std::size_t stride = std::size_t(width) * std::size_t(bpp);
  if (bytes.size() != stride * std::size_t(height)) return "";

  std::vector<std::uint8_t> filtered;
  filtered.reserve((stride + 1) * std::size_t(height));
  std::vector<std::uint8_t> candidate(stride + 1);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = bytes.data() + std::size_t(y) * stride;
    FilterRow(row, y > 0 ? row - stride : nullptr, stride, bpp, candidate, filtered);
  }

  std::string header;
  PutBigEndian(header, std::uint32_t(width));
  PutBigEndian(header, std::uint32_t(height));
  header.push_back(8);                                                  // bits per channel
  header.push_back(channels == PngChannels::Rgba ? char(6) : char(2));  // colour type: RGBA or RGB
  header.append(3, '\0');                                               // deflate, adaptive filters, no interlace

  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", ZlibCompress(filtered));
  PutChunk(png, "IEND", "");
  return png;
}

}  // namespace platform
