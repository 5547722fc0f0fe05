#pragma once
// Where the picture goes in the window, and how large the window opens. Both modes fill a 4:3
// screen, as on a monitor: 320 × 200 pixels are 1.2 times as tall as wide, 640 × 480 pixels
// square. The picture takes the largest 4:3 rectangle the window holds, centred, with black bars
// on the other sides.

namespace tolmerak {

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct WindowSize {
  int w = 0, h = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The smallest the window may be: the 640 × 480 screen one to one.
inline constexpr WindowSize kMinimumWindow{640, 480};

// The picture's rectangle in an output of `width` × `height` pixels. Empty when the output is.
ScreenRect PictureRect(int width, int height);

// The step the opening size grows by: a quarter of the 640 × 480 screen, so that every size is
// a whole number of window pixels to each 320 × 200 pixel across and every 640 × 480 pixel is a
// block of equal size or, at odd multiples, sharp scaling's one blended row and column in three.
inline constexpr WindowSize kOpeningStep{320, 240};

// The size the window opens at: the largest whole multiple of 320 × 240 that fits into `usable`
// (the desktop's area for windows) together with the window's `frame` (its borders and title
// bar, both sides added up), and never below kMinimumWindow.
WindowSize DefaultWindowSize(WindowSize usable, WindowSize frame);

}  // namespace tolmerak
