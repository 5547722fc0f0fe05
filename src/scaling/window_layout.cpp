/*
 * Fits a centred 4:3 rectangle into the window and picks the opening size, all in integers.
 */
#include "scaling/window_layout.h"

#include <cstdint>

namespace tolmerak {

ScreenRect PictureRect(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  ScreenRect rect;
  // Full width if the window is at most 4:3 wide, else full height.
  if (int64_t{width} * 3 <= int64_t{height} * 4) {
    rect.w = width;
    rect.h = static_cast<int>(int64_t{width} * 3 / 4);
  } else {
    rect.h = height;
    rect.w = static_cast<int>(int64_t{height} * 4 / 3);
  }
  // An odd leftover pixel goes right or below: 1365 × 768 gives w 1024, x 170.
  rect.x = (width - rect.w) / 2;
  rect.y = (height - rect.h) / 2;
  return rect;
}

WindowSize DefaultWindowSize(WindowSize usable, WindowSize frame) {
  // Starts at 2, untested, so a smaller desktop still gets 640 × 480.
  int times = kMinimumWindow.w / kOpeningStep.w;
  while (kOpeningStep.w * (times + 1) + frame.w <= usable.w &&
         kOpeningStep.h * (times + 1) + frame.h <= usable.h)
    ++times;
  return {kOpeningStep.w * times, kOpeningStep.h * times};
}

}  // namespace tolmerak
