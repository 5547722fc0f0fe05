/*
 * Checks how a WindowHost opens, shows pictures and turns SDL events and signals into input for
 * the PC. The display tests change the environment and expect NoDisplay, and a small table tests
 * the renderer names. The remaining tests share a fixture that opens a host on SDL's offscreen
 * driver. Pictures go in through Present and come back through ReadWindow; input is pushed to
 * SDL's queue or raised as a signal, taken in by WaitUntil, then fetched with NextEvent until that
 * gives nothing.
 */
#include "host/window/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/window/renderer_choice.h"

namespace tolmerak {
namespace {

using namespace std::chrono_literals;

// Sets or removes an environment variable for as long as it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before the change, as getenv's pointer may not survive setenv or unsetenv.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  // Kept as a pointer, so the name must outlive the object; string literals do.
  const char* name_;
  // Empty if the variable was not set, so that the destructor removes it instead of leaving an
  // empty value.
  std::optional<std::string> old_;
};

TEST(WindowHostDisplay, NoDisplayIsOneClearError) {
  // SDL_VIDEODRIVER goes too: a value such as "offscreen" would let a window open with no display
  // at all.
  ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
      driver("SDL_VIDEODRIVER", nullptr);
  try {
    WindowHost host(WindowOptions{});
    FAIL() << "opened a window without a display";
  } catch (const NoDisplay& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("--headless --record FILE.gif"), std::string::npos) << what;
    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
  }
}

TEST(WindowHostDisplay, UnreachableDisplayIsNoDisplay) {
  ScopedEnv display("DISPLAY", ":9731"), wayland("WAYLAND_DISPLAY", nullptr),
      driver("SDL_VIDEODRIVER", nullptr);
  EXPECT_THROW(WindowHost(WindowOptions{}), NoDisplay);
}

