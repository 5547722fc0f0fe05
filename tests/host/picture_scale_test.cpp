#include "scaling/picture_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace tolmerak {
namespace {

// Sizes of the blocks of equal pixels along one line, and how many blocks there are.
struct Blocks {
  std::set<int> sizes;
  int count = 0;
};
Blocks BlocksOf(const std::vector<uint32_t>& line) {
  Blocks blocks;
  int run = 1;
  for (size_t i = 1; i <= line.size(); ++i) {
    if (i < line.size() && line[i] == line[i - 1]) {
      ++run;
      continue;
    }
    blocks.sizes.insert(run);
    ++blocks.count;
    run = 1;
  }
  return blocks;
}

TEST(NearestScale, EveryPictureCellBecomesABlockOfEvenSize) {
  struct Case {
    int inWidth, inHeight, windowWidth, windowHeight;
    std::set<int> widths, heights;
  };
  const Case cases[] = {
      {320, 200, 960, 720, {3}, {3, 4}},     // the window as it opens: pixels 1 : 1.2
      {320, 200, 1200, 600, {2, 3}, {3}},    // pillarboxed to 800 x 600
      {320, 200, 1280, 1024, {4}, {4, 5}},   // full screen at 5:4, letterboxed to 1280 x 960
      {640, 480, 960, 720, {1, 2}, {1, 2}},  // square pixels
      {640, 480, 1280, 1024, {2}, {2}},
      {640, 400, 960, 720, {1, 2}, {1, 2}},  // the text console
  };
  constexpr uint32_t kBar = 0xFFFFFFFF;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inWidth << " x " << c.inHeight << " in " << c.windowWidth
                                    << " x " << c.windowHeight);
    std::vector<uint32_t> in(static_cast<size_t>(c.inWidth) * c.inHeight);
    for (int y = 0; y < c.inHeight; ++y)
      for (int x = 0; x < c.inWidth; ++x)
        in[y * c.inWidth + x] = static_cast<uint32_t>(y << 16 | x);
    const int pitch = c.windowWidth + 5;
    std::vector<uint32_t> out(static_cast<size_t>(pitch) * c.windowHeight, kBar);
    const ScreenRect rect = PictureRect(c.windowWidth, c.windowHeight);
    ScaleNearest(in, c.inWidth, c.inHeight, c.inWidth, out, pitch, rect);

    std::vector<uint32_t> row, column;
    int outside = 0;
    for (int y = 0; y < c.windowHeight; ++y) {
      for (int x = 0; x < pitch; ++x) {
        const uint32_t pixel = out[static_cast<size_t>(y) * pitch + x];
        const bool inside =
            x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
        if (!inside) outside += pixel == kBar ? 0 : 1;
        if (inside && y == rect.y + rect.h / 2) row.push_back(pixel);
        if (inside && x == rect.x + rect.w / 2) column.push_back(pixel);
      }
    }
    EXPECT_EQ(outside, 0) << "pixels written outside the picture's rectangle";
    const Blocks across = BlocksOf(row), down = BlocksOf(column);
    EXPECT_EQ(across.sizes, c.widths);
    EXPECT_EQ(down.sizes, c.heights);
    EXPECT_EQ(across.count, c.inWidth);  // no column lost or doubled
    EXPECT_EQ(down.count, c.inHeight);
  }
}

// The input rows (or columns) that output row `out` of `outSize` covers, first and last.
std::pair<int, int> Covered(int out, int outSize, int inSize) {
  return {static_cast<int>(int64_t{out} * inSize / outSize),
          static_cast<int>((int64_t{out + 1} * inSize - 1) / outSize)};
}

struct Sizes {
  int in, out;
};
// The window's sizes for both screens: opening sizes, full screens, sizes dragged to.
constexpr Sizes kSizes[] = {{320, 1280}, {200, 960},  {640, 1280}, {480, 960}, {320, 1440},
                            {200, 1080}, {640, 1440}, {480, 1080}, {640, 960}, {480, 720},
                            {320, 640},  {200, 480},  {640, 640},  {480, 480}, {640, 1000},
                            {400, 720},  {200, 1081}, {320, 2560}, {200, 1920}};

