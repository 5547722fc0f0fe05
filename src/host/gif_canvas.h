#pragma once
// What the GIF canvas shows and how to change it into the next picture: the smallest rectangle
// whose displayed colours differ, unchanged pixels inside it transparent, and a local colour table
// only when the picture's DAC shows a pixel in it differently from the global table.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/picture.h"

namespace tolmerak {

inline constexpr int kCanvasWidth = 640;
inline constexpr int kCanvasHeight = 480;

// 0xRRGGBB, 8 bits a component.
using ColourTable = std::array<uint32_t, 256>;

// A presented picture, copied, with its DAC widened to 8-bit colours and the source of every
// canvas row and column: canvas row Y shows picture row Y * height / 480, so a 320 × 200 picture
// has each pixel twice across and each row two or three times down.
struct CanvasPicture {
  VideoMode mode = VideoMode::k13h;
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

// One GIF image: a rectangle of the canvas, its pixel indices row by row, the index that leaves
// the canvas as it is (or -1), and its own colour table (`localSize` entries of `local`, a power
// of two) or 0 to use the global one.
struct GifImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  int transparent = -1;
  int localSize = 0;
  ColourTable local{};
};

class GifCanvas {
 public:
  // The global colour table every image is measured against.
  explicit GifCanvas(const ColourTable& global) : global_(global) {}

  // Fills `image` with what turns the canvas into `next`, and takes `next` as the canvas. Returns
  // false, leaving `image` alone, when every pixel would look as it does now. The first picture
  // is written whole.
  bool Change(const CanvasPicture& next, GifImage& image);

  const CanvasPicture& Shown() const { return shown_; }

 private:
  struct Box {
    int left = kCanvasWidth, top = kCanvasHeight, right = -1, bottom = -1;  // inclusive
    bool Empty() const { return right < left; }
  };

  Box ChangedBoxSameSize(const CanvasPicture& next) const;
  Box ChangedBoxOnCanvas(const CanvasPicture& next) const;
  void FillCells(const CanvasPicture& next, const Box& box);
  void Encode(const CanvasPicture& next, const Box& box, GifImage& image) const;

  ColourTable global_;
  CanvasPicture shown_;
  bool hasShown_ = false;
  // Per pixel of the rectangle: the picture's index, plus kUnchanged where the canvas shows that
  // colour already.
  std::vector<uint16_t> cells_;
};

}  // namespace tolmerak
