// The window on an X server of its own: its size, what the server shows of the picture, hidden
// and shown again, and the program ending quietly however the window goes away.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "capture_helpers.h"
#include "host/window/picture_scale.h"
#include "host/window/window_host.h"
#include "scoped_env.h"
#include "x_display.h"

namespace tolmerak {
namespace {

using namespace std::chrono_literals;
using testing::Colour;
using testing::DistinctPalette;
using testing::ScopedEnv;
using testing::Shot;
using testing::XClient;
using testing::XServer;

// The input pixels (first and last) that output pixel `out` of `outSize` covers.
std::pair<int, int> Covered(int out, int outSize, int inSize) {
  return {static_cast<int>(int64_t{out} * inSize / outSize),
          static_cast<int>((int64_t{out + 1} * inSize - 1) / outSize)};
}

bool Between(uint32_t pixel, uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t p = (pixel >> shift) & 0xFF, x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    if (p < std::min(x, y) || p > std::max(x, y)) return false;
  }
  return true;
}

// A server for each test, the window host opened on it, and a client that looks at its window.
class WindowOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.Ok()) GTEST_SKIP() << "no Xvfb to run an X server";
    display_.emplace("DISPLAY", server_.Name().c_str());
    client_.emplace(server_.Name());
    ASSERT_TRUE(client_->get());
  }

  void Open(const std::string& renderer, Scaling scaling) {
    WindowOptions options;
    options.renderer = renderer;
    options.scaling = scaling;
    host_.emplace(options);
    window_ = client_->FindWindow();
    ASSERT_NE(window_, 0u) << "no window on the server";
    Settle();
  }

  // Lets the host take in what the server told it, and the server what the host asked.
  void Settle() {
    for (int i = 0; i < 5; ++i) {
      XSync(client_->get(), False);
      host_->WaitUntil(host_->Now() + 20ms);
      while (host_->NextEvent()) {
      }
    }
  }

  void Show(const testing::TestPicture& picture) {
    host_->Present(picture.View(), host_->Now());
    Settle();
  }

  Shot Screenshot() { return client_->Screenshot(window_); }

  XServer server_;
  ScopedEnv wayland_{"WAYLAND_DISPLAY", nullptr};
  ScopedEnv driver_{"SDL_VIDEODRIVER", nullptr};
  std::optional<ScopedEnv> display_;
  std::optional<XClient> client_;
  std::optional<WindowHost> host_;
  Window window_ = 0;
};

// A 640 × 480 picture in the 16 colours, each pixel differing from its neighbours.
testing::TestPicture Picture12h() {
  testing::TestPicture picture = testing::MakePicture(VideoMode::k12h);
  picture.palette = DistinctPalette();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) picture.at(x, y) = static_cast<uint8_t>((x * 3 + y * 5) & 15);
  return picture;
}

// A 320 × 200 picture whose rows and columns all differ.
testing::TestPicture Picture13h() {
  testing::TestPicture picture = testing::MakePicture(VideoMode::k13h);
  picture.palette = DistinctPalette();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) picture.at(x, y) = static_cast<uint8_t>(x * 7 + y * 13);
  return picture;
}

struct Way {
  const char* renderer;  // "" lets the window choose: its own scaler under Xvfb
  Scaling scaling;
};

class WindowOnXEachWay : public WindowOnX, public ::testing::WithParamInterface<Way> {};

TEST_P(WindowOnXEachWay, OpensAtTwiceTheScreenAndShows640x480InBlocksOfTwoByTwo) {
  Open(GetParam().renderer, GetParam().scaling);
  const XWindowAttributes attributes = client_->Attributes(window_);
  EXPECT_EQ(attributes.width, 1280);
  EXPECT_EQ(attributes.height, 960);

  const testing::TestPicture picture = Picture12h();
  Show(picture);
  const Shot shot = Screenshot();
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 960);
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; ++x)
      ASSERT_EQ(shot.at(x, y), Colour(picture.palette[picture.pixels[(y / 2) * 640 + x / 2]]))
          << x << ", " << y;
}