TEST(RendererChoice, OpenGlOnTheCpuIsToldFromACard) {
  struct Case {
    const char* glRenderer;
    bool software;
  };
  // The AMD card's name also contains "LLVM", so that word alone must not count as a sign of
  // software drawing.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI swrast", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

// A real window, on SDL's display that draws into memory.
class OffscreenWindow : public testing::Test {
 protected:
  // Nearest scaling keeps each window pixel an exact palette colour, which the picture tests
  // compare for equality. Only NoDisplay skips the test; any other exception fails it.
  void SetUp() override {
    try {
      WindowOptions options;
      options.renderer = "software";
      options.scaling = Scaling::kNearest;
      host_.emplace(options);
    } catch (const NoDisplay& e) {
      GTEST_SKIP() << "SDL has no offscreen display here: " << e.what();
    }
  }

  // Hands SDL an event as the display would.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
  static void PushKey(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    Push(event);
  }
  static void PushText(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    Push(event);
  }

  // Lets the host take in what was pushed, then collects the input events.
  std::vector<InputEvent> Events() {
    // The deadline is a point on the host's own clock, not a duration.
    host_->WaitUntil(host_->Now() + 1s);
    std::vector<InputEvent> events;
    while (auto event = host_->NextEvent()) events.push_back(*event);
    return events;
  }

  // Declared before host_, so it is set before SetUp opens the window and restored only after the
  // host is destroyed.
  ScopedEnv driver_{"SDL_VIDEODRIVER", "offscreen"};
  std::optional<WindowHost> host_;
};

// Packs 6-bit palette channels, widened to 8 bits, as 0xRRGGBB to match ReadWindow's pixels.
uint32_t Rgb(const Rgb& c) {
  return uint32_t{Widen6To8(c.r)} << 16 | uint32_t{Widen6To8(c.g)} << 8 | Widen6To8(c.b);
}

// Every index its own colour.
Palette DistinctPalette() {
  // Red repeats every 64 entries and green tells the four groups apart: index 200 gives red 8,
  // green 63, blue 55. All channels stay within 0 to 63.
  Palette palette;
  for (int i = 0; i < 256; ++i)
    palette[i] = {static_cast<uint8_t>(i & 63), static_cast<uint8_t>((i >> 6) * 21),
                  static_cast<uint8_t>(63 - (i & 63))};
  return palette;
}

TEST_F(OffscreenWindow, ShowsMode13hSharpOnFourByThree) {
  const Palette palette = DistinctPalette();
  std::vector<uint8_t> pixels(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = static_cast<uint8_t>(x * 7 + y * 13);
  host_->Present({VideoMode::k13h, 320, 200, pixels, &palette}, 0ns);

  const WindowPixels shot = host_->ReadWindow();
  ASSERT_EQ(shot.width, 960);
  ASSERT_EQ(shot.height, 720);
  // Column 0 tells which picture row each window row shows (13 y differs for every row).
  std::vector<int> sourceRow(720, -1);
  for (int y = 0; y < 720; ++y) {
    for (int row = 0; row < 200; ++row)
      if (shot.rgb[y * 960] == Rgb(palette[pixels[row * 320]])) sourceRow[y] = row;
    // Must stop the test here: a row left at -1 would index before the start of pixels below.
    ASSERT_GE(sourceRow[y], 0) << "window row " << y << " shows no picture row";
    for (int x = 0; x < 960; ++x)
      ASSERT_EQ(shot.rgb[y * 960 + x], Rgb(palette[pixels[sourceRow[y] * 320 + x / 3]]))
          << x << ", " << y;  // 3 window pixels to a picture pixel, nothing blended
  }
  // Rows in order, each 3 or 4 window rows tall.
  EXPECT_EQ(sourceRow.front(), 0);
  EXPECT_EQ(sourceRow.back(), 199);
  int run = 1;
  // Runs one step past the last row so that the final run is measured too. 720 / 200 is 3.6, hence
  // 120 rows of 4 and 80 of 3.
  for (int y = 1; y <= 720; ++y) {
    if (y < 720 && sourceRow[y] == sourceRow[y - 1]) {
      ++run;
      continue;
    }
    EXPECT_TRUE(run == 3 || run == 4) << "picture row " << sourceRow[y - 1] << ": " << run;
    if (y < 720) {
      // With the first row 0 and the last 199, steps of exactly one prove that no picture row is
      // skipped or repeated.
      EXPECT_EQ(sourceRow[y], sourceRow[y - 1] + 1);
    }
    run = 1;
  }
}

TEST_F(OffscreenWindow, KeepsItsSizeForMode12h) {
  const Palette palette = DistinctPalette();
  std::vector<uint8_t> pixels(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = static_cast<uint8_t>((x + y) & 15);
  host_->Present({VideoMode::k12h, 640, 480, pixels, &palette}, 0ns);
  const WindowPixels shot = host_->ReadWindow();
  ASSERT_EQ(shot.width, 960);
  ASSERT_EQ(shot.height, 720);
  EXPECT_EQ(shot.rgb.front(), Rgb(palette[0]));
  // 639 + 479 is 1118, and 1118 & 15 is 14.
  EXPECT_EQ(shot.rgb.back(), Rgb(palette[(639 + 479) & 15]));
  // Along a row, a picture pixel is 1 or 2 window pixels wide: 3 window pixels to 2.
  int run = 1, columns = 1;
  // Neighbouring pixels differ by one index, so a colour change marks a new picture column. The
  // count starts at 1 because 639 changes separate 640 columns.
  for (int x = 1; x < 960; ++x) {
    if (shot.rgb[x] == shot.rgb[x - 1]) {
      ++run;
      continue;
    }
    EXPECT_TRUE(run == 1 || run == 2) << x;
    run = 1;
    ++columns;
  }
  EXPECT_EQ(columns, 640);
}

TEST_F(OffscreenWindow, KeysBecomeBufferEntries) {
  PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  PushKey(SDL_SCANCODE_A, SDLK_a);
  PushText("a");
  PushKey(SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON);
  PushText("\u00e6");  // a Danish keyboard's key right of L
  PushText("\u00f8\u20ac!");
  PushKey(SDL_SCANCODE_F1, SDLK_F1);
  const std::vector<InputEvent> events = Events();
  // Seven pushes make six entries. A key press gives the scan code and the text after it the
  // character, so A and "a" join into one. Of the three characters pushed together, ø and ! have
  // no key press of their own and get scan code 0, while the euro sign leaves no entry. F1 has no
  // character, so its code is 0.
  const std::vector<Key> expected = {{27, 0x01}, {'a', 0x1E}, {0x91, 0x27},
                                     {0x9B, 0},  {'!', 0},    {0, 0x3B}};
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, InputEvent::Kind::kKey) << i;
    EXPECT_EQ(events[i].key, expected[i]) << i;
  }
}

TEST_F(OffscreenWindow, BreakAndQuit) {
  // Ctrl+C must arrive as a break alone, with no key entry beside it.
  PushKey(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL);
  std::vector<InputEvent> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::kBreak);

  // Closing the window sends both; the program ends once.
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(close);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::kQuit);
}

TEST_F(OffscreenWindow, SignalsEndTheWaitAtOnce) {
  // Raised before the wait begins, so the host has to remember the signal, not merely be
  // interrupted by it. The host must already handle it, since the default action would end the
  // test process.
  raise(SIGINT);
  host_->WaitUntil(host_->Now() + 1h);
  auto event = host_->NextEvent();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, InputEvent::Kind::kBreak);

  raise(SIGTERM);
  host_->WaitUntil(host_->Now() + 1h);
  event = host_->NextEvent();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, InputEvent::Kind::kQuit);
}

TEST_F(OffscreenWindow, WaitsTheWholeTimeWithoutInput) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  Push(motion);  // not input for the PC: the wait goes on
  // The extra 400 µs catch a wait cut down to whole milliseconds, which would return before the
  // deadline.
  const Nanos until = host_->Now() + 30ms + 400us;
  host_->WaitUntil(until);
  EXPECT_GE(host_->Now(), until);
  EXPECT_FALSE(host_->NextEvent());
}

TEST_F(OffscreenWindow, WaitForAnyKeyIgnoresKeysPressedBefore) {
  PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);  // before the prompt: doesn't answer it
  // Pushes from a second thread because WaitForAnyKey blocks this one; the 50 ms let it start
  // waiting and drop the Escape first.
  std::thread later([] {
    std::this_thread::sleep_for(50ms);
    PushText(" ");
  });
  host_->WaitForAnyKey();
  // Joined before the check so that the space has surely been pushed, and because destroying a
  // running std::thread would terminate the program.
  later.join();
  EXPECT_FALSE(host_->NextEvent());  // the answering key is taken, the early one dropped
}

}  // namespace
}  // namespace tolmerak
