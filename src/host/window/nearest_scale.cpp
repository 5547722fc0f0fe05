/*
 * Fits a picture into a rectangle by working out the source column of each output column once,
 * then filling the rectangle row by row.
 */
#include "host/window/nearest_scale.h"

#include <algorithm>
#include <vector>

namespace tolmerak {

void ScaleNearest(std::span<const uint32_t> in, int inWidth, int inHeight, int inPitch,
                  std::span<uint32_t> out, int outPitch, ScreenRect to) {
  if (to.w <= 0 || to.h <= 0 || inWidth <= 0 || inHeight <= 0) return;
  std::vector<int> column(static_cast<size_t>(to.w));
  for (int x = 0; x < to.w; ++x) column[static_cast<size_t>(x)] = NearestSource(x, to.w, inWidth);

  // No row is -1, so the first one is always scaled and never copied from above the rectangle. Two
  // rows onto five give 0, 0, 1, 1, 1: two scaled, three copied.
  int previous = -1;
  for (int y = 0; y < to.h; ++y) {
    const int row = NearestSource(y, to.h, inHeight);
    uint32_t* line = &out[static_cast<size_t>(to.y + y) * outPitch + to.x];
    if (row == previous) {
      // Another window row of the same picture row: copy the one above.
      std::copy_n(line - outPitch, to.w, line);
      continue;
    }
    const uint32_t* source = &in[static_cast<size_t>(row) * inPitch];
    for (int x = 0; x < to.w; ++x) line[x] = source[column[static_cast<size_t>(x)]];
    previous = row;
  }
}

}  // namespace tolmerak
