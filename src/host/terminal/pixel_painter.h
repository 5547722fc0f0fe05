#pragma once
// The picture as an image in the terminal (sixel, written here, or kitty graphics, by chafa): the
// largest 4:3 rectangle of the terminal's pixels, scaled sharp as in the window (whole-number
// blocks, the rest fitted linearly), placed on whole cells. Inside tmux the image is wrapped to
// pass through.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/terminal/block_painter.h"
#include "host/terminal/terminal_graphics.h"
#include "pc/vga/picture.h"
#include "scaling/picture_scale.h"

namespace tolmerak {

// The cell size taken where a terminal tells none.
inline constexpr int kAssumedCellWidth = 8;
inline constexpr int kAssumedCellHeight = 16;

// Where an image goes: the cells it covers, and the picture's pixels inside them.
struct ImagePlace {
  ScreenRect cells;  // in cells
  int width = 0;     // the image, in pixels: the cells' size
  int height = 0;
  ScreenRect picture;  // the picture inside the image, in pixels
};

// The image's place for a terminal of `size` (the assumed cell where it tells none). Sixel keeps
// off the last row, where an image would scroll the screen, and to a whole number of its bands
// of six pixel rows, so that the terminal shows every row of the picture.
ImagePlace PlaceImage(const TerminalSize& size, bool sixel);

// Deletes every kitty image on the screen.
inline constexpr std::string_view kKittyDeleteAll = "\x1b_Ga=d,d=a,q=2\x1b\\";

// `sequence` wrapped for tmux to hand on to the terminal outside it.
std::string ForTmux(std::string_view sequence);

class PixelPainter {
 public:
  PixelPainter(TerminalGraphics graphics, bool passThrough);
  ~PixelPainter();
  PixelPainter(const PixelPainter&) = delete;
  PixelPainter& operator=(const PixelPainter&) = delete;

  // Appends the picture as an image to `out`; the screen is cleared first after Forget() or at a
  // new size.
  void Paint(const Picture& picture, const TerminalSize& size, std::string& out);
  void Forget() { placed_ = false; }

 private:
  struct Chafa;
  TerminalGraphics graphics_;
  bool passThrough_;
  TerminalSize size_;
  bool placed_ = false;
  ImagePlace place_;
  SharpScaler scaler_;
  std::vector<uint32_t> indexed_, image_;
  std::unique_ptr<Chafa> chafa_;
};

}  // namespace tolmerak
