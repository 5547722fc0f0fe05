#pragma once
// The fire's pass written out the slow way, straight from its formula, for tests to compare the
// program's pass against.

#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "pc/random.h"
#include "render/fire_pass.h"

namespace tolmerak::testing {

// Pixel by pixel in double precision, with the screen's edges checked at every access: a pixel
// off the screen is not read and sends nothing, a destination off the screen is not written.
inline void ReferencePass(std::span<uint8_t> frame, const FireArea& area,
                          const std::array<int16_t, 10>& decayTable, int& decayCursor,
                          Random& random) {
  for (int64_t row = area.firstRow; row <= area.lastRow; ++row) {
    for (int64_t column = area.firstColumn; column <= area.lastColumn; ++column) {
      decayCursor = (decayCursor + 1) % 9;
      const bool readable = row >= 0 && row < 200 && column >= 0 && column < 320;
      const int v = readable ? frame[static_cast<size_t>(row * 320 + column)] : 0;
      int n = v - decayTable[static_cast<size_t>(decayCursor)];
      if (n < 0) n = 0;
      const float r = random.Next();
      const double offset = std::nearbyint(static_cast<double>(column) + (r * 3.0 - 1) +
                                           static_cast<double>(row - 1) * 320.0);
      const int64_t toRow = row - 1;
      const int64_t toColumn = static_cast<int64_t>(offset) - toRow * 320;
      if (readable && toRow >= 0 && toRow < 200 && toColumn >= 0 && toColumn < 320) {
        frame[static_cast<size_t>(offset)] = static_cast<uint8_t>(n & 0xFF);
      }
    }
  }
}

// Ten cooling amounts from the next ten draws: floor(r × 8) + 2.
inline std::array<int16_t, 10> ReferenceDecayTable(Random& random) {
  std::array<int16_t, 10> table{};
  for (int16_t& entry : table) entry = static_cast<int16_t>(std::floor(random.Next() * 8.0) + 2);
  return table;
}

}  // namespace tolmerak::testing
