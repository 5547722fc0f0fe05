#pragma once
// Scaling the picture (32-bit pixels) onto its rectangle of the window, done on the CPU.
//   - Nearest: every window pixel is one picture pixel, so only the picture's own colours appear;
//     at a size that is no whole multiple, some rows and columns come out one pixel wider.
//   - Sharp: the picture is first enlarged by a whole number, each pixel a block of equal
//     pixels, and that enlargement is then fitted to the rectangle by linear filtering. The
//     number is the smallest that reaches the rectangle's size, so the linear step only ever
//     shrinks a little: a window pixel shows the picture pixel it lies in, or where a block's
//     edge falls inside it a blend of the two picture rows (columns) it covers. Every row looks
//     as tall as every other, and the edges stay crisp.

#include <cstdint>
#include <span>
#include <vector>

#include "scaling/window_layout.h"

namespace tolmerak {

enum class Scaling : uint8_t { kSharp, kNearest };

// The input row (or column) that output row `out` of `outSize` shows, for `inSize` input rows:
// the one under the output row's centre.
constexpr int NearestSource(int out, int outSize, int inSize) {
  return static_cast<int>((int64_t{2} * out + 1) * inSize / (int64_t{2} * outSize));
}

// The whole number by which sharp scaling first enlarges `inSize` pixels for `outSize`: the
// smallest that reaches it, at least 1.
constexpr int SharpFactor(int inSize, int outSize) {
  return inSize > 0 && outSize > inSize ? (outSize + inSize - 1) / inSize : 1;
}

// What one output row (or column) of sharp scaling shows: input `first`, blended with input
// `second` by `weight` 256ths (0 where it shows `first` alone; then `second` equals `first`).
struct SharpTap {
  int first = 0;
  int second = 0;
  uint32_t weight = 0;
  friend bool operator==(const SharpTap&, const SharpTap&) = default;
};

// The taps of the `outSize` output rows for `inSize` input rows.
std::vector<SharpTap> SharpTaps(int inSize, int outSize);

// Scales `in` (inWidth × inHeight, `inPitch` pixels a row) onto the rectangle `to` of `out`
// (`outPitch` pixels a row), which must hold it.
void ScaleNearest(std::span<const uint32_t> in, int inWidth, int inHeight, int inPitch,
                  std::span<uint32_t> out, int outPitch, ScreenRect to);

// Sharp scaling, with the tables and rows it needs kept from one picture to the next. It does
// only the work the size asks for: along an axis whose factor is a whole number it copies
// pixels, and it blends only the rows where a block's edge falls inside a window pixel (and,
// across, every column where the factor isn't whole).
class SharpScaler {
 public:
  // As ScaleNearest. Each of the four bytes of a pixel is blended on its own.
  void Scale(std::span<const uint32_t> in, int inWidth, int inHeight, int inPitch,
             std::span<uint32_t> out, int outPitch, ScreenRect to);

 private:
  // Input row `source` scaled across into `line`.
  void ScaleAcross(const uint32_t* source, uint32_t* line);

  int inWidth_ = 0, inHeight_ = 0, outWidth_ = 0, outHeight_ = 0;
  std::vector<SharpTap> columns_, rows_;
  std::vector<uint16_t> columnWeights_;  // a weight for every byte of a line
  std::vector<uint32_t> left_, right_;   // the two input pixels of every column
  // Across is a whole number of output columns to every input column (0 where it isn't).
  int wholeAcross_ = 0;
  std::vector<uint32_t> lines_[2];
  std::vector<uint32_t> blended_;  // two input rows blended, before they are scaled across
};

}  // namespace tolmerak
