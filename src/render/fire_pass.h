#pragma once
// One pass of the fire over the 320 × 200 frame buffer, without the clock, the keyboard or the
// retrace around it, so that it can be tested and measured on its own.

#include <array>
#include <cstdint>
#include <span>

#include "pc/random.h"

namespace tolmerak {

// The pixels one pass scans: rows firstRow to lastRow and columns firstColumn to lastColumn, both
// ends included. An empty range (last < first) scans nothing.
struct FireArea {
  int32_t firstRow = 0;
  int32_t lastRow = -1;
  int32_t firstColumn = 0;
  int32_t lastColumn = -1;
};

// The column offset, -1 to +2, at which a pixel in `column` sends its heat for the draw whose
// generator state is k (the draw is k / 2^24): the column of the nearest integer to
// column + 3 k / 2^24 - 1, halves to the even one.
constexpr int32_t SidewaysOffset(uint32_t k, int32_t column) {
  constexpr uint32_t kHalf = 1u << 23;
  const int32_t d = static_cast<int32_t>((3 * k + kHalf) >> 24) - 1;
  // Only a draw of exactly 1/2 lands halfway; the tie goes to the even column.
  return (k == kHalf && (column & 1) == 0) ? d - 1 : d;
}

// Row after row from the top and column after column from the left, each pixel (R, C) of `area`
// steps `decayCursor` on by one modulo 9, is cooled by decayTable[decayCursor] (not below 0),
// draws the next random number and sends the cooled colour to row R - 1, SidewaysOffset columns
// away. Each row is read before the row below writes into it, so the pass works on the picture as
// it stood before it.
//
// Near the edges nothing wraps into a neighbouring row and nothing leaves `frameBuffer` (the
// 320 × 200 bytes of the screen): a pixel off the screen, or in row 0, whose destinations are all
// above it, is neither read nor sends anything, and a destination off the screen is not written;
// both still step the cursor and draw, so every pixel on the screen fares exactly as it would if
// the whole area fitted. The cooling amounts lie between 0 and 255. Returns whether the pass
// wrote into the frame buffer at all.
bool FirePass(std::span<uint8_t> frameBuffer, const FireArea& area,
              const std::array<int16_t, 10>& decayTable, int& decayCursor, Random& random);

}  // namespace tolmerak
