#include "demo/autoexec_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "font/font.h"
#include "test_host.h"

namespace tolmerak {
namespace {

using testing::KeyAt;
using testing::TestMachine;

double Seconds(Nanos t) { return std::chrono::duration<double>(t).count(); }

using Ink = bool (*)(uint8_t);
bool ListingInk(uint8_t colour) { return colour == 9; }
bool RowToneInk(uint8_t colour) { return colour == 7 || colour == 15; }

// `text` as a line of the font at (left, top) shows it on the 320 × 200 screen, '?' for each
// character whose cell (6 × 8 font pixels of `scale` screen pixels) does not hold exactly its
// glyph in an ink colour (nothing, for a character without one). ("0" and "O" look alike.)
std::string AsShown(const std::vector<uint8_t>& pixels, int left, int top, int scale,
                    const std::string& text, Ink ink) {
  const auto& glyphs = GlyphData();
  std::string shown = text;
  for (size_t i = 0; i < text.size(); ++i) {
    const int code = static_cast<unsigned char>(text[i]);
    const bool hasGlyph = code >= Font::kFirstCode && code <= Font::kLastCode;
    for (int k = 0; k < Font::kColumns; ++k)
      for (int r = 0; r < Font::kRows; ++r) {
        const int x = left + (static_cast<int>(i) * Font::kColumns + k) * scale;
        const int y = top + r * scale;
        const bool painted =
            hasGlyph &&
            (glyphs[static_cast<size_t>((code - Font::kFirstCode) * Font::kColumns + k)] >> r) & 1;
        if (ink(pixels[static_cast<size_t>(y * 320 + x)]) != painted) shown[i] = '?';
      }
  }
  return shown;
}

// Keys pressed during the listing's hold shorten neither it nor the caption after it.
TEST(AutoexecScreen, CaptionListingAndScreenSizeOnBlue) {
  TestMachine m({KeyAt(3.0), KeyAt(4.0, {'q', 0x10})}, std::chrono::hours(12),
                TOLMERAK_SAMPLE_DRIVE);
  m.pc.vga.SelectMode(VideoMode::k13h);
  AutoexecScreen(m.program);

  ASSERT_GE(m.frames.size(), 3u);
  const auto& last = m.frames.back();
  const auto& listed = m.frames[m.frames.size() - 2];
  EXPECT_NEAR(Seconds(last.at) - Seconds(listed.at), 3.0, 0.07);
  EXPECT_NEAR(m.Seconds() - Seconds(last.at), 2.0, 0.07);
  EXPECT_EQ(m.pc.keyboard().Waiting(), 0);
  const std::vector<uint8_t>& screen = last.pixels;

  // Each line centred on the 320 columns: the title twice the size, the first 11 lines of the
  // sample file (code page 865) in light blue from row 50, 8 rows apart, and the caption.
  struct Line {
    int left, top, scale;
    std::string text;
    Ink ink;
  };
  const Line lines[] = {
      {16, 20, 2, "Her er din Autoexec.bat!", RowToneInk},
      {133, 50, 1, "@ECHO OFF", ListingInk},
      {34, 58, 1, "REM Bents 486'er - \x91ndret 14/3-93 af S\x9Bren", ListingInk},
      {127, 66, 1, "PROMPT $P$G", ListingInk},
      {19, 74, 1, "PATH C:\\DOS;C:\\WINDOWS;C:\\UTIL;C:\\TEKST;C:\\SPIL", ListingInk},
      {112, 82, 1, "SET TEMP=C:\\TEMP", ListingInk},
      {25, 98, 1, "REM Dansk tastatur og tegns\x91t (tegntabel 865)", ListingInk},
      {73, 106, 1, "LH NLSFUNC C:\\DOS\\COUNTRY.SYS", ListingInk},
      {16, 114, 1, "MODE CON CODEPAGE PREPARE=((865) C:\\DOS\\EGA.CPI)", ListingInk},
      {76, 122, 1, "MODE CON CODEPAGE SELECT=865", ListingInk},
      {67, 130, 1, "LH KEYB DK,,C:\\DOS\\KEYBOARD.SYS", ListingInk},
      {67, 170, 1, "I 320*200 pixels med 256 farver", RowToneInk},
  };
  for (const Line& line : lines) {
    const int cell = Font::kColumns * line.scale;
    const int right = line.left + static_cast<int>(line.text.size()) * cell;
    EXPECT_EQ(AsShown(screen, line.left, line.top, line.scale, line.text, line.ink), line.text)
        << "row " << line.top;
    // Nothing of it a cell to its left or right.
    EXPECT_EQ(AsShown(screen, line.left - cell, line.top, line.scale, " ", line.ink), " ");
    EXPECT_EQ(AsShown(screen, right, line.top, line.scale, " ", line.ink), " ");
  }

  // The row tone: font row 2 in white, the others light grey.
  for (int y = 20; y < 36; ++y)
    for (int x = 16; x < 16 + 24 * 12; ++x) {
      const uint8_t colour = screen[static_cast<size_t>(y * 320 + x)];
      if (RowToneInk(colour)) {
        ASSERT_EQ(colour, (y == 24 || y == 25) ? 15 : 7) << x << "," << y;
      }
    }
  // Blue everywhere else, but for the shadows: black, a font pixel right of and below ink.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t colour = screen[static_cast<size_t>(y * 320 + x)];
      if (colour == 0) {
        const int s = y < 40 ? 2 : 1;
        ASSERT_TRUE(x >= s && y >= s) << x << "," << y;
        const uint8_t casting = screen[static_cast<size_t>((y - s) * 320 + x - s)];
        ASSERT_TRUE(ListingInk(casting) || RowToneInk(casting)) << x << "," << y;
      } else {
        ASSERT_TRUE(colour == 1 || ListingInk(colour) || RowToneInk(colour)) << x << "," << y;
      }
    }

  // Nothing of the listing below its 11th line.
  for (int y = 139; y < 170; ++y) {
    for (int col = 0; col < 320; ++col) ASSERT_EQ(screen[y * 320 + col], 1) << col << "," << y;
  }
}

}  // namespace
}  // namespace tolmerak
