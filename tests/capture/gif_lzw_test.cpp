// The LZW encoder: what it writes decodes (through giflib) to the pixels it was given, or, where
// a pixel may be transparent, to the transparent index instead.

#include "capture/gif/gif_lzw.h"

#include <gtest/gtest.h>

#include <random>

#include "capture_helpers.h"

namespace tolmerak {
namespace {

using testing::DecodeImageData;

enum class Pattern { kNoise, kRuns, kUniform, kRepeatedRows, kOnePixel };

struct LzwCase {
  const char* name;
  Pattern pattern;
  int minCodeSize;
  bool lookAhead;
  bool someMayBeTransparent;
};

void PrintTo(const LzwCase& c, std::ostream* os) { *os << c.name; }

constexpr int kTransparent = 0;

struct Image {
  int width = 640;
  int height = 120;
  std::vector<uint16_t> pixels;
};

// Indices 1 and up, so that a transparent pixel is told apart from every own one.
Image MakeImage(const LzwCase& c) {
  std::mt19937 random(static_cast<unsigned>(c.minCodeSize * 100 + static_cast<int>(c.pattern)));
  const int colours = (1 << c.minCodeSize) - 1;
  const auto index = [&] { return static_cast<uint16_t>(1 + random() % colours); };
  Image image;
  if (c.pattern == Pattern::kOnePixel) image.width = image.height = 1;
  const size_t count = static_cast<size_t>(image.width * image.height);
  switch (c.pattern) {
    case Pattern::kNoise:
    case Pattern::kOnePixel:
      while (image.pixels.size() < count) image.pixels.push_back(index());
      break;
    case Pattern::kRuns:
      while (image.pixels.size() < count)
        image.pixels.resize(image.pixels.size() + random() % 300 + 1, index());
      image.pixels.resize(count);
      break;
    case Pattern::kUniform:
      image.pixels.assign(count, index());
      break;
    case Pattern::kRepeatedRows:
      // Each row two or three times, each pixel twice, as the canvas shows a 320 × 200 picture.
      while (image.pixels.size() < count) {
        std::vector<uint16_t> row;
        while (row.size() < static_cast<size_t>(image.width)) row.insert(row.end(), 2, index());
        for (int copies = 2 + random() % 2; copies > 0; --copies) {
          image.pixels.insert(image.pixels.end(), row.begin(), row.end());
        }
      }
      image.pixels.resize(count);
      break;
  }
  if (c.someMayBeTransparent) {
    for (uint16_t& pixel : image.pixels) {
      if (random() % 2) pixel |= kOrTransparent;
      if (random() % 2) pixel |= kRatherTransparent;
    }
  }
  return image;
}

// The image data's blocks: all full but the last, then the terminator, then nothing.
void ExpectBlocks(const std::vector<uint8_t>& data, int minCodeSize) {
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data[0], minCodeSize);
  size_t at = 1;
  while (at < data.size() && data[at] != 0) {
    const size_t length = data[at];
    at += length + 1;
    if (at < data.size() && data[at] != 0) {
      EXPECT_EQ(length, 255u) << "block before " << at;
    }
  }
  EXPECT_EQ(at + 1, data.size()) << "the terminator is not the last byte";
}

class LzwRoundTrip : public ::testing::TestWithParam<LzwCase> {};

TEST_P(LzwRoundTrip, DecodesToThePixelsOrTransparent) {
  const LzwCase& c = GetParam();
  const Image image = MakeImage(c);
  std::vector<uint8_t> data;
  LzwEncoder encoder;
  encoder.Encode(image.pixels, kTransparent, c.minCodeSize, c.lookAhead, data);
  ExpectBlocks(data, c.minCodeSize);
  const auto decoded = DecodeImageData(data, image.width, image.height);
  ASSERT_TRUE(decoded);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint16_t pixel = image.pixels[i];
    const int got = (*decoded)[i];
    if (got == (pixel & 0xFF)) continue;
    ASSERT_TRUE((pixel & kOrTransparent) && got == kTransparent)
        << "pixel " << i << ": got " << got << ", want " << (pixel & 0xFF);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LzwRoundTrip,
    ::testing::Values(
        // Noise fills the table again and again: every way of starting afresh is decoded.
        LzwCase{"NoiseTwoBits", Pattern::kNoise, 2, false, false},
        LzwCase{"NoiseFiveBits", Pattern::kNoise, 5, true, false},
        LzwCase{"NoiseEightBits", Pattern::kNoise, 8, false, false},
        LzwCase{"NoiseEightBitsLookingAhead", Pattern::kNoise, 8, true, false},
        LzwCase{"NoiseMayBeTransparent", Pattern::kNoise, 8, true, true},
        LzwCase{"Runs", Pattern::kRuns, 6, false, false},
        LzwCase{"RunsLookingAhead", Pattern::kRuns, 6, true, false},
        LzwCase{"RunsMayBeTransparent", Pattern::kRuns, 3, false, true},
        LzwCase{"RunsMayBeTransparentLookingAhead", Pattern::kRuns, 8, true, true},
        // One long run: each code is the string the reader has only just made.
        LzwCase{"Uniform", Pattern::kUniform, 2, false, false},
        LzwCase{"UniformLookingAhead", Pattern::kUniform, 8, true, false},
        LzwCase{"UniformMayBeTransparent", Pattern::kUniform, 4, true, true},
        LzwCase{"RepeatedRows", Pattern::kRepeatedRows, 7, true, false},
        LzwCase{"RepeatedRowsMayBeTransparent", Pattern::kRepeatedRows, 7, true, true},
        LzwCase{"OnePixel", Pattern::kOnePixel, 2, false, false},
        LzwCase{"OnePixelLookingAhead", Pattern::kOnePixel, 8, true, true}),
    [](const auto& param) { return std::string(param.param.name); });

// Transparent pixels first, then noise that may be transparent but would rather not: the
// strings of transparent pixels the table has learnt go on through the noise all the same.
TEST(LzwEncoder, PixelsThatMayBeTransparentFollowTheStringsTheTableHas) {
  Image image = MakeImage({"", Pattern::kNoise, 8, true, false});
  const size_t half = image.pixels.size() / 2;
  std::fill(image.pixels.begin(), image.pixels.begin() + half, kTransparent);
  std::vector<uint8_t> opaque, either;
  LzwEncoder encoder;
  encoder.Encode(image.pixels, kTransparent, 8, false, opaque);
  for (size_t i = half; i < image.pixels.size(); ++i) image.pixels[i] |= kOrTransparent;
  encoder.Encode(image.pixels, kTransparent, 8, false, either);
  EXPECT_LT(either.size() * 20, opaque.size()) << either.size() << " against " << opaque.size();
}

TEST(LzwEncoder, OneEncoderForImagesOfEveryCodeSize) {
  LzwEncoder encoder;
  for (const int minCodeSize : {8, 2, 5, 8, 3, 2}) {
    const Image image = MakeImage({"", Pattern::kRuns, minCodeSize, true, true});
    std::vector<uint8_t> again, fresh;
    encoder.Encode(image.pixels, kTransparent, minCodeSize, true, again);
    LzwEncoder().Encode(image.pixels, kTransparent, minCodeSize, true, fresh);
    EXPECT_EQ(again, fresh) << "code size " << minCodeSize;
  }
}

TEST(MinimumCodeSize, SmallestThatReachesTheHighestIndex) {
  const std::vector<std::pair<int, int>> cases = {{0, 2},   {1, 2},   {3, 2},   {4, 3},
                                                  {7, 3},   {8, 4},   {63, 6},  {64, 7},
                                                  {127, 7}, {128, 8}, {200, 8}, {255, 8}};
  for (const auto& [highest, size] : cases) {
    EXPECT_EQ(MinimumCodeSize(highest), size) << "highest index " << highest;
  }
}

}  // namespace
}  // namespace tolmerak
