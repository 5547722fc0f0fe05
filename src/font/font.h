#pragma once
// The program's one typeface: 140 glyphs of 6 × 8 font pixels for the codes 33 to 172 of code
// page 865. Each column is a byte, bit r (value 2^r) painting row r, bit 0 at the top.

#include <array>
#include <cstdint>

namespace tolmerak {

struct Font {
  static constexpr int kFirstCode = 33;
  static constexpr int kLastCode = 172;
  static constexpr int kGlyphs = kLastCode - kFirstCode + 1;
  static constexpr int kColumns = 6;
  static constexpr int kRows = 8;

  // Column k of glyph g at 6 g + k; all 0 until LoadFont has run.
  std::array<uint8_t, kGlyphs * kColumns> fontColumns{};
  // Entry r is 2^r once start-up has filled it; entry 8 stays 0.
  std::array<float, 9> bitWeight{};
};

// The glyph data, in table order.
const std::array<uint8_t, Font::kGlyphs * Font::kColumns>& GlyphData();

// Copies the glyph data into fontColumns.
void LoadFont(Font& font);

}  // namespace tolmerak
