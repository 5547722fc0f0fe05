#pragma once
// The picture drawn with characters: in colour with the upper half block, a cell showing two
// pixels one above the other (its foreground colour the upper, its background the lower), or, for
// a terminal without colour, as letters by brightness. The picture takes the largest 4:3 part of
// the terminal's cells, centred; each half cell shows the colour of the picture pixel under its
// centre, so no colour is blurred into another. Only the cells that changed since the last
// picture are written.

#include <cstdint>
#include <string>
#include <vector>

#include "pc/vga/picture.h"
#include "scaling/window_layout.h"

namespace tolmerak {

// The terminal's size in cells, and a cell's size in pixels where the terminal tells it (else 0).
struct TerminalSize {
  int cols = 0, rows = 0;
  int cellWidth = 0, cellHeight = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

enum class CellStyle : uint8_t {
  kTrueColour,  // "▀" in 24-bit colours
  k256Colour,   // "▀" in the 6 × 6 × 6 cube and the grey ramp of the 256-colour palette
  kAscii,       // a letter a cell, by brightness, in the terminal's own colours
};

// The cells the picture takes: the largest rectangle that shows it 4:3, centred. A cell is taken
// as twice as tall as wide where the terminal does not say.
ScreenRect BlockRect(const TerminalSize& size);

// The nearest colour of the 256-colour palette's cube (16 to 231) and grey ramp (232 to 255).
uint8_t Nearest256(uint8_t r, uint8_t g, uint8_t b);

class BlockPainter {
 public:
  explicit BlockPainter(CellStyle style) : style_(style) {}

  // Appends to `out` what brings the terminal from the last picture painted to `picture`: after
  // Forget() or at a new size, the whole screen, else only the cells that changed.
  void Paint(const Picture& picture, const TerminalSize& size, std::string& out);

  // The terminal's screen no longer shows what was painted (it was cleared or resized).
  void Forget() { size_ = {}; }

 private:
  void MoveTo(int col, int row, std::string& out);
  void SetColours(uint32_t fg, uint32_t bg, std::string& out);
  void Colour(bool foreground, uint32_t rgb, std::string& out) const;

  CellStyle style_;
  TerminalSize size_;
  ScreenRect rect_;
  std::vector<uint64_t> cells_;  // what each cell of rect_ shows: upper and lower colour, or letter
  int cursorCol_ = -1, cursorRow_ = -1;
  uint32_t fg_ = 0, bg_ = 0;
  bool coloursKnown_ = false;
};

}  // namespace tolmerak
