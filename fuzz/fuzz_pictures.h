#pragma once
// Pictures made from fuzz input for the encoders: either mode, arbitrary DAC entries, boxes of
// arbitrary indices over the last picture; and the 0xRRGGBB canvas a viewer shows of one.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

#include "pc/vga/picture.h"

namespace tolmerak::fuzz {

struct OwnPicture {
  VideoMode mode = VideoMode::k13h;
  int width = 320, height = 200;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200);
  Palette palette{};

  Picture View() const { return {mode, width, height, pixels, &palette}; }
};

// The next picture: `last` with some boxes and DAC entries changed, or in the other mode.
inline OwnPicture NextPicture(FuzzedDataProvider& input, OwnPicture picture) {
  if (input.ConsumeIntegralInRange<int>(0, 15) == 0) {
    picture.mode = picture.mode == VideoMode::k13h ? VideoMode::k12h : VideoMode::k13h;
    picture.width = picture.mode == VideoMode::k13h ? 320 : 640;
    picture.height = picture.mode == VideoMode::k13h ? 200 : 480;
    picture.pixels.assign(static_cast<size_t>(picture.width * picture.height), 0);
  }
  const uint8_t highest = picture.mode == VideoMode::k13h ? 255 : 15;
  for (int boxes = input.ConsumeIntegralInRange<int>(0, 4); boxes > 0; --boxes) {
    const int x1 = input.ConsumeIntegralInRange<int>(0, picture.width - 1);
    const int y1 = input.ConsumeIntegralInRange<int>(0, picture.height - 1);
    const int x2 = std::min(picture.width - 1, x1 + input.ConsumeIntegralInRange<int>(0, 80));
    const int y2 = std::min(picture.height - 1, y1 + input.ConsumeIntegralInRange<int>(0, 60));
    const uint8_t index = input.ConsumeIntegralInRange<uint8_t>(0, highest);
    const bool noisy = input.ConsumeBool();
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        picture.pixels[static_cast<size_t>(y * picture.width + x)] =
            noisy ? static_cast<uint8_t>((index + x * 7 + y * 13) % (highest + 1)) : index;
      }
    }
  }
  for (int entries = input.ConsumeIntegralInRange<int>(0, 6); entries > 0; --entries) {
    Rgb& entry = picture.palette[input.ConsumeIntegral<uint8_t>()];
    entry = {input.ConsumeIntegralInRange<uint8_t>(0, 63),
             input.ConsumeIntegralInRange<uint8_t>(0, 63),
             input.ConsumeIntegralInRange<uint8_t>(0, 63)};
  }
  return picture;
}

inline uint32_t Colour(const Rgb& dac) {
  return uint32_t{Widen6To8(dac.r)} << 16 | uint32_t{Widen6To8(dac.g)} << 8 | Widen6To8(dac.b);
}

// The 640 × 480 canvas: each canvas pixel shows picture pixel (x * width / 640, y * height / 480).
inline std::vector<uint32_t> OnCanvas(const OwnPicture& picture) {
  std::vector<uint32_t> canvas(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int sx = x * picture.width / 640, sy = y * picture.height / 480;
      canvas[static_cast<size_t>(y * 640 + x)] =
          Colour(picture.palette[picture.pixels[static_cast<size_t>(sy * picture.width + sx)]]);
    }
  }
  return canvas;
}

}  // namespace tolmerak::fuzz
