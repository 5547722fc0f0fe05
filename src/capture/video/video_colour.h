#pragma once
// 32-bit pixels (0x00RRGGBB, full range) to BT.709 limited-range Y'CbCr 4:2:0: each chroma sample
// is the mean of the 2 × 2 pixels it covers. Done here rather than by a general scaler, as it is
// the one conversion every H.264 and VP9 frame needs and the encoder waits for it.

#include <cstdint>

namespace tolmerak {

struct YuvPlanes {
  uint8_t* y;
  int yPitch;
  uint8_t* u;
  int uPitch;
  uint8_t* v;
  int vPitch;
};

// `width` and `height` even; `pitch` in pixels.
void ToYuv420Bt709(const uint32_t* rgb, int width, int height, int pitch, const YuvPlanes& out);

}  // namespace tolmerak
