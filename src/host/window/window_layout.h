#pragma once
// Where the picture goes in the window. Both modes fill a 4:3 screen, as on a monitor: 320 × 200
// pixels are 1.2 times as tall as wide, 640 × 480 pixels square. The picture takes the largest
// 4:3 rectangle the window holds, centred, with black bars on the other sides.

namespace tolmerak {

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The picture's rectangle in an output of `width` × `height` pixels. Empty when the output is.
ScreenRect PictureRect(int width, int height);

}  // namespace tolmerak
