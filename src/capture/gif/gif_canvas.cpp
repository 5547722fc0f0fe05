/*
 * Turns each new picture into an update of a 640 × 480 canvas. Change picks a comparison by
 * whether the picture size is the same, narrows the result to one bounding box, marks the cells in
 * it that already look right and hands them to the encoder. The comparisons and FillCells all read
 * shown_, so it is replaced only after the image is encoded. Colours are compared, not palette
 * indices, since two indices can show one colour.
 */
#include "capture/gif/gif_canvas.h"

#include <algorithm>
#include <cstring>

namespace tolmerak {
namespace {

// Rounds up for a >= 0 and b > 0. Canvas pixel x shows column x * w / 640 rounded down, so the
// first pixel showing column c is c * 640 / w rounded up.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

void CanvasPicture::Assign(const Picture& picture) {
  // The source maps depend on the size alone, so they are rebuilt only when it changes.
  if (picture.width != width || picture.height != height) {
    width = picture.width;
    height = picture.height;
    for (int x = 0; x < kCanvasWidth; ++x) {
      sourceColumn[x] = static_cast<int16_t>(x * width / kCanvasWidth);
    }
    for (int y = 0; y < kCanvasHeight; ++y) {
      sourceRow[y] = static_cast<int16_t>(y * height / kCanvasHeight);
    }
  }
  pixels.assign(picture.pixels.begin(), picture.pixels.end());
  for (size_t i = 0; i < colours.size(); ++i) {
    const Rgb& c = (*picture.palette)[i];
    colours[i] = static_cast<uint32_t>(Widen6To8(c.r)) << 16 |
                 static_cast<uint32_t>(Widen6To8(c.g)) << 8 | Widen6To8(c.b);
  }
}

bool GifCanvas::Change(const CanvasPicture& next, GlobalTable& global, GifImage& image) {
  Box box;
  if (!hasShown_) {
    box = {0, 0, kCanvasWidth - 1, kCanvasHeight - 1};
  } else if (next.SameSize(shown_)) {
    box = ChangedBoxSameSize(next);
  } else {
    box = ChangedBoxOnCanvas(next);
  }
  // An empty box leaves shown_ as it was, even if the new picture has other indices or another
  // size, because it looks the same.
  if (box.Empty()) return false;
  FillCells(next, box);
  encoder_.Encode({box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1, cells_,
                   &next.colours},
                  global, image);
  shown_ = next;
  hasShown_ = true;
  return true;
}

// Compares picture pixels rather than canvas pixels: the canvas shows the same picture scaled.
GifCanvas::Box GifCanvas::ChangedBoxSameSize(const CanvasPicture& next) const {
  const int w = next.width;
  const int h = next.height;
  const ColourTable& was = shown_.colours;
  const ColourTable& now = next.colours;
  // Equal indices prove equal rows only under equal palettes. Unequal bytes still go through the
  // colour comparison below, as duplicate palette entries may look alike.
  const bool samePalette = was == now;
  int x0 = w, x1 = -1, y0 = h, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* a = shown_.pixels.data() + static_cast<size_t>(y * w);
    const uint8_t* b = next.pixels.data() + static_cast<size_t>(y * w);
    if (samePalette && std::memcmp(a, b, static_cast<size_t>(w)) == 0) continue;
    const auto differs = [&](int x) { return was[a[x]] != now[b[x]]; };
    int left = 0;
    while (left < w && !differs(left)) ++left;
    if (left == w) continue;
    // Needs no lower bound: the column at left differs, so the scan stops there at the latest.
    int right = w - 1;
    while (!differs(right)) --right;
    x0 = std::min(x0, left);
    x1 = std::max(x1, right);
    y0 = std::min(y0, y);
    y1 = y;
  }
  // For a 320 × 200 picture, a change in column 5 of row 1 gives canvas columns 10 to 11 and rows
  // 3 to 4.
  if (x1 < 0) return {};
  // The canvas pixels showing picture columns x0..x1 and rows y0..y1.
  return {CeilDiv(x0 * kCanvasWidth, w), CeilDiv(y0 * kCanvasHeight, h),
          CeilDiv((x1 + 1) * kCanvasWidth, w) - 1, CeilDiv((y1 + 1) * kCanvasHeight, h) - 1};
}

// After a mode change the two pictures are compared as the canvas shows them.
GifCanvas::Box GifCanvas::ChangedBoxOnCanvas(const CanvasPicture& next) const {
  Box box;
  bool previousRowChanged = false;
  int previousLeft = 0, previousRight = 0;
  for (int y = 0; y < kCanvasHeight; ++y) {
    // When both pictures repeat their source row, the last comparison still holds; its result is
    // reused, and the box still grows down to this row.
    const bool repeats = y > 0 && shown_.sourceRow[y] == shown_.sourceRow[y - 1] &&
                         next.sourceRow[y] == next.sourceRow[y - 1];
    if (!repeats) {
      int left = 0;
      while (left < kCanvasWidth && shown_.ColourAt(left, y) == next.ColourAt(left, y)) ++left;
      previousRowChanged = left < kCanvasWidth;
      if (previousRowChanged) {
        int right = kCanvasWidth - 1;
        while (shown_.ColourAt(right, y) == next.ColourAt(right, y)) --right;
        previousLeft = left;
        previousRight = right;
      }
    }
    if (!previousRowChanged) continue;
    box.left = std::min(box.left, previousLeft);
    box.right = std::max(box.right, previousRight);
    box.top = std::min(box.top, y);
    box.bottom = y;
  }
  return box;
}

void GifCanvas::FillCells(const CanvasPicture& next, const Box& box) {
  const int w = box.right - box.left + 1;
  const int h = box.bottom - box.top + 1;
  cells_.resize(static_cast<size_t>(w * h));
  for (int row = 0; row < h; ++row) {
    const int y = box.top + row;
    uint16_t* cells = cells_.data() + static_cast<size_t>(row * w);
    // A row of cells depends on both pictures, so it can be copied only if neither moves to a new
    // source row. Before the first picture shown_ has no pixels and is left out.
    const bool repeats = row > 0 && next.sourceRow[y] == next.sourceRow[y - 1] &&
                         (!hasShown_ || shown_.sourceRow[y] == shown_.sourceRow[y - 1]);
    if (repeats) {
      std::memcpy(cells, cells - w, static_cast<size_t>(w) * sizeof *cells);
      continue;
    }
    const uint8_t* source =
        next.pixels.data() + static_cast<size_t>(next.sourceRow[y] * next.width);
    for (int col = 0; col < w; ++col) {
      const int x = box.left + col;
      const uint8_t index = source[next.sourceColumn[x]];
      const bool unchanged = hasShown_ && shown_.ColourAt(x, y) == next.colours[index];
      // The index stays in the low byte even for an unchanged cell, so the encoder can still write
      // the colour instead of transparency.
      cells[col] = static_cast<uint16_t>(index | (unchanged ? kUnchanged : 0));
    }
  }
}

}  // namespace tolmerak
