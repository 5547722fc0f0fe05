/*
 * Runs StartUp and then TitleScreen on a test machine, and checks the tables, the screen colour
 * and the frames the machine recorded with their times. StartUp has to come first, as its grey
 * screen is the first of the three frames and the title is painted over it.
 */
#include "demo/title_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "test_host.h"

namespace tolmerak {
namespace {

using testing::KeyAt;
using testing::TestMachine;

TEST(TitleScreen, StartUpFillsTheTablesAndTheScreenGrey) {
  TestMachine m;
  // Emptied first, so the values checked below must come from StartUp and not from the machine's
  // own set-up.
  m.program.font = Font{};
  StartUp(m.program);
  EXPECT_EQ(m.program.font.bitWeight, (std::array<float, 9>{1, 2, 4, 8, 16, 32, 64, 128, 0}));
  EXPECT_EQ(m.program.font.fontColumns[1], 2);
  EXPECT_EQ(m.program.font.fontColumns[2], 47);
  EXPECT_EQ(m.program.screenWidth, 320);
  const Picture p = m.pc.vga.View();
  EXPECT_TRUE(std::ranges::all_of(p.pixels, [](uint8_t c) { return c == 18; }));
  // Seeded from the clock: 12:00:00.00 reads 43200, whose upper words mix to 0x58E5.
  EXPECT_EQ(m.pc.random.State() >> 8, 0x58E5u);
  EXPECT_EQ(m.program.rampRed + m.program.rampGreen + m.program.rampBlue, 0.0f);
}

TEST(TitleScreen, GreyThenTitleThenSubtitleHeldTwoAndThreeSeconds) {
  TestMachine m;
  StartUp(m.program);
  TitleScreen(m.program);
  // An ASSERT, because the frames are indexed right after it.
  ASSERT_EQ(m.frames.size(), 3u);
  const auto& [grey, title, subtitle] = std::tie(m.frames[0], m.frames[1], m.frames[2]);
  EXPECT_TRUE(std::ranges::all_of(grey.pixels, [](uint8_t c) { return c == 18; }));
  auto px = [](const testing::PresentedFrame& f, int x, int y) { return f.pixels[y * 320 + x]; };
  // BRAMOL at x 124, rows 10 to 25: B's column 0 in 7 with row 2 bright, its shadow in 0.
  EXPECT_EQ(px(title, 124, 10), 7);
  // At scale 2 a glyph row is two pixels high, so y 15 lies in row (15 - 10) / 2 = 2, the bright
  // one.
  EXPECT_EQ(px(title, 125, 15), 15);
  EXPECT_EQ(px(title, 126, 12), 0);
  // Six characters of 12 pixels start at 160 - 36 = 124, so 123 is still grey.
  EXPECT_EQ(px(title, 123, 10), 18);
  EXPECT_EQ(px(title, 124, 40), 18);
  // The subtitle from column 73, row 40, blue, beneath the title that stays.
  EXPECT_EQ(px(subtitle, 73, 40), 1);  // D's column 0
  EXPECT_EQ(px(subtitle, 124, 10), 7);
  EXPECT_EQ(px(subtitle, 72, 40), 18);
  EXPECT_EQ(subtitle.palette, DefaultPalette());
  const auto seconds = [](Nanos t) { return std::chrono::duration<double>(t).count(); };
  EXPECT_NEAR(seconds(subtitle.at - title.at), 2.0, 0.07);
  EXPECT_NEAR(m.Seconds() - seconds(subtitle.at), 3.0, 0.07);
}

TEST(TitleScreen, AKeyEndsTheTitleAndTheSubtitleHasItsOwnHold) {
  TestMachine m({KeyAt(0.5)});
  StartUp(m.program);
  TitleScreen(m.program);
  ASSERT_EQ(m.frames.size(), 3u);
  // Without the key the subtitle would come at 2 seconds. Its full 3 seconds then end at 3.5, so
  // the same key does not cut it short.
  EXPECT_NEAR(std::chrono::duration<double>(m.frames[2].at).count(), 0.5, 0.03);
  EXPECT_NEAR(m.Seconds(), 3.5, 0.07);
}

}  // namespace
}  // namespace tolmerak
