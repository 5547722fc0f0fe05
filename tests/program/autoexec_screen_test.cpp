#include "demo/autoexec_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "render/draw_text.h"
#include "test_host.h"

namespace tolmerak {
namespace {

using testing::KeyAt;
using testing::TestMachine;

double Seconds(Nanos t) { return std::chrono::duration<double>(t).count(); }

// The sample AUTOEXEC.BAT's lines, split here by CR LF.
std::vector<std::string> SampleLines() {
  std::ifstream in(std::string(TOLMERAK_SAMPLE_DRIVE) + "/AUTOEXEC.BAT", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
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

  // The same screen painted line by line: the first 11 lines of the file from row 50.
  const std::vector<std::string> lines = SampleLines();
  ASSERT_GT(lines.size(), 11u);
  TestMachine ref;
  ref.pc.vga.SelectMode(VideoMode::k13h);
  ref.pc.vga.FloodFill(1, 1, 1);
  int16_t x = kCentre;
  DrawText(ref.program, "Her er din Autoexec.bat!", x, 20, kRowTone, 2, 1, 0.0f);
  for (int i = 0; i <= 10; ++i) {
    x = kCentre;
    DrawText(ref.program, lines[i], x, static_cast<int16_t>(50 + 8 * i), 9, 1, 1, 0.0f);
  }
  x = kCentre;
  DrawText(ref.program, "I 320*200 pixels med 256 farver", x, 170, kRowTone, 1, 1, 0.0f);
  const Picture want = ref.pc.vga.View();
  EXPECT_TRUE(std::ranges::equal(last.pixels, want.pixels));

  // Nothing of the listing below its 11th line, and the caption at column 67.
  for (int y = 139; y < 170; ++y) {
    for (int col = 0; col < 320; ++col) ASSERT_EQ(last.pixels[y * 320 + col], 1) << col << "," << y;
  }
  EXPECT_EQ(x, 67);
}

}  // namespace
}  // namespace tolmerak
