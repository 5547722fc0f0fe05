#pragma once
// The PC's console printing into the picture: characters go into 8-pixel-wide cells from the
// top-left corner on, as a teletype writes them (CR to the line start, LF to the next line,
// a full line wraps, the last line scrolls up). Each written cell covers the picture with its
// glyph on black; cells never written leave the picture as it is.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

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

  // Paints the written cells into 32-bit pixels of the picture's size, `pitch` pixels a row:
  // `ink` where the glyph is set, `paper` around it. Paints nothing into a smaller buffer.
  void Paint(std::span<uint32_t> pixels, int pitch, uint32_t ink, uint32_t paper) const;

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
