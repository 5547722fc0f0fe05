#include "font/font.h"

#include <gtest/gtest.h>

#include <string>

namespace tolmerak {
namespace {

std::array<uint8_t, 6> Glyph(const Font& font, int code) {
  std::array<uint8_t, 6> columns{};
  for (int k = 0; k < 6; ++k) columns[k] = font.fontColumns[(code - 33) * 6 + k];
  return columns;
}

// Glyph `code` as it appears on the screen: row by row from the top, '#' for a painted font pixel.
std::array<std::string, Font::kRows> Picture(const Font& font, int code) {
  std::array<std::string, Font::kRows> rows;
  for (int r = 0; r < Font::kRows; ++r)
    for (int k = 0; k < Font::kColumns; ++k)
      rows[r] +=
          (font.fontColumns[(code - Font::kFirstCode) * Font::kColumns + k] >> r) & 1 ? '#' : '.';
  return rows;
}

TEST(Font, GlyphsLookAsDrawn) {
  struct Case {
    int code;
    std::array<std::string, Font::kRows> rows;
  };
  const Case cases[] = {
      {33,  // !
       {"..##..", ".####.", "..##..", "..##..", "......", "..##..", "......", "......"}},
      {65,  // A
       {"..#...", ".#.#..", "#...#.", "#####.", "#...#.", "#...#.", "......", "......"}},
      {103,  // g
       {"......", "..###.", ".#..#.", ".#..#.", ".#..#.", "..###.", "....#.", ".###.."}},
      {134,  // å
       {"..##..", ".###..", "....#.", "..###.", ".#..#.", "..###.", "......", "......"}},
      {155,  // ø
       {".....#", "..###.", ".#.##.", ".#..#.", ".##.#.", ".###..", "#.....", "......"}},
      {157,  // Ø
       {".##.#.", "#..#..", "#.##..", "##.#..", "#..#..", "###...", "......", "......"}},
      {172,  // ¼
       {".#..#.", ".#.#..", "..#...", ".#.#.#", "#..###", ".....#", "......", "......"}},
  };
  Font font;
  const std::array<std::string, Font::kRows> blank{"......", "......", "......", "......",
                                                   "......", "......", "......", "......"};
  EXPECT_EQ(Picture(font, 65), blank);  // empty until loaded
  LoadFont(font);
  for (const Case& c : cases) EXPECT_EQ(Picture(font, c.code), c.rows) << c.code;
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
