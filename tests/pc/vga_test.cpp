/*
 * Drives a VGA through its ports, drawing calls and frame buffer, then reads back what each left
 * behind. Bytes sent to the DAC ports end up in Dac(), while drawing and frame buffer writes
 * change pixels, read singly with GetPixel or over the whole picture with Count. A new Vga starts
 * in mode 13h, 320 × 200, with its pixels at 0, and tests share no Vga, so their order does not
 * matter. Selecting a different mode resets both pixels and palette, so anything a test needs
 * afterwards must be set up again.
 */
#include "pc/vga/vga.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tolmerak {
namespace {

// Scans the whole picture of the current mode, so a stray pixel anywhere upsets the total, not
// just one near the shape drawn.
int Count(const Vga& vga, int colour) {
  const Picture p = vga.View();
  return static_cast<int>(std::count(p.pixels.begin(), p.pixels.end(), colour));
}

TEST(Vga, DacTakesIndexThenRedGreenBlueAndMovesOn) {
  Vga vga;
  vga.OutPort(Vga::kDacWriteIndexPort, 5);
  // The first three values complete entry 5 and move the index to 6; 40 and 50 then wait for their
  // blue.
  for (uint8_t v : {10, 20, 30, 40, 50}) vga.OutPort(Vga::kDacDataPort, v);
  EXPECT_EQ(vga.Dac()[5], (Rgb{10, 20, 30}));
  // Two components of entry 6 are latched, not yet written.
  EXPECT_EQ(vga.Dac()[6], DefaultPalette()[6]);
  vga.OutPort(Vga::kDacDataPort, 60);
  EXPECT_EQ(vga.Dac()[6], (Rgb{40, 50, 60}));
  // A new index restarts the component sequence at red.
  vga.OutPort(Vga::kDacWriteIndexPort, 200);
  vga.OutPort(Vga::kDacDataPort, 1);
  vga.OutPort(Vga::kDacWriteIndexPort, 201);
  for (uint8_t v : {7, 8, 9}) vga.OutPort(Vga::kDacDataPort, v);
  // The lone 1 sent for entry 200 was dropped by the new index, or 201 would have begun with it.
  EXPECT_EQ(vga.Dac()[200], DefaultPalette()[200]);
  EXPECT_EQ(vga.Dac()[201], (Rgb{7, 8, 9}));
  // The index wraps from 255 to 0; components keep only their 6 bits.
  vga.OutPort(Vga::kDacWriteIndexPort, 255);
  // The fourth value is 68, whose low 6 bits are 4; it becomes the red of entry 0, after entry 255
  // took 1, 2, 3.
  for (uint8_t v : {1, 2, 3, 64 + 4, 5, 6}) vga.OutPort(Vga::kDacDataPort, v);
  EXPECT_EQ(vga.Dac()[255], (Rgb{1, 2, 3}));
  EXPECT_EQ(vga.Dac()[0], (Rgb{4, 5, 6}));
}

TEST(Vga, DefaultPaletteNamedEntries) {
  const Palette& p = DefaultPalette();
  EXPECT_EQ(p[0], (Rgb{0, 0, 0}));
  EXPECT_EQ(p[1], (Rgb{0, 0, 42}));
  EXPECT_EQ(p[6], (Rgb{42, 21, 0}));
  EXPECT_EQ(p[7], (Rgb{42, 42, 42}));
  EXPECT_EQ(p[9], (Rgb{21, 21, 63}));
  EXPECT_EQ(p[15], (Rgb{63, 63, 63}));
  EXPECT_EQ(p[18], (Rgb{8, 8, 8}));
  EXPECT_EQ(p[31], (Rgb{63, 63, 63}));
  EXPECT_EQ(p[32], (Rgb{0, 0, 63}));
  EXPECT_EQ(p[40], (Rgb{63, 0, 0}));
  EXPECT_EQ(p[63], (Rgb{63, 31, 39}));
  EXPECT_EQ(p[104], (Rgb{0, 0, 28}));
  EXPECT_EQ(p[224], (Rgb{11, 11, 16}));
  EXPECT_EQ(p[247], (Rgb{11, 12, 16}));
  EXPECT_EQ(p[83], (Rgb{58, 45, 63}));
  EXPECT_EQ(p[248], (Rgb{0, 0, 0}));
}

TEST(Vga, ModeChangeClearsAndReloadsThePaletteButTheSameModeKeepsAll) {
  Vga vga;
  vga.SetPixel(3, 4, 77);
  vga.OutPort(Vga::kDacWriteIndexPort, 1);
  for (uint8_t v : {1, 2, 3}) vga.OutPort(Vga::kDacDataPort, v);
  // A new Vga is already in this mode, so the pixel and the changed entry must survive.
  vga.SelectMode(VideoMode::k13h);
  EXPECT_EQ(vga.GetPixel(3, 4), 77);
  EXPECT_EQ(vga.Dac()[1], (Rgb{1, 2, 3}));
  vga.SelectMode(VideoMode::k12h);
  EXPECT_EQ(vga.Width(), 640);
  EXPECT_EQ(vga.Height(), 480);
  EXPECT_EQ(Count(vga, 0), 640 * 480);
  EXPECT_EQ(vga.Dac(), DefaultPalette());
}

TEST(Vga, BoxCornersInAnyOrderAndClipped) {
  struct Case {
    int x1, y1, x2, y2, pixels;
  };
  // Both corners belong to the box: 10 to 12 by 10 to 11 is 3 × 2 = 6 pixels. For 318 to 321 only
  // columns 318 and 319 are on screen, giving 2 × 2 = 4.
  for (const Case& c : {Case{-5, 10, -1, 12, 0}, Case{318, 0, 321, 1, 4}, Case{10, 10, 12, 11, 6},
                        Case{12, 11, 10, 10, 6}, Case{12, 10, 10, 11, 6}, Case{5, 5, 5, 5, 1},
                        Case{-100, -100, 1000, 1000, 64000}, Case{0, 200, 319, 250, 0}}) {
    Vga vga;
    vga.FillBox(c.x1, c.y1, c.x2, c.y2, 9);
    EXPECT_EQ(Count(vga, 9), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
  Vga vga;
  vga.FillBox(318, 0, 321, 1, 9);
  for (int x : {318, 319}) {
    EXPECT_EQ(vga.GetPixel(x, 0), 9);
    EXPECT_EQ(vga.GetPixel(x, 1), 9);
  }
  EXPECT_EQ(vga.GetPixel(0, 1), 0);  // nothing wrapped into the next row
  EXPECT_EQ(vga.GetPixel(0, 2), 0);
}

TEST(Vga, PixelsOutsideTheScreenDrawNothing) {
  Vga vga;
  // x needs its own check: at 320 bytes a row, (320, 0) would otherwise land on (0, 1).
  for (auto [x, y] : {std::pair{-1, 0}, {320, 0}, {0, -1}, {0, 200}}) vga.SetPixel(x, y, 5);
  EXPECT_EQ(Count(vga, 0), 64000);
}

TEST(Vga, ColourMaskingPerMode) {
  Vga vga;
  // Mode 13h keeps the low 8 bits: 300 - 256 = 44, and -1 becomes 255.
  vga.SetPixel(0, 0, 256);
  vga.SetPixel(1, 0, 300);
  vga.SetPixel(2, 0, -1);
  EXPECT_EQ(vga.GetPixel(0, 0), 0);
  EXPECT_EQ(vga.GetPixel(1, 0), 44);
  EXPECT_EQ(vga.GetPixel(2, 0), 255);
  vga.SelectMode(VideoMode::k12h);
  // In mode 12h the low 8 bits are taken first, then anything above 15 becomes 15. So 20 gives 15,
  // not its low four bits 4, while 265 gives 9.
  vga.SetPixel(0, 0, 20);
  vga.SetPixel(1, 0, 256 + 9);
  vga.SetPixel(2, 0, 14);
  vga.FillBox(3, 0, 4, 0, 255);
  EXPECT_EQ(vga.GetPixel(0, 0), 15);
  EXPECT_EQ(vga.GetPixel(1, 0), 9);
  EXPECT_EQ(vga.GetPixel(2, 0), 14);
  EXPECT_EQ(vga.GetPixel(4, 0), 15);
}

TEST(Vga, FloodFillReachesEveryPixelOfAFullScreen) {
  Vga vga;
  // No pixel holds 18 yet, so nothing but the screen edges bounds the fill.
  vga.FloodFill(1, 1, 18);
  EXPECT_EQ(Count(vga, 18), 64000);
  // 640 × 480 is filled with a bounded explicit stack, not recursion (this would overflow the
  // stack if each pixel took a call frame under the sanitizers).
  vga.SelectMode(VideoMode::k12h);
  vga.FloodFill(1, 1, 1);
  EXPECT_EQ(Count(vga, 1), 640 * 480);
}

TEST(Vga, FloodFillStopsAtItsColourAndFollowsOnlyFourNeighbours) {
  Vga vga;
  // A closed ring of colour 4 around (50, 50); a diagonal-only gap at one corner does not leak.
  vga.FillBox(40, 40, 60, 40, 4);
  vga.FillBox(40, 60, 60, 60, 4);
  vga.FillBox(40, 40, 40, 60, 4);
  vga.FillBox(60, 41, 60, 60, 4);
  vga.SetPixel(60, 40, 0);
  vga.SetPixel(59, 41, 4);
  vga.FloodFill(50, 50, 4);
  EXPECT_EQ(vga.GetPixel(50, 50), 4);
  EXPECT_EQ(vga.GetPixel(10, 10), 0);
  EXPECT_EQ(vga.GetPixel(60, 40), 0);
  // A winding region: a comb of walls, filled from one end.
  Vga comb;
  // Walls stand 4 columns apart, with gaps of two rows alternately at the bottom (198, 199) and
  // the top (0, 1), so the fill has to wind down and up through each corridor. Walls and fill
  // share colour 3, hence the full 64000 below.
  for (int k = 0, x = 10; x < 300; ++k, x += 4) {
    comb.FillBox(x, k % 2 ? 2 : 0, x, k % 2 ? 199 : 197, 3);
  }
  comb.FloodFill(0, 0, 3);
  EXPECT_EQ(Count(comb, 3), 64000);
  // Outside the screen nothing happens.
  Vga other;
  other.FloodFill(-1, 5, 2);
  other.FloodFill(5, 200, 2);
  EXPECT_EQ(Count(other, 0), 64000);
}

TEST(Vga, FrameBufferIsMode13hBytesAtRowTimes320) {
  Vga vga;
  const auto fb = vga.FrameBuffer();
  // Must stop the test on a wrong size, since fb[63999] is read further down.
  ASSERT_EQ(fb.size(), 64000u);
  vga.WriteFrameBuffer([](std::span<uint8_t> bytes) {
    bytes[7 * 320 + 9] = 200;
    return true;
  });
  EXPECT_EQ(vga.GetPixel(9, 7), 200);
  vga.SetPixel(319, 199, 3);
  // The span was taken before this pixel was drawn, so it has to be a live view of the screen and
  // not a copy.
  EXPECT_EQ(fb[63999], 3);
}

// Handing out the frame buffer is no change; a write through it is, and only a write.
TEST(Vga, OnlyWritesIntoTheFrameBufferCountAsChanges) {
  Vga vga;
  const uint64_t before = vga.Changes();
  EXPECT_EQ(vga.FrameBuffer()[5], 0);
  // The callback's result tells whether it wrote; false must leave the count as it was.
  vga.WriteFrameBuffer([](std::span<uint8_t>) { return false; });
  EXPECT_EQ(vga.Changes(), before);
  vga.WriteFrameBuffer([](std::span<uint8_t> fb) {
    fb[5] = 9;
    return true;
  });
  // Only growth is required, not a particular step.
  EXPECT_GT(vga.Changes(), before);
  EXPECT_EQ(vga.GetPixel(5, 0), 9);
}

}  // namespace
}  // namespace tolmerak
