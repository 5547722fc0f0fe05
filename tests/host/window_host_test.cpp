/*
 * Builds a WindowHost under chosen environment variables and checks how it reports a missing
 * display, how SDL events and signals become input events, and how long its waits last. The tests
 * without a fixture change the environment first and then expect the constructor to throw
 * NoDisplay. The fixture opens a window on SDL's offscreen driver. Its tests push SDL events into
 * the queue, let a wait of the host take them in, and then read the result with NextEvent. Pushed
 * events therefore show up as input only after such a wait.
 */
#include "host/window/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/window/renderer_choice.h"
#include "scoped_env.h"

namespace tolmerak {
namespace {

using namespace std::chrono_literals;

using testing::ScopedEnv;

TEST(WindowHostDisplay, NoDisplayIsOneClearError) {
  ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
      driver("SDL_VIDEODRIVER", nullptr);
  // The exception is caught by hand because its text is checked too: it must name the way to run
  // without a window and stay on one line.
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
  // DISPLAY is set here but names a server that isn't expected to exist, so the failure comes from
  // connecting and must still arrive as NoDisplay.
  ScopedEnv display("DISPLAY", ":9731"), wayland("WAYLAND_DISPLAY", nullptr),
      driver("SDL_VIDEODRIVER", nullptr);
  EXPECT_THROW(WindowHost(WindowOptions{}), NoDisplay);
}

TEST(RendererChoice, OpenGlOnTheCpuIsToldFromACard) {
  struct Case {
    const char* glRenderer;
    bool software;
  };
  // Neither "Mesa" nor "LLVM" can decide alone: both appear in the names of real cards below as
  // well as in or beside the software ones.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI swrast", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

// Whether the process's main thread is asleep in a wait (as the kernel tells).
bool MainThreadSleeps() {
  // On Linux the main thread's id equals the process id, so this path names that thread whichever
  // thread asks.
  std::ifstream stat("/proc/self/task/" + std::to_string(getpid()) + "/stat");
  const std::string line{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
  // The program name stands in parentheses and may hold ')' itself, so the last one is sought. In
  // "12 (a) b) S 1" the state 'S' is two characters after it.
  const size_t name = line.rfind(')');
  return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'S';
}

// A real window, on SDL's display that draws into memory.
class OffscreenWindow : public ::testing::Test {
 protected:
  // A skip here keeps the test body from running, so the tests may use `host_` without checking
  // that it was filled.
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
  // Sends the key-down alone. No text event follows by itself, so a test that types a letter must
  // also call PushText.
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
    // The wait is what moves pushed events from SDL's queue into the host; the second is its
    // deadline.
    host_->WaitUntil(host_->Now() + 1s);
    std::vector<InputEvent> events;
    while (auto event = host_->NextEvent()) events.push_back(*event);
    return events;
  }

  // Declared before `host_`, so the driver is chosen before the window opens and stays chosen
  // until the host is destroyed.
  ScopedEnv driver_{"SDL_VIDEODRIVER", "offscreen"};
  std::optional<WindowHost> host_;
};

TEST_F(OffscreenWindow, KeysBecomeBufferEntries) {
  PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  PushKey(SDL_SCANCODE_A, SDLK_a);
  PushText("a");
  PushKey(SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON);
  PushText("\u00e6");  // a Danish keyboard's key right of L
  PushText("\u00f8\u20ac!");
  PushKey(SDL_SCANCODE_F1, SDLK_F1);
  const std::vector<InputEvent> events = Events();
  // A typed character takes the scan code of the key-down before it, once: æ uses up the
  // semicolon's 0x27, so ø and '!' get 0. The euro sign isn't in the code page and leaves no
  // entry, which makes six in all.
  const std::vector<Key> expected = {{27, 0x01}, {'a', 0x1E}, {0x91, 0x27},
                                     {0x9B, 0},  {'!', 0},    {0, 0x3B}};
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, InputEvent::Kind::kKey) << i;
    EXPECT_EQ(events[i].key, expected[i]) << i;
  }
}

TEST_F(OffscreenWindow, BreakAndQuit) {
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
  // Raised before the wait begins, so the host must remember the signal; a wait that missed it
  // would last the whole hour.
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
  // The deadline is deliberately not a whole number of milliseconds: a wait rounded down to 30 ms
  // would end 0.4 ms early and fail the check below.
  const Nanos until = host_->Now() + 30ms + 400us;
  host_->WaitUntil(until);
  EXPECT_GE(host_->Now(), until);
  EXPECT_FALSE(host_->NextEvent());
}

TEST_F(OffscreenWindow, WaitForAnyKeyIgnoresKeysPressedBefore) {
  PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);  // before the prompt: doesn't answer it
  // The answering key comes once the prompt has taken the early one from SDL's queue and waits.
  std::thread later([] {
    // With no buffer, SDL_PeepEvents only counts the queued key-downs. Both conditions matter: a
    // key sent while the early one is still being cleared could be dropped with it, and the prompt
    // would then wait forever.
    while (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0 ||
           !MainThreadSleeps())
      std::this_thread::sleep_for(1ms);
    PushText(" ");
  });
  host_->WaitForAnyKey();
  later.join();
  EXPECT_FALSE(host_->NextEvent());  // the answering key is taken, the early one dropped
}

}  // namespace
}  // namespace tolmerak
