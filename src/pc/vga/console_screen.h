#pragma once
// The PC's console printing into a graphics screen, as the BIOS does: characters go into
// 8-pixel-wide cells from the top-left corner on, as a teletype writes them (CR to the line
// start, LF to the next line, a full line wraps, the last line scrolls up). Each written cell
// covers the picture with its glyph in white on black; cells never written leave it as it is.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/vga/vga.h"

namespace tolmerak {

class ConsoleScreen {
 public:
  static constexpr int kCellWidth = 8;

  // A console over a picture of `width` × `height` pixels: 8 × 8 cells up to 320 pixels wide
  // (40 × 25 on 320 × 200), 8 × 16 above (80 × 30 on 640 × 480).
  ConsoleScreen(int width, int height);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int CellHeight() const { return cellHeight_; }

  // Writes code page 865 bytes at the cursor.
  void Write(std::string_view text);

  // The byte in a cell, or nothing if nothing was written there.
  std::optional<uint8_t> At(int column, int row) const;

  // Paints the written cells into the adapter's screen: colour 15 where the glyph is set, 0
  // around it.
  void Paint(Vga& vga) const;

 private:
  void NewLine();
  void Put(uint8_t byte);

  int columns_;
  int rows_;
  int cellHeight_;
  int column_ = 0;
  int row_ = 0;
  std::vector<int16_t> cells_;  // -1: never written
};

}  // namespace tolmerak
