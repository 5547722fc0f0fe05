#include "render/draw_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "stop_of.h"
#include "test_host.h"

namespace tolmerak {
namespace {

using testing::KeyAt;
using testing::StopOf;
using testing::TestMachine;

int Count(const Vga& vga, int colour) {
  const Picture p = vga.View();
  return static_cast<int>(std::count(p.pixels.begin(), p.pixels.end(), colour));
}

int16_t Centre(TestMachine& m, const Text& text, int16_t scale) {
  int16_t x = kCentre;
  DrawText(m.program, text, x, 300, 5, scale, 0, 0.0f);
  return x;
}

std::string OverflowOf(TestMachine& m, const Text& text, int16_t scale) {
  return StopOf([&] { Centre(m, text, scale); }).message;
}

TEST(DrawText, CentresOnTheScreenWidth) {
  TestMachine m;
  EXPECT_EQ(Centre(m, "BRAMOL", 2), 124);
  EXPECT_EQ(Centre(m, Text(29, 'x'), 1), 73);
  EXPECT_EQ(Centre(m, Text(60, 'x'), 1), -20);
  EXPECT_EQ(Centre(m, "", 3), 160);
  EXPECT_EQ(Centre(m, "abc", 0), 160);
  EXPECT_EQ(Centre(m, "ab", -1), 166);
  m.program.screenWidth = 640;
  EXPECT_EQ(Centre(m, "", 1), 320);
  EXPECT_EQ(Centre(m, "Og din config.sys!", 2), 212);
  // An x other than -1 is used as it is, negative ones too.
  for (int16_t given : {int16_t{0}, int16_t{-2}, int16_t{-300}, int16_t{17}}) {
    int16_t x = given;
    DrawText(m.program, "A", x, 0, 5, 1, 0, 0.0f);
    EXPECT_EQ(x, given);
  }
}

TEST(DrawText, CentringLeavingSixteenBitsIsAnOverflow) {
  TestMachine m;
  EXPECT_EQ(OverflowOf(m, Text(5461, 'x'), 1), "no stop");    // 32766 pixels
  EXPECT_EQ(OverflowOf(m, Text(5462, 'x'), 1), "Overflow");   // 32772
  EXPECT_EQ(OverflowOf(m, Text(2731, 'x'), 2), "Overflow");   // 32772
  EXPECT_EQ(OverflowOf(m, Text(16384, 'x'), 2), "Overflow");  // n × s itself
  // 320 - (-32766) leaves the range although the width fits.
  EXPECT_EQ(OverflowOf(m, Text(5461, 'x'), -1), "Overflow");
  EXPECT_EQ(OverflowOf(m, Text(5000, 'x'), -1), "no stop");
}

// The pixels of one glyph of the font at scale 1, shadow and all: what a reader of the glyph
// table would draw by hand.
TEST(DrawText, ScaleOnePaintsGlyphRowsAndTheShadowBeneath) {
  TestMachine m;
  m.pc.vga.FillBox(0, 0, 319, 199, 3);
  int16_t x = 10;
  DrawText(m.program, "A", x, 20, kRowTone, 1, 1, 0.0f);
  // A is 60, 10, 9, 10, 60, 0: the apex in row 0, the crossbar in row 3, row 2 bright.
  const Vga& vga = m.pc.vga;
  auto at = [&](int cx, int cy) { return vga.GetPixel(10 + cx, 20 + cy); };
  EXPECT_EQ(at(2, 0), 7);
  EXPECT_EQ(at(1, 1), 7);
  EXPECT_EQ(at(3, 1), 7);
  EXPECT_EQ(at(0, 2), 15);
  EXPECT_EQ(at(4, 2), 15);
  EXPECT_EQ(at(2, 3), 7);  // crossbar
  EXPECT_EQ(at(1, 3), 7);
  EXPECT_EQ(at(0, 5), 7);
  EXPECT_EQ(at(0, 6), 3);  // row 6 is empty
  EXPECT_EQ(at(3, 0), 3);  // the apex's shadow is at (3, 1), a glyph pixel covers it
  EXPECT_EQ(at(2, 1), 3);  // nothing lands in the middle of row 1
  EXPECT_EQ(at(1, 6), 0);  // shadow of column 0's lowest pixel (row 5)
  EXPECT_EQ(at(5, 6), 0);  // shadow of column 4's lowest pixel
  EXPECT_EQ(at(5, 3), 0);  // shadow of column 4 row 2
  EXPECT_EQ(at(6, 3), 3);  // nothing reaches column 6
  // Glyph pixels: 4 + 2 + 2 + 2 + 4, two of them in row 2.
  EXPECT_EQ(Count(vga, 7) + Count(vga, 15), 14);
  EXPECT_EQ(Count(vga, 15), 2);
}

TEST(DrawText, ScaleTwoPaintsBoxesAndTheWorkedExample) {
  TestMachine m;
  int16_t x = 10;
  DrawText(m.program, "AA", x, 20, 9, 2, 0, 0.0f);
  const Vga& vga = m.pc.vga;
  // Column 2, row 0 of the second A: the box of columns 26, 27 and rows 20, 21.
  for (int px = 24; px <= 29; ++px) {
    for (int py = 18; py <= 21; ++py) {
      EXPECT_EQ(vga.GetPixel(px, py), (px == 26 || px == 27) && py >= 20 ? 9 : 0)
          << px << "," << py;
    }
  }
  EXPECT_EQ(Count(vga, 9), 2 * 14 * 4);
  // The shadow of that pixel: columns 28, 29 of rows 22, 23 - covered by column 3 row 1 of the
  // same A, a glyph pixel, since the whole shadow pass comes first.
  TestMachine s;
  s.pc.vga.FillBox(0, 0, 319, 199, 3);
  x = 10;
  DrawText(s.program, "AA", x, 20, 9, 2, 1, 0.0f);
  EXPECT_EQ(s.pc.vga.GetPixel(28, 22), 9);
  EXPECT_EQ(s.pc.vga.GetPixel(29, 23), 9);
  // Column 5 of a cell is empty: the shadow of column 4, row 2 shows there as a 2 × 2 box.
  EXPECT_EQ(s.pc.vga.GetPixel(20, 26), 0);
  EXPECT_EQ(s.pc.vga.GetPixel(21, 27), 0);
  EXPECT_EQ(s.pc.vga.GetPixel(19, 26), 9);
}

TEST(DrawText, ScaleZeroAndNegativeScalesTakeTheBoxPath) {
  {
    TestMachine m;
    m.pc.vga.FillBox(0, 0, 319, 199, 3);
    int16_t x = 100;
    DrawText(m.program, "AB!", x, 50, 4, 0, 1, 0.0f);
    // Every font pixel and its shadow is the 2 × 2 box whose lower-right pixel is (x, y).
    EXPECT_EQ(Count(m.pc.vga, 4), 4);
    for (auto [px, py] : {std::pair{99, 49}, {100, 49}, {99, 50}, {100, 50}}) {
      EXPECT_EQ(m.pc.vga.GetPixel(px, py), 4);
    }
    EXPECT_EQ(Count(m.pc.vga, 0), 0);
  }
  {
    TestMachine m;
    int16_t x = 100;
    // "!" is 0, 2, 47, 47, 2, 0. At scale -2 font pixel (k, r) anchors at
    // (100 - 2k, 100 - 2r) and spans 4 pixels back: columns 100 - 2k - 3 to 100 - 2k.
    DrawText(m.program, "!", x, 100, 4, -2, 0, 0.0f);
    const Vga& vga = m.pc.vga;
    EXPECT_EQ(vga.GetPixel(96, 100), 4);  // k = 2, r = 0: columns 93..96, rows 97..100
    EXPECT_EQ(vga.GetPixel(93, 97), 4);
    EXPECT_EQ(vga.GetPixel(92, 100), 4);  // k = 3, r = 0: columns 91..94
    EXPECT_EQ(vga.GetPixel(90, 100), 0);
    EXPECT_EQ(vga.GetPixel(97, 100), 0);
    EXPECT_EQ(vga.GetPixel(96, 101), 0);
    // k = 2, r = 5: rows 87..90; row 4 is empty, so row 91 is painted only by r = 3 (91..94).
    EXPECT_EQ(vga.GetPixel(96, 87), 4);
    EXPECT_EQ(vga.GetPixel(96, 86), 0);
  }
}

TEST(DrawText, CharactersWithoutAGlyphKeepTheirCells) {
  TestMachine reference;
  int16_t x = 10;
  DrawText(reference.program, "     A", x, 20, 9, 1, 1, 0.0f);
  for (const Text& blanks :
       {Text(" \x1F\x00\xAD\xFF", 5), Text("\x80\x81\x9F\xAA\x09"), Text("\x20\x20\x20\x20\x20")}) {
    TestMachine m;
    x = 10;
    DrawText(m.program, blanks + "A", x, 20, 9, 1, 1, 0.0f);
    EXPECT_TRUE(std::ranges::equal(m.pc.vga.View().pixels, reference.pc.vga.View().pixels));
    EXPECT_EQ(m.pc.vga.GetPixel(10 + 30 + 2, 20), 9);
  }
}

TEST(DrawText, GlyphsThatFillTheirCellTouchTheNextAndItsShadowIsCovered) {
  // ø has column 5 = 1 (row 0); its shadow lands in column 0 of the next cell, row 1.
  for (const Text& next : {Text(" "), Text("D")}) {
    TestMachine m;
    m.pc.vga.FillBox(0, 0, 319, 199, 3);
    int16_t x = 10;
    DrawText(m.program, "\x9B" + next, x, 20, 9, 1, 1, 0.0f);
    EXPECT_EQ(m.pc.vga.GetPixel(15, 20), 9);
    // D's column 0 paints rows 0 to 5 and covers the shadow; a space leaves it.
    EXPECT_EQ(m.pc.vga.GetPixel(16, 21), next == "D" ? 9 : 0);
  }
}

TEST(DrawText, ShadowZeroPaintsNoColourZeroAndAnyOtherValueDoes) {
  for (int16_t shadow : {int16_t{0}, int16_t{1}, int16_t{-1}, int16_t{7}}) {
    TestMachine m;
    m.pc.vga.FillBox(0, 0, 319, 199, 3);
    int16_t x = 10;
    DrawText(m.program, "Hej", x, 20, 9, 2, shadow, 0.0f);
    EXPECT_EQ(Count(m.pc.vga, 0) > 0, shadow != 0) << shadow;
  }
}

// Row-tone letters are light grey with a white line through font row 2, whatever the row colours
// held before the call.
TEST(DrawText, RowToneIsGreyWithAWhiteThirdRow) {
  TestMachine m;
  m.program.rowColour.fill(99);
  int16_t x = 100;
  DrawText(m.program, "HHH", x, 40, kRowTone, 1, 0, 0.0f);
  for (int row = 0; row < 8; ++row) {
    std::set<int> colours;
    for (int column = 100; column < 118; ++column) {
      const int c = m.pc.vga.GetPixel(column, 40 + row);
      if (c != 0) colours.insert(c);
    }
    if (row == 0 || row == 2) {
      EXPECT_FALSE(colours.empty()) << row;
    }
    if (!colours.empty()) {
      EXPECT_EQ(colours, (std::set<int>{row == 2 ? 15 : 7})) << row;
    }
  }
}

struct HoldRun {
  double seconds;
  int keysLeft;
};

HoldRun Hold(std::vector<ScriptedInput> script, float hold, bool keyWhilePainting = false) {
  TestMachine m(std::move(script));
  if (keyWhilePainting) m.onFrame = [&] { m.pc.keyboard().Press(testing::Space()); };
  int16_t x = kCentre;
  DrawText(m.program, "Hold", x, 20, kRowTone, 1, 1, hold);
  return {m.Seconds(), m.pc.keyboard().Waiting()};
}

TEST(DrawText, HoldRunsItsTimeOrUntilAKey) {
  // Its full time, to the tick: it ends when the elapsed time reaches the hold.
  EXPECT_NEAR(Hold({}, 2.0f).seconds, 2.0, 0.06);
  EXPECT_GE(Hold({}, 2.0f).seconds, 1.99);
  // Keys before the call are discarded and do not shorten it.
  {
    TestMachine m({KeyAt(0.0), KeyAt(0.0)});
    m.pc.Sleep(1);  // the keys arrive now and wait in the buffer
    ASSERT_EQ(m.pc.keyboard().Waiting(), 2);
    const double start = m.Seconds();
    int16_t x = kCentre;
    DrawText(m.program, "Hold", x, 20, kRowTone, 1, 1, 1.0f);
    EXPECT_NEAR(m.Seconds() - start, 1.0, 0.07);
    EXPECT_EQ(m.pc.keyboard().Waiting(), 0);
  }
  // A key during the hold ends it and is consumed; a second one stays.
  const HoldRun keyed = Hold({KeyAt(0.5), KeyAt(0.5)}, 2.0f);
  EXPECT_NEAR(keyed.seconds, 0.5, 0.03);
  EXPECT_EQ(keyed.keysLeft, 1);
  // A key pressed while painting ends the hold in its first cycle.
  const HoldRun painted = Hold({}, 2.0f, true);
  EXPECT_LT(painted.seconds, 0.03);
  EXPECT_EQ(painted.keysLeft, 0);
  // A hold of 0 or below ends after one cycle, which still takes a waiting key.
  for (float hold : {0.0f, -5.0f}) {
    EXPECT_LT(Hold({}, hold).seconds, 0.03);
    const HoldRun quick = Hold({}, hold, true);
    EXPECT_EQ(quick.keysLeft, 0) << hold;
  }
}

TEST(DrawText, AHoldAcrossMidnightEndsOnTime) {
  using namespace std::chrono;
  TestMachine m({}, hours(23) + minutes(59) + seconds(59));
  int16_t x = kCentre;
  DrawText(m.program, "Midnat", x, 20, kRowTone, 1, 1, 3.0f);
  EXPECT_NEAR(m.Seconds(), 3.0, 0.07);
}

}  // namespace
}  // namespace tolmerak
