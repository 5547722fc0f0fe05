#include "host/window/window_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "host/window/picture_scale.h"

namespace tolmerak {
namespace {

TEST(WindowLayout, PictureRectForWindowSizes) {
  struct Case {
    int width, height;
    ScreenRect expected;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},      // the window as it opens
      {1200, 600, {200, 0, 800, 600}},   // wide: bars left and right
      {1280, 1024, {0, 32, 1280, 960}},  // 5:4 full screen: bars above and below
      {1920, 1080, {240, 0, 1440, 1080}},
      {800, 800, {0, 100, 800, 600}},
      {961, 720, {0, 0, 960, 720}},  // one column spare
      {1001, 750, {0, 0, 1000, 750}},
      {320, 240, {0, 0, 320, 240}},
      {0, 0, {}},
      {640, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PictureRect(c.width, c.height), c.expected) << c.width << " x " << c.height;
}

TEST(WindowLayout, AlwaysTheLargestCentredFourByThree) {
  for (int width = 100; width <= 2600; width += 7) {
    for (int height = 100; height <= 1700; height += 13) {
      const ScreenRect r = PictureRect(width, height);
      SCOPED_TRACE(testing::Message() << width << " x " << height);
      ASSERT_GE(r.x, 0);
      ASSERT_GE(r.y, 0);
      ASSERT_LE(r.x + r.w, width);
      ASSERT_LE(r.y + r.h, height);
      // Touches two opposite sides and is 4:3 to within a pixel.
      ASSERT_TRUE(r.w == width || r.h == height);
      ASSERT_LT(std::abs(r.w * 3 - r.h * 4), 4);
      // The bars on either side differ by at most a pixel.
      ASSERT_LE(std::abs((width - r.x - r.w) - r.x), 1);
      ASSERT_LE(std::abs((height - r.y - r.h) - r.y), 1);
    }
  }
}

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

}  // namespace
}  // namespace tolmerak
