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

namespace {

// Each of `count` pixels of `source` as `times` equal pixels of `line`; a fixed `Times` lets the
// compiler write each block at once.
template <int Times>
void Widen(const uint32_t* source, int count, uint32_t* line) {
  for (int x = 0; x < count; ++x, line += Times)
    for (int i = 0; i < Times; ++i) line[i] = source[x];
}

void Widen(const uint32_t* source, int count, int times, uint32_t* line) {
  switch (times) {
    case 1:
      std::copy_n(source, count, line);
      return;
    case 2:
      return Widen<2>(source, count, line);
    case 3:
      return Widen<3>(source, count, line);
    case 4:
      return Widen<4>(source, count, line);
    case 5:
      return Widen<5>(source, count, line);
    case 6:
      return Widen<6>(source, count, line);
    case 8:
      return Widen<8>(source, count, line);
    default:
      for (int x = 0; x < count; ++x, line += times) std::fill_n(line, times, source[x]);
  }
}

}  // namespace

void ScaleNearest(std::span<const uint32_t> in, int inWidth, int inHeight, int inPitch,
                  std::span<uint32_t> out, int outPitch, ScreenRect to) {
  if (to.w <= 0 || to.h <= 0 || inWidth <= 0 || inHeight <= 0) return;
  std::vector<int> column(static_cast<size_t>(to.w));
  for (int x = 0; x < to.w; ++x) column[static_cast<size_t>(x)] = NearestSource(x, to.w, inWidth);

  // A whole number of window columns to every picture column: blocks of equal pixels.
  const int wholeAcross = to.w % inWidth == 0 ? to.w / inWidth : 0;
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
    if (wholeAcross > 0) {
      Widen(source, inWidth, wholeAcross, line);
    } else {
      for (int x = 0; x < to.w; ++x) line[x] = source[column[static_cast<size_t>(x)]];
    }
    previous = row;
  }
}

namespace {

// Each byte of `a` and `b` (`width` pixels) mixed into `out`, `weights` 256ths of `b`, a weight to
// every byte. Byte by byte in 16 bits, which the compiler does many at a time.
void BlendBytes(const uint32_t* a, const uint32_t* b, const uint16_t* weights, uint32_t* out,
                int width) {
  const auto* from = reinterpret_cast<const uint8_t*>(a);
  const auto* to = reinterpret_cast<const uint8_t*>(b);
  auto* result = reinterpret_cast<uint8_t*>(out);
  const size_t bytes = static_cast<size_t>(width) * 4;
  for (size_t i = 0; i < bytes; ++i) {
    const uint16_t weight = weights[i];
    result[i] = static_cast<uint8_t>(
        (uint16_t(from[i] * uint16_t(256 - weight)) + uint16_t(to[i] * weight)) >> 8);
  }
}

// Rows `a` and `b` of `width` pixels mixed into `out`, `weight` 256ths of `b`.
void BlendRows(const uint32_t* a, const uint32_t* b, uint16_t weight, uint32_t* out, int width) {
  // Byte by byte in 16 bits, which the compiler does many at a time.
  const auto* from = reinterpret_cast<const uint8_t*>(a);
  const auto* to = reinterpret_cast<const uint8_t*>(b);
  auto* result = reinterpret_cast<uint8_t*>(out);
  const size_t bytes = static_cast<size_t>(width) * 4;
  const uint16_t keep = static_cast<uint16_t>(256 - weight);
  for (size_t i = 0; i < bytes; ++i)
    result[i] = static_cast<uint8_t>((uint16_t(from[i] * keep) + uint16_t(to[i] * weight)) >> 8);
}

}  // namespace

