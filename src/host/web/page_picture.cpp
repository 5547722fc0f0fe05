/*
 * Turns the latest palette picture into RGBA and puts it on the page. Keep stores a picture and
 * marks it as new; Draw converts and shows it once, and further calls do nothing until the next
 * Keep. Pictures that are kept but not drawn before the next one are simply replaced.
 */
#include "host/web/page_picture.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

namespace tolmerak {
namespace {

// clang-format off
EM_JS(int, PageHidden, (), { return document.hidden ? 1 : 0; });

// The picture at its own size, in Module.tolmerak.picture (a canvas not on the page), and then
// on the visitor's canvas.
EM_JS(void, PutPicture, (const uint8_t* rgba, int width, int height, double at), {
  const t = Module.tolmerak;
  if (!t.picture) t.picture = document.createElement('canvas');
  if (t.picture.width != width || t.picture.height != height) {
    // Setting a canvas's size clears it, even to the same size, so it is set only on a change.
    t.picture.width = width;
    t.picture.height = height;
  }
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  t.picture.getContext('2d', {alpha : false}).putImageData(new ImageData(bytes, width, height), 0, 0);
  t.show();
  if (t.onPresent) t.onPresent(at);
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
  // Returns with drawn_ unchanged, so a picture kept while the page is hidden is still drawn by a
  // later call.
  if (drawn_ || PageHidden()) return;
  std::array<uint32_t, 256> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    const Rgb& c = palette_[i];
    // WebAssembly memory is little-endian, so red goes in the lowest byte: full red is 0xFF0000FF
    // and lies in memory as FF 00 00 FF.
    colours[i] = 0xFF000000u | uint32_t{Widen6To8(c.b)} << 16 | uint32_t{Widen6To8(c.g)} << 8 |
                 Widen6To8(c.r);
  }
  rgba_.resize(pixels_.size());
  std::transform(pixels_.begin(), pixels_.end(), rgba_.begin(),
                 [&](uint8_t index) { return colours[index]; });
  PutPicture(reinterpret_cast<const uint8_t*>(rgba_.data()), width_, height_, at_);
  drawn_ = true;
}

}  // namespace tolmerak
