#pragma once
// The picture on the page. The latest picture is kept; drawing it puts it on the page twice: at
// its own size (for screenshots, and for whoever reads the page's picture), and on the canvas
// the visitor sees, at that canvas's size in device pixels, by the window's sharp scaling: each
// pixel a block of whole device pixels, a blended device pixel where a block's edge falls inside
// one. The browser then shows the canvas one to one, at any devicePixelRatio.
//
// While the page is hidden nothing is drawn; the picture waits for the page to be seen again.

#include <cstdint>
#include <vector>

#include "pc/host.h"
#include "scaling/picture_scale.h"

namespace tolmerak {

class PagePicture {
 public:
  // Keeps the picture, shown at `at` of the run, for the next Draw.
  void Keep(const Picture& picture, Nanos at);
  // Draws the kept picture if it is new, or the canvas has another size now. Nothing while the
  // page is hidden.
  void Draw();

 private:
  std::vector<uint8_t> pixels_;  // the kept picture, and its DAC
  Palette palette_{};
  std::vector<uint32_t> rgba_;  // the kept picture in bytes R, G, B, A, once drawn
  int width_ = 0, height_ = 0;
  double at_ = 0;  // milliseconds of the run
  bool drawn_ = true;
  int shownWidth_ = 0, shownHeight_ = 0;
  SharpScaler scaler_;
  std::vector<uint32_t> scaled_;
};

}  // namespace tolmerak
