/*
 * Keeps a grid of written bytes and a cursor, apart from the picture they will cover. Write
 * interprets the control bytes and passes the rest to Put, which calls NewLine when a row fills.
 * Nothing reaches the adapter until Paint, which reads the grid through At.
 */
#include "pc/vga/console_screen.h"

#include <algorithm>

#include "pc/vga/console_font.h"

namespace tolmerak {

ConsoleScreen::ConsoleScreen(int width, int height)
    : columns_(std::max(1, width / kCellWidth)),
      rows_(std::max(1, height / (width > 320 ? 16 : 8))),
      cellHeight_(width > 320 ? 16 : 8),
      cells_(static_cast<size_t>(columns_ * rows_), -1) {}

void ConsoleScreen::Write(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    switch (byte) {
      case '\r':
        column_ = 0;
        break;
      case '\n':
        NewLine();
        break;
      case '\b':
        column_ = std::max(0, column_ - 1);
        break;
      case '\a':
        break;
      case '\t':
        // At least one blank is written: from column 8 a tab runs to column 16. A wrap to column 0
        // also ends the loop.
        do Put(' ');
        while (column_ % 8 != 0);
        break;
      default:
        Put(byte);
    }
  }
}

void ConsoleScreen::Put(uint8_t byte) {
  cells_[static_cast<size_t>(row_ * columns_ + column_)] = byte;
  if (++column_ == columns_) {
    column_ = 0;
    NewLine();
  }
}

void ConsoleScreen::NewLine() {
  if (row_ + 1 < rows_) {
    ++row_;
    return;
  }
  // The cursor stays on the last row. The emptied row gets -1 rather than blanks, so Paint leaves
  // the picture visible there.
  std::copy(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), int16_t{-1});
}

std::optional<uint8_t> ConsoleScreen::At(int column, int row) const {
  if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return std::nullopt;
  const int16_t cell = cells_[static_cast<size_t>(row * columns_ + column)];
  if (cell < 0) return std::nullopt;
  return static_cast<uint8_t>(cell);
}

void ConsoleScreen::Paint(Vga& vga) const {
  constexpr int kInk = 15, kPaper = 0;
  // At 2, pixel rows 0 and 1 both show glyph row 0.
  const int scale = cellHeight_ / 8;
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const auto byte = At(column, row);
      if (!byte) continue;
      const ConsoleGlyph& glyph = ConsoleGlyphFor(*byte);
      for (int y = 0; y < cellHeight_; ++y) {
        const uint8_t bits = glyph[static_cast<size_t>(y / scale)];
        for (int x = 0; x < kCellWidth; ++x)
          vga.SetPixel(column * kCellWidth + x, row * cellHeight_ + y,
                       (bits & (0x80 >> x)) ? kInk : kPaper);
      }
    }
  }
}

}  // namespace tolmerak
