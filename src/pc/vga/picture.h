#pragma once
// What the adapter shows at one moment: the mode, the palette indices and the DAC.

#include <array>
#include <cstdint>
#include <span>

namespace tolmerak {

enum class VideoMode : uint8_t { k13h = 0x13, k12h = 0x12 };

// One DAC entry, each component 6 bits (0 to 63).
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

using Palette = std::array<Rgb, 256>;

// A view of the screen: width × height palette indices, row after row, and the DAC.
// Valid only during the call it is handed to.
struct Picture {
  VideoMode mode = VideoMode::k13h;
  int width = 320;
  int height = 200;
  std::span<const uint8_t> pixels;
  const Palette* palette = nullptr;
};

// 6-bit DAC component widened to 8 bits by bit replication (63 -> 255, 42 -> 170).
constexpr uint8_t Widen6To8(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

}  // namespace tolmerak
