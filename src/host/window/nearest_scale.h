#pragma once
// Nearest-neighbour scaling of 32-bit pixels: every output pixel is one input pixel, so only
// the picture's own colours appear.

#include <cstdint>
#include <span>

#include "host/window/window_layout.h"

namespace tolmerak {

// The input row (or column) that output row `out` of `outSize` shows, for `inSize` input rows:
// the one under the output row's centre.
constexpr int NearestSource(int out, int outSize, int inSize) {
  return static_cast<int>((int64_t{2} * out + 1) * inSize / (int64_t{2} * outSize));
}

// Scales `in` (inWidth × inHeight, `inPitch` pixels a row) onto the rectangle `to` of `out`
// (`outPitch` pixels a row), which must hold it.
void ScaleNearest(std::span<const uint32_t> in, int inWidth, int inHeight, int inPitch,
                  std::span<uint32_t> out, int outPitch, ScreenRect to);

}  // namespace tolmerak
