/*
 * Turns a picture's palette indices into 32-bit colours at its own size, then scales those over
 * the whole frame.
 */
#include "capture/video/video_frame.h"

namespace tolmerak {

void VideoFramePainter::Paint(const SampledPicture& picture, std::span<uint32_t> out, int width,
                              int height, int pitch) {
  // A pixel is one byte, so 256 entries cover every index.
  uint32_t rgb[256];
  for (size_t i = 0; i < 256; ++i) {
    const Rgb& c = picture.palette[i];
    rgb[i] = uint32_t{Widen6To8(c.r)} << 16 | uint32_t{Widen6To8(c.g)} << 8 | Widen6To8(c.b);
  }
  // Reused from call to call, so threads painting at once need a painter each.
  colours_.resize(picture.pixels.size());
  for (size_t i = 0; i < picture.pixels.size(); ++i) colours_[i] = rgb[picture.pixels[i]];
  const ScreenRect whole{0, 0, width, height};
  if (scaling_ == Scaling::kSharp) {
    sharp_.Scale(colours_, picture.width, picture.height, picture.width, out, pitch, whole);
  } else {
    ScaleNearest(colours_, picture.width, picture.height, picture.width, out, pitch, whole);
  }
}

}  // namespace tolmerak
