#pragma once
// The picture on the page. The latest picture is kept; drawing it puts it on the page at its own
// size (Module.tolmerak.picture, for screenshots and for whoever reads the page's picture), from
// where the page shows it on the visitor's canvas by the window's sharp scaling (picture.js).
//
// While the page is hidden nothing is drawn; the picture waits for the page to be seen again.

#include <cstdint>
#include <vector>

#include "pc/host.h"

namespace tolmerak {

class PagePicture {
 public:
  // Keeps the picture, shown at `at` of the run, for the next Draw.
  void Keep(const Picture& picture, Nanos at);
  // Draws the kept picture if it is new. Nothing while the page is hidden.
  void Draw();

 private:
  std::vector<uint8_t> pixels_;  // the kept picture, and its DAC
  Palette palette_{};
  std::vector<uint32_t> rgba_;  // the kept picture in bytes R, G, B, A, once drawn
  int width_ = 0, height_ = 0;
  double at_ = 0;  // milliseconds of the run
  bool drawn_ = true;
};

}  // namespace tolmerak