TEST(SharpScale, EveryOutputRowShowsOnlyTheRowsItCovers) {
  for (const Sizes& s : kSizes) {
    SCOPED_TRACE(testing::Message() << s.in << " -> " << s.out);
    const std::vector<SharpTap> taps = SharpTaps(s.in, s.out);
    ASSERT_EQ(taps.size(), static_cast<size_t>(s.out));
    std::set<int> shown;
    int blended = 0;
    for (int x = 0; x < s.out; ++x) {
      const SharpTap& tap = taps[static_cast<size_t>(x)];
      const auto [first, last] = Covered(x, s.out, s.in);
      ASSERT_GE(tap.first, first) << x;
      ASSERT_LE(tap.second, last) << x;
      if (tap.weight == 0) {
        ASSERT_EQ(tap.second, tap.first) << x;
      } else {
        ASSERT_EQ(tap.second, tap.first + 1) << x;
        ASSERT_LT(tap.weight, 256u) << x;
        ++blended;
      }
      shown.insert(tap.first);
      shown.insert(tap.second);
      if (x > 0) {
        ASSERT_GE(tap.first, taps[static_cast<size_t>(x - 1)].first) << x;
      }
    }
    EXPECT_EQ(shown.size(), static_cast<size_t>(s.in)) << "an input row is never shown";
    // At most one blended row at each edge between two input rows: the rest stays crisp.
    EXPECT_LE(blended, s.in - 1);
    if (s.out % s.in == 0) {
      EXPECT_EQ(blended, 0) << "a whole multiple is blocks alone";
    }
  }
}

// Each byte of a pixel from its own counter, so that blends of different pixels differ.
uint32_t Pattern(int x, int y) {
  return static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) |
         static_cast<uint32_t>((x * 5 + y * 71) & 0xFF) << 8 |
         static_cast<uint32_t>((x * 113 + y * 3) & 0xFF) << 16 | 0xFF000000u;
}

// Whether every byte of `pixel` lies between those of the pixels in `from`.
bool BetweenBytes(uint32_t pixel, const std::vector<uint32_t>& from) {
  for (int shift = 0; shift < 32; shift += 8) {
    const auto byte = [&](uint32_t p) { return (p >> shift) & 0xFF; };
    uint32_t low = 255, high = 0;
    for (uint32_t p : from) {
      low = std::min(low, byte(p));
      high = std::max(high, byte(p));
    }
    if (byte(pixel) < low || byte(pixel) > high) return false;
  }
  return true;
}

TEST(SharpScale, WindowPixelsAreBlendsOfTheInputPixelsTheyCover) {
  struct Case {
    int inWidth, inHeight;
    ScreenRect to;
    int outWidth, outHeight;
  };
  const Case cases[] = {
      {320, 200, {0, 0, 1280, 960}, 1280, 960},      // 4 across, 4.8 down
      {640, 480, {240, 0, 1440, 1080}, 1920, 1080},  // full HD full screen: 2.25
      {640, 480, {0, 0, 1280, 960}, 1280, 960},      // exactly 2
      {640, 400, {10, 3, 700, 525}, 720, 531},       // the text screen, off the corner
  };
  constexpr uint32_t kUntouched = 0x12345678;
  SharpScaler scaler;  // one for all, as the window keeps it across sizes
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.inWidth << " x " << c.inHeight << " -> " << c.to.w << " x " << c.to.h);
    std::vector<uint32_t> in(static_cast<size_t>(c.inWidth) * c.inHeight);
    for (int y = 0; y < c.inHeight; ++y)
      for (int x = 0; x < c.inWidth; ++x)
        in[static_cast<size_t>(y) * c.inWidth + x] = Pattern(x, y);
    const int pitch = c.outWidth + 3;
    std::vector<uint32_t> out(static_cast<size_t>(pitch) * c.outHeight, kUntouched);
    scaler.Scale(in, c.inWidth, c.inHeight, c.inWidth, out, pitch, c.to);

    const bool whole = c.to.w % c.inWidth == 0 && c.to.h % c.inHeight == 0;
    for (int y = 0; y < c.outHeight; ++y) {
      for (int x = 0; x < pitch; ++x) {
        const uint32_t pixel = out[static_cast<size_t>(y) * pitch + x];
        const int u = x - c.to.x, v = y - c.to.y;
        if (u < 0 || v < 0 || u >= c.to.w || v >= c.to.h) {
          ASSERT_EQ(pixel, kUntouched) << "outside the rectangle at " << x << ", " << y;
          continue;
        }
        const auto [left, right] = Covered(u, c.to.w, c.inWidth);
        const auto [top, bottom] = Covered(v, c.to.h, c.inHeight);
        std::vector<uint32_t> covered;
        for (int row = top; row <= bottom; ++row)
          for (int column = left; column <= right; ++column)
            covered.push_back(Pattern(column, row));
        ASSERT_TRUE(BetweenBytes(pixel, covered)) << x << ", " << y;
        if (whole) {
          ASSERT_EQ(pixel, Pattern(left, top)) << x << ", " << y;
        }
      }
    }
  }
}

