#pragma once
// One image of the recording as it goes into the file: where it lies on the canvas, the index
// that leaves the canvas as it is, its own colour table if it has one, and its LZW data.

#include <array>
#include <cstdint>
#include <vector>

namespace tolmerak {

inline constexpr int kCanvasWidth = 640;
inline constexpr int kCanvasHeight = 480;

// 0xRRGGBB, 8 bits a component.
using ColourTable = std::array<uint32_t, 256>;

struct GifImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int transparent = -1;  // or -1 for none
  // `localSize` entries of `local` (a power of two), or 0 to use the global table.
  int localSize = 0;
  ColourTable local{};
  // The minimum code size, the sub-blocks, and the empty block that ends them.
  std::vector<uint8_t> data;
};

}  // namespace tolmerak
