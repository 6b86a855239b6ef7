#pragma once
#include <cstdint>

namespace platform {

// An RGB colour with 8 bits a component, as the drawing calls take it.
struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  constexpr bool operator==(const Color&) const = default;
  constexpr std::uint32_t Packed() const { return 0xff000000u | (r << 16) | (g << 8) | b; }
  static constexpr Color FromPacked(std::uint32_t p) {
    return {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)};
  }
};

constexpr Color RGB(int r, int g, int b) { return {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)}; }

}  // namespace platform
