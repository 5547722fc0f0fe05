#pragma once
// The PNG encoder behind screenshots and --frames.

#include <cstdio>
#include <filesystem>

#include "capture/capture.h"
#include "pc/vga/picture.h"

namespace tolmerak {

// Writes the picture to an open file as an 8-bit indexed PNG with the DAC palette and its pixel
// aspect; `path` names the file in the CaptureError a failure throws. Leaves the file open.
void EncodePng(const Picture& picture, std::FILE* file, const std::filesystem::path& path);

// The same for an RGB picture, with square pixels.
void EncodePng(const RgbImage& image, std::FILE* file, const std::filesystem::path& path);

// The pixel aspect for pHYs as pixels per unit across and down: a 320 × 200 picture fills the
// same 4:3 screen as a 640 × 480 one, so its pixels are 1.2 times as tall as wide (6, 5).
struct PixelsPerUnit {
  uint32_t x = 1, y = 1;
};
PixelsPerUnit PixelAspect(int width, int height);

}  // namespace tolmerak
