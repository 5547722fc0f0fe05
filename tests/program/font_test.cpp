#include "font/font.h"

#include <gtest/gtest.h>

namespace tolmerak {
namespace {

std::array<uint8_t, 6> Glyph(const Font& font, int code) {
  std::array<uint8_t, 6> columns{};
  for (int k = 0; k < 6; ++k) columns[k] = font.fontColumns[(code - 33) * 6 + k];
  return columns;
}

TEST(Font, LoadFontCopiesTheGlyphData) {
  Font font;
  EXPECT_EQ(Glyph(font, 65), (std::array<uint8_t, 6>{}));  // empty until loaded
  LoadFont(font);
  EXPECT_EQ(Glyph(font, 33), (std::array<uint8_t, 6>{0, 2, 47, 47, 2, 0}));
  EXPECT_EQ(Glyph(font, 172), (std::array<uint8_t, 6>{16, 11, 4, 26, 17, 56}));
  EXPECT_EQ(Glyph(font, 65), (std::array<uint8_t, 6>{60, 10, 9, 10, 60, 0}));
  EXPECT_EQ(Glyph(font, 134), (std::array<uint8_t, 6>{0, 18, 43, 43, 60, 0}));   // å
  EXPECT_EQ(Glyph(font, 155), (std::array<uint8_t, 6>{64, 60, 50, 38, 30, 1}));  // ø
  EXPECT_EQ(Glyph(font, 157), (std::array<uint8_t, 6>{62, 41, 37, 30, 1, 0}));   // Ø
  const Font once = font;
  LoadFont(font);
  EXPECT_EQ(font.fontColumns, once.fontColumns);
}

TEST(Font, WhichGlyphsArePaintedAndWhichRowsTheyUse) {
  Font font;
  LoadFont(font);
  int painted = 0;
  for (int code = 33; code <= 172; ++code) {
    const auto g = Glyph(font, code);
    const bool any = g != std::array<uint8_t, 6>{};
    painted += any;
    // Every code up to 127 has pixels; above it only the Danish and a few other letters.
    const bool expected = code <= 127 || code == 130 || code == 134 || code == 143 || code == 145 ||
                          code == 146 || code == 148 || code == 149 ||
                          (code >= 155 && code <= 157) || code == 171 || code == 172;
    EXPECT_EQ(any, expected) << code;
    // Column 5 is the gap between characters, except in three glyphs.
    EXPECT_EQ(g[5] != 0, code == 155 || code == 171 || code == 172) << code;
    // The bottom row belongs to the descenders g, j, p, q and y alone.
    bool bottom = false;
    for (uint8_t column : g) bottom |= (column & 128) != 0;
    EXPECT_EQ(bottom, code == 'g' || code == 'j' || code == 'p' || code == 'q' || code == 'y')
        << code;
  }
  EXPECT_EQ(painted, 107);
}

}  // namespace
}  // namespace tolmerak