TEST_P(WindowOnXEachWay, Shows320x200FourPixelsWideEachRowFromTheRowsItCovers) {
  Open(GetParam().renderer, GetParam().scaling);
  const testing::TestPicture picture = Picture13h();
  Show(picture);
  const Shot shot = Screenshot();
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 960);
  std::set<uint32_t> palette;
  for (const Rgb& c : picture.palette) palette.insert(Colour(c));
  const auto colour = [&](int x, int y) { return Colour(picture.palette[picture.pixels[y * 320 + x]]); };
  int blended = 0;
  for (int y = 0; y < 960; ++y) {
    const auto [top, bottom] = Covered(y, 960, 200);
    for (int x = 0; x < 1280; ++x) {
      const uint32_t pixel = shot.at(x, y);
      const int column = x / 4;
      if (GetParam().scaling == Scaling::kNearest) {
        ASSERT_EQ(pixel, colour(column, NearestSource(y, 960, 200))) << x << ", " << y;
        ASSERT_TRUE(palette.count(pixel)) << x << ", " << y;
        continue;
      }
      ASSERT_TRUE(Between(pixel, colour(column, top), colour(column, bottom))) << x << ", " << y;
      if (top == bottom) ASSERT_EQ(pixel, colour(column, top)) << x << ", " << y;
      blended += palette.count(pixel) ? 0 : 1;
    }
  }
  // Sharp: some rows are blends where a picture row's edge falls inside them.
  if (GetParam().scaling == Scaling::kSharp) EXPECT_GT(blended, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowOnXEachWay,
                         ::testing::Values(Way{"", Scaling::kSharp}, Way{"", Scaling::kNearest},
                                           Way{"opengl", Scaling::kSharp},
                                           Way{"opengl", Scaling::kNearest}),
                         [](const auto& way) {
                           return std::string(*way.param.renderer ? way.param.renderer : "own") +
                                  (way.param.scaling == Scaling::kSharp ? "Sharp" : "Nearest");
                         });

TEST_F(WindowOnX, NeverSmallerThan640x480) {
  Open("", Scaling::kSharp);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(client_->get(), window_, &hints, &supplied));
  EXPECT_TRUE(hints.flags & PMinSize);
  EXPECT_EQ(hints.min_width, 640);
  EXPECT_EQ(hints.min_height, 480);
  // Without a window manager to keep to the hints, the window grows back itself.
  XResizeWindow(client_->get(), window_, 300, 200);
  Settle();
  const XWindowAttributes attributes = client_->Attributes(window_);
  EXPECT_EQ(attributes.width, 640);
  EXPECT_EQ(attributes.height, 480);
}

TEST_F(WindowOnX, HiddenItDrawsNothingAndShownAgainTheLatestPicture) {
  Open("", Scaling::kSharp);
  testing::TestPicture picture = Picture12h();
  Show(picture);
  XUnmapWindow(client_->get(), window_);
  Settle();
  const uint64_t drawn = host_->TimesDrawn();
  for (int i = 0; i < 10; ++i) {
    picture.Fill(0, 0, 640, 480, static_cast<uint8_t>(i));
    Show(picture);
  }
  EXPECT_EQ(host_->TimesDrawn(), drawn);

  XMapWindow(client_->get(), window_);
  Settle();
  EXPECT_GT(host_->TimesDrawn(), drawn);
  const Shot shot = Screenshot();
  ASSERT_EQ(shot.rgb.size(), 1280u * 960u);
  for (uint32_t pixel : shot.rgb) ASSERT_EQ(pixel, Colour(picture.palette[9]));
}

TEST_F(WindowOnX, AnUnknownRendererIsRefusedBeforeAnyWindowIsMade) {
  WindowOptions options;
  options.renderer = "no-such-renderer";
  try {
    WindowHost host(options);
    FAIL() << "opened with an unknown renderer";
  } catch (const NoDisplay& e) {
    EXPECT_NE(std::string(e.what()).find("software"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tolmerak
