#pragma once
// A sampled picture as a frame of the video: its colours from the DAC in 32-bit pixels
// (0x00RRGGBB), scaled over the whole frame as the window scales it.

#include <cstdint>
#include <span>
#include <vector>

#include "capture/video/video_queue.h"
#include "scaling/picture_scale.h"

namespace tolmerak {

class VideoFramePainter {
 public:
  explicit VideoFramePainter(Scaling scaling) : scaling_(scaling) {}

  // Paints `picture` over all of `out` (width × height, `pitch` pixels a row).
  void Paint(const SampledPicture& picture, std::span<uint32_t> out, int width, int height,
             int pitch);

 private:
  Scaling scaling_;
  SharpScaler sharp_;
  std::vector<uint32_t> colours_;
};

}  // namespace tolmerak
