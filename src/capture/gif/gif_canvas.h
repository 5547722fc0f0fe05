#pragma once
// What the GIF canvas shows and how to change it into the next picture: the smallest rectangle
// whose displayed colours differ, written as one image.

#include <array>
#include <cstdint>
#include <vector>

#include "capture/gif/gif_global_table.h"
#include "capture/gif/gif_image.h"
#include "capture/gif/gif_image_encoder.h"
#include "pc/vga/picture.h"

namespace tolmerak {

// A presented picture, copied, with its DAC widened to 8-bit colours and the source of every
// canvas row and column: canvas row Y shows picture row Y * height / 480, so a 320 × 200 picture
// has each pixel twice across and each row two or three times down.
struct CanvasPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  ColourTable colours{};
  std::array<int16_t, kCanvasWidth> sourceColumn{};
  std::array<int16_t, kCanvasHeight> sourceRow{};

  void Assign(const Picture& picture);
  bool SameSize(const CanvasPicture& other) const {
    return width == other.width && height == other.height;
  }
  // The colour shown at canvas pixel (x, y).
  uint32_t ColourAt(int x, int y) const {
    return colours[pixels[static_cast<size_t>(sourceRow[y] * width + sourceColumn[x])]];
  }
};

class GifCanvas {
 public:
  // Fills `image` with what turns the canvas into `next`, and takes `next` as the canvas. Returns
  // false, leaving `image` alone, when every pixel would look as it does now. The first picture
  // is written whole. New colours may take entries of `global`.
  bool Change(const CanvasPicture& next, GlobalTable& global, GifImage& image);

  const CanvasPicture& Shown() const { return shown_; }

 private:
  struct Box {
    int left = kCanvasWidth, top = kCanvasHeight, right = -1, bottom = -1;  // inclusive
    bool Empty() const { return right < left; }
  };

  Box ChangedBoxSameSize(const CanvasPicture& next) const;
  Box ChangedBoxOnCanvas(const CanvasPicture& next) const;
  void FillCells(const CanvasPicture& next, const Box& box);

  CanvasPicture shown_;
  bool hasShown_ = false;
  // Per pixel of the rectangle: the picture's index, plus kUnchanged where the canvas shows that
  // colour already.
  std::vector<uint16_t> cells_;
  GifImageEncoder encoder_;
};

}  // namespace tolmerak
