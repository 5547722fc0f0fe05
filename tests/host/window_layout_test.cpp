#include "scaling/window_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

TEST(WindowLayout, OpensAtTheLargestWholeMultipleThatFits) {
  struct Case {
    WindowSize usable, frame, expected;
  };
  const Case cases[] = {
      {{1920, 1080}, {0, 0}, {1280, 960}},     // full HD, no window manager
      {{1920, 1080}, {16, 48}, {1280, 960}},   // 1600 x 1200 is too tall
      {{1920, 1040}, {16, 48}, {1280, 960}},   // a panel and a frame still leave room
      {{1920, 1000}, {16, 48}, {960, 720}},    // not for the frame as well
      {{1366, 768}, {16, 48}, {960, 720}},     // a laptop: 720 rows and a title bar
      {{1366, 740}, {16, 48}, {640, 480}},     // the same with a panel
      {{1280, 720}, {0, 0}, {960, 720}},       // 720 rows with nothing around them
      {{1280, 720}, {16, 48}, {640, 480}},     // a frame needs rows of its own
      {{2560, 1400}, {16, 48}, {1600, 1200}},  // 1920 x 1440 is too tall
      {{3840, 2160}, {16, 48}, {2560, 1920}},  // 4K: 2880 x 2160 leaves no room for a frame
      {{3840, 2120}, {16, 48}, {2560, 1920}},  // 4K with a panel
      {{1280, 1024}, {16, 48}, {960, 720}},    // 1280 columns and a border are too wide
      {{1280, 960}, {0, 0}, {1280, 960}},      // exactly
      {{800, 600}, {16, 48}, {640, 480}},
      {{320, 240}, {16, 48}, {640, 480}},  // never below the picture's own size
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultWindowSize(c.usable, c.frame), c.expected)
        << c.usable.w << " x " << c.usable.h << " less " << c.frame.w << " x " << c.frame.h;
}

}  // namespace
}  // namespace tolmerak
