#include "scaling/picture_scale.h"

#include <algorithm>

namespace tolmerak {
std::vector<SharpTap> SharpTaps(int inSize, int outSize) {
  std::vector<SharpTap> taps(static_cast<size_t>(std::max(outSize, 0)));
  if (inSize <= 0) return taps;
  const int64_t factor = SharpFactor(inSize, outSize);
  const int64_t enlarged = inSize * factor;
  const int64_t step = int64_t{2} * outSize;
  for (int x = 0; x < outSize; ++x) {
    // The output pixel's centre, in pixels of the enlargement, less half a pixel: it lies that
    // far past the centre of enlargement pixel `below`. Counted in steps of 1 / (2 outSize).
    const int64_t at = (int64_t{2} * x + 1) * enlarged - outSize;
    const int64_t below = at <= 0 ? 0 : at / step;
    const int64_t fraction = at <= 0 ? 0 : (at % step) * 256 / step;
    const int64_t above = std::min(below + 1, enlarged - 1);
    SharpTap& tap = taps[static_cast<size_t>(x)];
    tap.first = static_cast<int>(below / factor);
    const int second = static_cast<int>(above / factor);
    if (second != tap.first && fraction > 0) {
      tap.second = second;
      tap.weight = static_cast<uint32_t>(fraction);
    } else {
      tap.second = tap.first;
    }
  }
  return taps;
}

void ScaleNearest(std::span<const uint32_t> in, int inWidth, int inHeight, int inPitch,
                  std::span<uint32_t> out, int outPitch, ScreenRect to) {
  if (to.w <= 0 || to.h <= 0 || inWidth <= 0 || inHeight <= 0) return;
  std::vector<int> column(static_cast<size_t>(to.w));
  for (int x = 0; x < to.w; ++x) column[static_cast<size_t>(x)] = NearestSource(x, to.w, inWidth);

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

const uint32_t* SharpScaler::Line(std::span<const uint32_t> in, int inPitch, int row) {
  for (int slot = 0; slot < 2; ++slot)
    if (lineRow_[slot] == row) return lines_[slot].data();
  // Rows are asked for top to bottom: the line with the row above is no longer needed.
  const int slot = lineRow_[0] < lineRow_[1] ? 0 : 1;
  const uint32_t* source = &in[static_cast<size_t>(row) * inPitch];
  for (int x = 0; x < outWidth_; ++x) {
    const SharpTap& tap = columns_[static_cast<size_t>(x)];
    left_[static_cast<size_t>(x)] = source[tap.first];
    right_[static_cast<size_t>(x)] = source[tap.second];
  }
  BlendBytes(left_.data(), right_.data(), columnWeights_.data(), lines_[slot].data());
  lineRow_[slot] = row;
  return lines_[slot].data();
}

// Each byte of `a` and `b` mixed, `weights` 256ths of `b`, a weight to every byte.
void SharpScaler::BlendBytes(const uint32_t* a, const uint32_t* b, const uint16_t* weights,
                             uint32_t* out) const {
  // Byte by byte in 16 bits, which the compiler does many at a time.
  const auto* from = reinterpret_cast<const uint8_t*>(a);
  const auto* to = reinterpret_cast<const uint8_t*>(b);
  auto* result = reinterpret_cast<uint8_t*>(out);
  const size_t bytes = static_cast<size_t>(outWidth_) * 4;
  for (size_t i = 0; i < bytes; ++i) {
    const uint16_t weight = weights[i];
    result[i] = static_cast<uint8_t>(
        (uint16_t(from[i] * uint16_t(256 - weight)) + uint16_t(to[i] * weight)) >> 8);
  }
}

// As BlendBytes, with one weight for all.
void SharpScaler::BlendRows(const uint32_t* a, const uint32_t* b, uint16_t weight,
                            uint32_t* out) const {
  const auto* from = reinterpret_cast<const uint8_t*>(a);
  const auto* to = reinterpret_cast<const uint8_t*>(b);
  auto* result = reinterpret_cast<uint8_t*>(out);
  const size_t bytes = static_cast<size_t>(outWidth_) * 4;
  const uint16_t keep = static_cast<uint16_t>(256 - weight);
  for (size_t i = 0; i < bytes; ++i)
    result[i] = static_cast<uint8_t>((uint16_t(from[i] * keep) + uint16_t(to[i] * weight)) >> 8);
}

void SharpScaler::Scale(std::span<const uint32_t> in, int inWidth, int inHeight, int inPitch,
                        std::span<uint32_t> out, int outPitch, ScreenRect to) {
  if (to.w <= 0 || to.h <= 0 || inWidth <= 0 || inHeight <= 0) return;
  if (inWidth != inWidth_ || to.w != outWidth_) {
    columns_ = SharpTaps(inWidth, to.w);
    columnWeights_.resize(columns_.size() * 4);
    for (size_t x = 0; x < columns_.size(); ++x)
      std::fill_n(&columnWeights_[x * 4], 4, static_cast<uint16_t>(columns_[x].weight));
    for (auto& line : lines_) line.assign(columns_.size(), 0);
    left_.assign(columns_.size(), 0);
    right_.assign(columns_.size(), 0);
  }
  if (inHeight != inHeight_ || to.h != outHeight_) rows_ = SharpTaps(inHeight, to.h);
  inWidth_ = inWidth;
  inHeight_ = inHeight;
  outWidth_ = to.w;
  outHeight_ = to.h;
  lineRow_[0] = lineRow_[1] = -1;  // a new picture

  for (int y = 0; y < to.h; ++y) {
    const SharpTap& tap = rows_[static_cast<size_t>(y)];
    uint32_t* line = &out[static_cast<size_t>(to.y + y) * outPitch + to.x];
    const uint32_t* upper = Line(in, inPitch, tap.first);
    if (tap.weight == 0) {
      std::copy_n(upper, to.w, line);
      continue;
    }
    const uint32_t* lower = Line(in, inPitch, tap.second);
    BlendRows(upper, lower, static_cast<uint16_t>(tap.weight), line);
  }
}

}  // namespace tolmerak
