/*
 * Checks a text console laid over a picture: how written bytes move through its cells, and which
 * pixels they become on the screen. Writing and painting are separate steps: Write changes only
 * the cells, which the tests read back with RowText, and Paint then draws them onto a Vga. The
 * font is checked on its own, since the painting test takes its glyphs as given.
 */
#include "pc/vga/console_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "pc/vga/console_font.h"

namespace tolmerak {
namespace {

// The cells of one row as text; '.' for a cell never written.
std::string RowText(const ConsoleScreen& screen, int row) {
  std::string text;
  for (int column = 0; column < screen.Columns(); ++column) {
    auto byte = screen.At(column, row);
    // A space that was written stays a space, so it can be told from a cell never touched.
    // Trailing dots are dropped below, which makes an untouched row the empty string.
    text.push_back(byte ? static_cast<char>(*byte) : '.');
  }
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

TEST(ConsoleScreen, CellsFollowTheScreenMode) {
  struct Case {
    int width, height, columns, rows, cellHeight;
  };
  for (const Case c :
       {Case{320, 200, 40, 25, 8}, Case{640, 480, 80, 30, 16}, Case{640, 400, 80, 25, 16}}) {
    ConsoleScreen screen(c.width, c.height);
    EXPECT_EQ(screen.Columns(), c.columns);
    EXPECT_EQ(screen.Rows(), c.rows);
    EXPECT_EQ(screen.CellHeight(), c.cellHeight);
  }
}

TEST(ConsoleScreen, WritesLikeATeletype) {
  ConsoleScreen screen(320, 200);
  screen.Write("\r\nFile not found\r\n");
  EXPECT_EQ(RowText(screen, 0), "");
  EXPECT_EQ(RowText(screen, 1), "File not found");
  EXPECT_EQ(RowText(screen, 2), "");

  screen.Write("abc\rX");  // CR goes back over the line, overwriting only what it writes
  EXPECT_EQ(RowText(screen, 2), "Xbc");
  screen.Write("\nde");  // LF goes down, keeping the column
  EXPECT_EQ(RowText(screen, 3), ".de");
  // The tab fills columns 1 to 7 with spaces and moves to column 8; b lands there, the backspace
  // steps back onto it and c replaces it.
  screen.Write("\r\na\tb\bc");
  EXPECT_EQ(RowText(screen, 4), "a       c");
}

TEST(ConsoleScreen, LongLinesWrapAndTheLastLineScrolls) {
  ConsoleScreen screen(320, 200);
  screen.Write(std::string(45, 'x'));
  EXPECT_EQ(RowText(screen, 0), std::string(40, 'x'));
  EXPECT_EQ(RowText(screen, 1), std::string(5, 'x'));

  ConsoleScreen scrolled(320, 200);
  for (int line = 0; line < 26; ++line)
    scrolled.Write(std::string(1, static_cast<char>('A' + line)) + "\r\n");
  // 26 lines and a last line end on 25 rows: the first two lines have gone up and out.
  EXPECT_EQ(RowText(scrolled, 0), "C");
  // The cursor would stand on row 26, two below the last, so everything moved up by two: Z,
  // written on row 25, is now on row 23.
  EXPECT_EQ(RowText(scrolled, 23), "Z");
  EXPECT_EQ(RowText(scrolled, 24), "");
}

TEST(ConsoleScreen, PaintsWrittenCellsWhiteOnBlackOverThePicture) {
  constexpr int kPicture = 9;
  for (VideoMode mode : {VideoMode::k13h, VideoMode::k12h}) {
    Vga vga;
    vga.SelectMode(mode);
    // The picture's colour is neither 0 nor 15, so a pixel the console painted can't be mistaken
    // for one it left alone.
    vga.FillBox(0, 0, vga.Width() - 1, vga.Height() - 1, kPicture);
    ConsoleScreen screen(vga.Width(), vga.Height());
    screen.Write("\r\n A");
    screen.Paint(vga);

    const int cellHeight = screen.CellHeight();
    const ConsoleGlyph& glyph = ConsoleGlyphFor('A');
    for (int y = 0; y < vga.Height(); ++y) {
      for (int x = 0; x < vga.Width(); ++x) {
        const int column = x / 8, row = y / cellHeight;
        int expected = kPicture;
        if (row == 1 && column == 0) expected = 0;  // the space
        if (row == 1 && column == 1) {
          const int glyphRow = (y - cellHeight) * 8 / cellHeight;
          // The high bit is the leftmost pixel of the cell.
          expected = (glyph[static_cast<size_t>(glyphRow)] & (0x80 >> (x % 8))) ? 15 : 0;
        }
        ASSERT_EQ(vga.GetPixel(x, y), expected) << vga.Width() << ": at " << x << ", " << y;
      }
    }
  }
}

TEST(ConsoleFont, EveryCharacterHasItsOwnGlyph) {
  std::set<ConsoleGlyph> seen;
  std::string bytes;
  for (int c = 0x21; c < 0x7F; ++c) bytes.push_back(static_cast<char>(c));
  bytes += "\x86\x91\x9B\x8F\x92\x9D";  // the Danish letters
  for (char c : bytes) {
    // Without the cast, a byte such as 0x86 would be negative where char is signed.
    const ConsoleGlyph& glyph = ConsoleGlyphFor(static_cast<uint8_t>(c));
    EXPECT_NE(glyph, ConsoleGlyph{}) << c;
    EXPECT_TRUE(seen.insert(glyph).second) << "same glyph as another: " << c;
  }
  EXPECT_EQ(ConsoleGlyphFor(' '), ConsoleGlyph{});
  // Bytes without a glyph of their own show as one frame, different from every character.
  EXPECT_EQ(ConsoleGlyphFor(0xB0), ConsoleGlyphFor(0xE0));
  EXPECT_FALSE(seen.count(ConsoleGlyphFor(0xB0)));
}

}  // namespace
}  // namespace tolmerak
