#include "capture/video/video_colour.h"

#include <cstddef>

namespace tolmerak {

namespace {

// BT.709: Y' = 0.2126 R + 0.7152 G + 0.0722 B; Cb = (B - Y') / 1.8556; Cr = (R - Y') / 1.5748;
// Y' to 16..235 and Cb, Cr to 16..240 (219 and 224 steps for 255).
constexpr double kR = 0.2126, kG = 0.7152, kB = 0.0722;
constexpr double kLuma = 219.0 / 255.0, kChroma = 224.0 / 255.0;

constexpr int32_t Fixed(double value, int bits) {
  const double scaled = value * static_cast<double>(int64_t{1} << bits);
  return static_cast<int32_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

// Coefficients in 16 fraction bits; chroma comes from the sum of four pixels, so its products
// have 18.
constexpr int kYBits = 16, kCBits = 18;
constexpr int32_t kYR = Fixed(kLuma * kR, kYBits), kYG = Fixed(kLuma * kG, kYBits),
                  kYB = Fixed(kLuma * kB, kYBits);
constexpr int32_t kUR = Fixed(-kChroma * kR / (2 * (1 - kB)), kYBits),
                  kUG = Fixed(-kChroma * kG / (2 * (1 - kB)), kYBits),
                  kUB = Fixed(kChroma * 0.5, kYBits);
constexpr int32_t kVR = Fixed(kChroma * 0.5, kYBits),
                  kVG = Fixed(-kChroma * kG / (2 * (1 - kR)), kYBits),
                  kVB = Fixed(-kChroma * kB / (2 * (1 - kR)), kYBits);
constexpr int32_t kYOffset = (16 << kYBits) + (1 << (kYBits - 1));
constexpr int32_t kCOffset = (128 << kCBits) + (1 << (kCBits - 1));

inline int32_t R(uint32_t p) { return static_cast<int32_t>(p >> 16 & 0xff); }
inline int32_t G(uint32_t p) { return static_cast<int32_t>(p >> 8 & 0xff); }
inline int32_t B(uint32_t p) { return static_cast<int32_t>(p & 0xff); }

inline uint8_t Luma(uint32_t p) {
  return static_cast<uint8_t>((kYR * R(p) + kYG * G(p) + kYB * B(p) + kYOffset) >> kYBits);
}

}  // namespace

// Plain loops over each row, which the compiler turns into vector code (and, where the CPU has
// them, into code for its wider vectors).
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void ToYuv420Bt709(const uint32_t* rgb, int width, int height, int pitch, const YuvPlanes& out) {
  for (int y = 0; y < height; y += 2) {
    const uint32_t* top = rgb + static_cast<ptrdiff_t>(y) * pitch;
    const uint32_t* bottom = top + pitch;
    uint8_t* yTop = out.y + static_cast<ptrdiff_t>(y) * out.yPitch;
    uint8_t* yBottom = yTop + out.yPitch;
    uint8_t* u = out.u + static_cast<ptrdiff_t>(y / 2) * out.uPitch;
    uint8_t* v = out.v + static_cast<ptrdiff_t>(y / 2) * out.vPitch;
    for (int x = 0; x < width; ++x) yTop[x] = Luma(top[x]);
    for (int x = 0; x < width; ++x) yBottom[x] = Luma(bottom[x]);
    for (int x = 0; x < width / 2; ++x) {
      const uint32_t a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
      const int32_t r = R(a) + R(b) + R(c) + R(d), g = G(a) + G(b) + G(c) + G(d),
                    bl = B(a) + B(b) + B(c) + B(d);
      u[x] = static_cast<uint8_t>((kUR * r + kUG * g + kUB * bl + kCOffset) >> kCBits);
      v[x] = static_cast<uint8_t>((kVR * r + kVG * g + kVB * bl + kCOffset) >> kCBits);
    }
  }
}

}  // namespace tolmerak