void SharpScaler::ScaleAcross(const uint32_t* source, uint32_t* line) {
  if (wholeAcross_ > 0) {
    // Every input pixel becomes a block of equal pixels.
    Widen(source, inWidth_, wholeAcross_, line);
    return;
  }
  // The two input pixels of every column, then all of them blended at once: blends are too
  // frequent here (every other column at 1.5 times) to pick out one by one.
  for (int x = 0; x < outWidth_; ++x) {
    const SharpTap& tap = columns_[static_cast<size_t>(x)];
    left_[static_cast<size_t>(x)] = source[tap.first];
    right_[static_cast<size_t>(x)] = source[tap.second];
  }
  BlendBytes(left_.data(), right_.data(), columnWeights_.data(), line, outWidth_);
}

void SharpScaler::Scale(std::span<const uint32_t> in, int inWidth, int inHeight, int inPitch,
                        std::span<uint32_t> out, int outPitch, ScreenRect to) {
  if (to.w <= 0 || to.h <= 0 || inWidth <= 0 || inHeight <= 0) return;
  if (inWidth != inWidth_ || to.w != outWidth_) {
    columns_ = SharpTaps(inWidth, to.w);
    columnWeights_.resize(columns_.size() * 4);
    for (size_t x = 0; x < columns_.size(); ++x)
      std::fill_n(&columnWeights_[x * 4], 4, static_cast<uint16_t>(columns_[x].weight));
    left_.assign(columns_.size(), 0);
    right_.assign(columns_.size(), 0);
    wholeAcross_ = to.w % inWidth == 0 ? to.w / inWidth : 0;
    for (auto& line : lines_) line.assign(columns_.size(), 0);
    blended_.assign(static_cast<size_t>(inWidth), 0);
  }
  if (inHeight != inHeight_ || to.h != outHeight_) rows_ = SharpTaps(inHeight, to.h);
  inWidth_ = inWidth;
  inHeight_ = inHeight;
  outWidth_ = to.w;
  outHeight_ = to.h;

  // Rows are asked for top to bottom, so two lines hold every input row still needed: the one
  // scaled across last, and the one before it.
  int lineRow[2] = {-1, -1};
  int newer = 0;
  const auto across = [&](int row) -> const uint32_t* {
    if (lineRow[newer] == row) return lines_[newer].data();
    if (lineRow[1 - newer] == row) return lines_[1 - newer].data();
    newer = 1 - newer;
    ScaleAcross(&in[static_cast<size_t>(row) * inPitch], lines_[newer].data());
    lineRow[newer] = row;
    return lines_[newer].data();
  };
  // The output row above, if it shows input row `shownRow` alone.
  int shownRow = -1;
  for (int y = 0; y < to.h; ++y) {
    const SharpTap& tap = rows_[static_cast<size_t>(y)];
    uint32_t* line = &out[static_cast<size_t>(to.y + y) * outPitch + to.x];
    if (tap.weight == 0) {
      if (tap.first == shownRow) {
        std::copy_n(line - outPitch, to.w, line);
      } else if (wholeAcross_ > 0) {
        // Blended rows don't need it scaled across again: straight into the output.
        ScaleAcross(&in[static_cast<size_t>(tap.first) * inPitch], line);
      } else {
        std::copy_n(across(tap.first), to.w, line);
      }
      shownRow = tap.first;
      continue;
    }
    shownRow = -1;
    if (wholeAcross_ > 0) {
      // Blocks across: the two input rows blended first and then widened come to the same
      // pixels as the widened rows blended, for a fraction of the work.
      BlendRows(&in[static_cast<size_t>(tap.first) * inPitch],
                &in[static_cast<size_t>(tap.second) * inPitch], static_cast<uint16_t>(tap.weight),
                blended_.data(), inWidth);
      ScaleAcross(blended_.data(), line);
      continue;
    }
    const uint32_t* upper = across(tap.first);
    const uint32_t* lower = across(tap.second);
    // `upper` may have been scaled across before `lower`: both lines are still held.
    BlendRows(upper, lower, static_cast<uint16_t>(tap.weight), line, to.w);
  }
}

}  // namespace tolmerak
