#include "host/web/page_picture.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

namespace tolmerak {
namespace {

// clang-format off
EM_JS(int, PageHidden, (), { return document.hidden ? 1 : 0; });

// The canvas's size in device pixels, as the page last measured it (0 before it has).
EM_JS(void, ShownSize, (int* width, int* height), {
  const size = Module.tolmerak.deviceSize || {width : 0, height : 0};
  HEAP32[width >> 2] = size.width;
  HEAP32[height >> 2] = size.height;
});

// The picture at its own size, in Module.tolmerak.picture (a canvas not on the page).
EM_JS(void, PutPicture, (const uint8_t* rgba, int width, int height, double at), {
  const t = Module.tolmerak;
  if (!t.picture) t.picture = document.createElement('canvas');
  if (t.picture.width != width || t.picture.height != height) {
    t.picture.width = width;
    t.picture.height = height;
  }
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  t.picture.getContext('2d', {alpha : false}).putImageData(new ImageData(bytes, width, height), 0, 0);
  if (t.onPresent) t.onPresent(at);
});

// The scaled picture on the visitor's canvas, one canvas pixel a device pixel.
EM_JS(void, PutShown, (const uint8_t* rgba, int width, int height), {
  const canvas = Module.canvas;
  if (canvas.width != width || canvas.height != height) {
    canvas.width = width;
    canvas.height = height;
  }
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  canvas.getContext('2d', {alpha : false}).putImageData(new ImageData(bytes, width, height), 0, 0);
});
// clang-format on

}  // namespace

void PagePicture::Keep(const Picture& picture, Nanos at) {
  pixels_.assign(picture.pixels.begin(), picture.pixels.end());
  palette_ = *picture.palette;
  width_ = picture.width;
  height_ = picture.height;
  at_ = std::chrono::duration<double, std::milli>(at).count();
  drawn_ = false;
}

void PagePicture::Draw() {
  if (pixels_.empty() || PageHidden()) return;
  int width = 0, height = 0;
  ShownSize(&width, &height);
  const bool resized = width != shownWidth_ || height != shownHeight_;
  if (drawn_ && !resized) return;
  if (!drawn_) {
    std::array<uint32_t, 256> colours{};
    for (size_t i = 0; i < colours.size(); ++i) {
      const Rgb& c = palette_[i];
      colours[i] = 0xFF000000u | uint32_t{Widen6To8(c.b)} << 16 | uint32_t{Widen6To8(c.g)} << 8 |
                   Widen6To8(c.r);
    }
    rgba_.resize(pixels_.size());
    std::transform(pixels_.begin(), pixels_.end(), rgba_.begin(),
                   [&](uint8_t index) { return colours[index]; });
    PutPicture(reinterpret_cast<const uint8_t*>(rgba_.data()), width_, height_, at_);
    drawn_ = true;
  }
  shownWidth_ = width;
  shownHeight_ = height;
  // Not measured yet: the picture at its own size, until the page knows its canvas.
  if (width <= 0 || height <= 0) {
    PutShown(reinterpret_cast<const uint8_t*>(rgba_.data()), width_, height_);
    return;
  }
  scaled_.resize(static_cast<size_t>(width) * height);
  scaler_.Scale(rgba_, width_, height_, width_, scaled_, width, ScreenRect{0, 0, width, height});
  PutShown(reinterpret_cast<const uint8_t*>(scaled_.data()), width, height);
}

}  // namespace tolmerak
