#pragma once
// How a changed rectangle of the canvas becomes a GIF image: which colour table it uses, which
// index each pixel is written as, and the LZW data.
//
// An image uses the global table when that holds its colours or has room for them, and its own
// small table otherwise.
// A pixel that looks the same as before may be written as the transparent index or as its own
// colour, whichever compresses better.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "capture/gif/gif_global_table.h"
#include "capture/gif/gif_image.h"
#include "capture/gif/gif_lzw.h"

namespace tolmerak {

// Added to a pixel's index where the canvas shows its colour already.
inline constexpr uint16_t kUnchanged = 0x100;

// A rectangle of the canvas to repaint: per pixel, row by row, the picture's index, plus
// kUnchanged where it would look the same anyway, and what each index shows.
struct CanvasChange {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::span<const uint16_t> cells;
  const ColourTable* colours = nullptr;
};

class GifImageEncoder {
 public:
  // Writes `change` into `image`. Colours new to the global table take free entries of it if the
  // image uses it.
  void Encode(const CanvasChange& change, GlobalTable& global, GifImage& image);

 private:
  // Per cell value (index, plus kUnchanged), what the encoder gets: the index written, plus
  // kOrTransparent where the transparent one would do too.
  using CellMap = std::array<uint16_t, 512>;

  // One way of writing the image.
  struct Plan {
    CellMap pixelOf{};
    int transparent = -1;
    int minCodeSize = 2;
    int localSize = 0;  // 0: the global table
    ColourTable local{};
    std::vector<uint32_t> newColours;  // for the global table, in the entries after its used ones
  };

  // Which indices changed pixels show, and which unchanged ones.
  struct Usage {
    std::array<bool, 256> changed{};
    std::array<bool, 256> unchanged{};
    bool anyUnchanged = false;
  };

  static Usage Count(std::span<const uint16_t> cells);
  static std::optional<Plan> ThroughGlobal(const Usage& usage, const ColourTable& colours,
                                           const GlobalTable& global);
  static Plan ThroughLocal(const Usage& usage, const ColourTable& colours);
  // The image data of `plan` in `data`.
  void Compress(const CanvasChange& change, const Plan& plan, std::vector<uint8_t>& data);

  LzwEncoder lzw_;
  std::vector<uint16_t> pixels_;
  std::vector<uint16_t> spare_;
  std::vector<uint8_t> spareData_;
};

}  // namespace tolmerak
