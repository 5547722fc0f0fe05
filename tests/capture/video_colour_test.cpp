// The conversion of the video's frames to BT.709 4:2:0, limited range.

#include "capture/video/video_colour.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolmerak {
namespace {

struct Yuv {
  int y, u, v;
};

// One 2 × 2 block of one colour.
Yuv Convert(uint32_t rgb) {
  const uint32_t block[4] = {rgb, rgb, rgb, rgb};
  uint8_t y[4], u, v;
  ToYuv420Bt709(block, 2, 2, 2, {y, 2, &u, 1, &v, 1});
  EXPECT_TRUE(y[0] == y[1] && y[1] == y[2] && y[2] == y[3]);
  return {y[0], u, v};
}

TEST(VideoColour, KnownColoursTakeTheirBt709Values) {
  // Y' = 16 + 219 (0.2126 R + 0.7152 G + 0.0722 B), Cb = 128 + 224 (B - Y') / 1.8556,
  // Cr = 128 + 224 (R - Y') / 1.5748, with R, G, B from 0 to 1.
  const struct {
    uint32_t rgb;
    Yuv yuv;
  } cases[] = {
      {0x000000, {16, 128, 128}}, {0xffffff, {235, 128, 128}}, {0xff0000, {63, 102, 240}},
      {0x00ff00, {173, 42, 26}},  {0x0000ff, {32, 240, 118}},  {0x0000aa, {27, 203, 121}},
      {0x555555, {89, 128, 128}}, {0xaa5500, {99, 82, 169}},
  };
  for (const auto& c : cases) {
    const Yuv got = Convert(c.rgb);
    EXPECT_EQ(got.y, c.yuv.y) << std::hex << c.rgb;
    EXPECT_EQ(got.u, c.yuv.u) << std::hex << c.rgb;
    EXPECT_EQ(got.v, c.yuv.v) << std::hex << c.rgb;
  }
}

// Each chroma sample is the mean of its four pixels; luma is each pixel's own.
TEST(VideoColour, ChromaIsTheMeanOfTwoByTwoPixels) {
  const int width = 4, height = 2;
  const std::vector<uint32_t> rgb = {0x0000ff, 0x000000, 0xffffff, 0xffffff,
                                     0x000000, 0x000000, 0xffffff, 0xffffff};
  std::vector<uint8_t> y(8), u(2), v(2);
  ToYuv420Bt709(rgb.data(), width, height, width, {y.data(), 4, u.data(), 2, v.data(), 2});
  EXPECT_EQ(y, (std::vector<uint8_t>{32, 16, 235, 235, 16, 16, 235, 235}));
  // A quarter of blue's Cb and Cr offsets: (240 - 128) / 4 and (118 - 128) / 4.
  EXPECT_EQ(u[0], 156);
  EXPECT_EQ(v[0], 125);
  EXPECT_EQ(u[1], 128);
  EXPECT_EQ(v[1], 128);
}

}  // namespace
}  // namespace tolmerak