// Sharp scaling written out plainly: every column blended across from its tap, then every row
// blended down from its tap, each byte on its own and rounded down.
uint32_t BlendBytes(uint32_t a, uint32_t b, uint32_t weight) {
  uint32_t mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    mixed |= ((x * (256 - weight) + y * weight) >> 8) << shift;
  }
  return mixed;
}

TEST(SharpScale, EveryWindowPixelIsTheBlendItsTapsSay) {
  // Whole numbers across and down (2 to 8 times), one of them, neither, and shrinking: each way
  // through the scaler. One scaler for all, as the window keeps it across sizes.
  const ScreenRect rects[] = {{0, 0, 1280, 960},  {0, 0, 960, 720},   {3, 2, 1440, 1080},
                              {0, 0, 1280, 800},  {1, 0, 640, 480},   {0, 5, 1000, 750},
                              {0, 0, 300, 190},   {0, 0, 2560, 1920}, {7, 0, 641, 481},
                              {0, 0, 1600, 1200}, {0, 0, 1920, 1440}, {0, 0, 2240, 1680}};
  const WindowSize pictures[] = {{320, 200}, {640, 480}, {640, 400}};
  SharpScaler scaler;
  for (const WindowSize& picture : pictures) {
    const int inWidth = picture.w, inHeight = picture.h;
    std::vector<uint32_t> in(static_cast<size_t>(inWidth) * inHeight);
    for (int y = 0; y < inHeight; ++y)
      for (int x = 0; x < inWidth; ++x) in[static_cast<size_t>(y) * inWidth + x] = Pattern(x, y);
    for (const ScreenRect& to : rects) {
      SCOPED_TRACE(testing::Message()
                   << inWidth << " x " << inHeight << " -> " << to.w << " x " << to.h);
      const int pitch = to.x + to.w + 2;
      std::vector<uint32_t> out(static_cast<size_t>(pitch) * (to.y + to.h));
      scaler.Scale(in, inWidth, inHeight, inWidth, out, pitch, to);
      const std::vector<SharpTap> columns = SharpTaps(inWidth, to.w),
                                  rows = SharpTaps(inHeight, to.h);
      const auto across = [&](int row, int x) {
        const SharpTap& tap = columns[static_cast<size_t>(x)];
        return BlendBytes(Pattern(tap.first, row), Pattern(tap.second, row), tap.weight);
      };
      for (int y = 0; y < to.h; ++y) {
        const SharpTap& tap = rows[static_cast<size_t>(y)];
        for (int x = 0; x < to.w; ++x) {
          const uint32_t expected =
              BlendBytes(across(tap.first, x), across(tap.second, x), tap.weight);
          ASSERT_EQ(out[static_cast<size_t>(to.y + y) * pitch + to.x + x], expected)
              << x << ", " << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tolmerak
