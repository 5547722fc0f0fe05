// The window on an X server of its own: its size, what the server shows of the picture, hidden
// and shown again, and the program ending quietly however the window goes away.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "capture_helpers.h"
#include "host/window/window_host.h"
#include "pc/vga/console_font.h"
#include "run_process.h"
#include "scaling/picture_scale.h"
#include "scaling/window_layout.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "x_display.h"

namespace {
constexpr const char* kNoLeakCheck = "detect_leaks=0";
}

// The window asks SDL for an OpenGL renderer, and Mesa keeps memory that the sanitizer build's
// leak checker can't trace (its frames have no frame pointers, and the slow unwinder deadlocks
// in its JIT): leaks are not looked for here, nor in the programs these tests start. The other
// checks stay; the window's own code is leak-checked by the offscreen tests.
extern "C" const char* __asan_default_options() { return kNoLeakCheck; }

namespace tolmerak {
namespace {

using namespace std::chrono_literals;
using testing::Colour;
using testing::DistinctPalette;
using testing::kNoXvfb;
using testing::ScopedEnv;
using testing::Shot;
using testing::Slurp;
using testing::TempFolder;
using testing::XClient;
using testing::XServer;

// The input pixels (first and last) that output pixel `out` of `outSize` covers.
std::pair<int, int> Covered(int out, int outSize, int inSize) {
  return {static_cast<int>(int64_t{out} * inSize / outSize),
          static_cast<int>((int64_t{out + 1} * inSize - 1) / outSize)};
}

std::string At(int x, int y) { return "wrong at " + std::to_string(x) + ", " + std::to_string(y); }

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
    ASSERT_TRUE(server_.Ok()) << kNoXvfb;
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

  // What is wrong with what the server shows of the window, as `check` finds it (empty: nothing),
  // once it finds nothing or after five seconds: the picture may reach the server late.
  std::string CheckShot(const std::function<std::string(const Shot&)>& check) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
      const Shot shot = client_->Screenshot(window_);
      const std::string wrong =
          shot.width == 1280 && shot.height == 960
              ? check(shot)
              : "the window is " + std::to_string(shot.width) + " x " + std::to_string(shot.height);
      if (wrong.empty() || std::chrono::steady_clock::now() > deadline) return wrong;
      Settle();
    }
  }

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

// "ownSharp", "openglNearest", ...: the test's name and what its output shows, the same in every
// build.
std::string NameOf(const Way& way) {
  return std::string(*way.renderer ? way.renderer : "own") +
         (way.scaling == Scaling::kSharp ? "Sharp" : "Nearest");
}
void PrintTo(const Way& way, std::ostream* os) { *os << NameOf(way); }

class WindowOnXEachWay : public WindowOnX, public ::testing::WithParamInterface<Way> {};

TEST_P(WindowOnXEachWay, OpensAtTwiceTheScreenAndShows640x480InBlocksOfTwoByTwo) {
  Open(GetParam().renderer, GetParam().scaling);
  const XWindowAttributes attributes = client_->Attributes(window_);
  EXPECT_EQ(attributes.width, 1280);
  EXPECT_EQ(attributes.height, 960);
  // Xvfb's OpenGL draws on the CPU: left to choose, the window uses its own scaler instead.
  EXPECT_EQ(host_->RendererName(), *GetParam().renderer ? GetParam().renderer : "software");

  testing::TestPicture picture = Picture12h();
  Show(picture);
  EXPECT_EQ(CheckShot([&](const Shot& shot) -> std::string {
              for (int y = 0; y < 960; ++y)
                for (int x = 0; x < 1280; ++x)
                  if (shot.at(x, y) != Colour(picture.palette[picture.at(x / 2, y / 2)]))
                    return At(x, y);
              return {};
            }),
            "");
}

TEST_P(WindowOnXEachWay, Shows320x200FourPixelsWideEachRowFromTheRowsItCovers) {
  Open(GetParam().renderer, GetParam().scaling);
  testing::TestPicture picture = Picture13h();
  Show(picture);
  std::set<uint32_t> palette;
  for (const Rgb& c : picture.palette) palette.insert(Colour(c));
  const auto colour = [&](int x, int y) { return Colour(picture.palette[picture.at(x, y)]); };
  const bool sharp = GetParam().scaling == Scaling::kSharp;
  EXPECT_EQ(
      CheckShot([&](const Shot& shot) -> std::string {
        int blended = 0;
        for (int y = 0; y < 960; ++y) {
          const auto [top, bottom] = Covered(y, 960, 200);
          for (int x = 0; x < 1280; ++x) {
            const uint32_t pixel = shot.at(x, y);
            const int column = x / 4;
            if (!sharp) {
              if (pixel != colour(column, NearestSource(y, 960, 200)) || !palette.count(pixel))
                return At(x, y);
              continue;
            }
            if (!Between(pixel, colour(column, top), colour(column, bottom)) ||
                (top == bottom && pixel != colour(column, top)))
              return At(x, y);
            blended += palette.count(pixel) ? 0 : 1;
          }
        }
        // Sharp: rows where a picture row's edge falls inside them are blends.
        return sharp && blended == 0 ? "no blends" : "";
      }),
      "");
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowOnXEachWay,
                         ::testing::Values(Way{"", Scaling::kSharp}, Way{"", Scaling::kNearest},
                                           Way{"opengl", Scaling::kSharp},
                                           Way{"opengl", Scaling::kNearest}),
                         [](const auto& way) { return NameOf(way.param); });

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
  XWindowAttributes attributes{};
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  do {
    Settle();
    attributes = client_->Attributes(window_);
  } while (attributes.width != 640 && std::chrono::steady_clock::now() < deadline);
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

  // Shown again: the latest picture once the server shows it, drawn anew.
  XMapWindow(client_->get(), window_);
  Settle();
  EXPECT_EQ(CheckShot([&](const Shot& shot) -> std::string {
              for (int y = 0; y < 960; ++y)
                for (int x = 0; x < 1280; ++x)
                  if (shot.at(x, y) != Colour(picture.palette[9])) return At(x, y);
              return {};
            }),
            "");
  EXPECT_GT(host_->TimesDrawn(), drawn);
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

// How a program is started: `env` entries ("NAME=value") added to or replacing the test's own;
// `newSession`, in a session of its own (setsid), as from a desktop menu.
struct Start {
  std::vector<std::string> env;
  bool newSession = false;
};

// The program in a window on `display`, standard input and output not a terminal (standard
// output closed, as `>&-` leaves it, with `closedOutput`).
class WindowRun {
 public:
  WindowRun(const std::string& display, std::vector<std::string> args,
            const std::filesystem::path& outDir, bool closedOutput = false)
      : WindowRun(display, std::move(args), outDir, Start{}, closedOutput) {}
  WindowRun(const std::string& display, std::vector<std::string> args,
            const std::filesystem::path& outDir, const Start& start, bool closedOutput = false)
      : out_(closedOutput ? std::filesystem::path() : outDir / "stdout"), err_(outDir / "stderr") {
    args.insert(args.begin(), TOLMERAK_BINARY);
    pid_ = Spawn(display, args, out_, err_, start);
  }
  ~WindowRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  // Runs `args` (a command found on PATH) against `display` to its end; its exit status.
  static int Run(const std::string& display, std::vector<std::string> args) {
    const pid_t pid = Spawn(display, args, "/dev/null", "/dev/null");
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The exit status once the program ends, within ten seconds; -1 if it is still running then.
  int Wait() {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(5ms);
    }
    return -1;
  }

  // Whether the program is still there (an ended one is left for Wait to collect).
  bool Running() const {
    siginfo_t info{};
    return pid_ > 0 &&
           waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }
  pid_t Pid() const { return pid_; }
  std::string Out() const { return Slurp(out_); }
  std::string Err() const { return Slurp(err_); }

 private:
  static pid_t Spawn(const std::string& display, std::vector<std::string>& args,
                     const std::filesystem::path& out, const std::filesystem::path& err,
                     const Start& start = {}) {
    std::vector<std::string> env = {"DISPLAY=" + display,
                                    std::string("ASAN_OPTIONS=") + kNoLeakCheck};
    env.insert(env.end(), start.env.begin(), start.env.end());
    const auto replaced = [&](std::string_view entry) {
      for (const std::string& own : env)
        if (entry.substr(0, entry.find('=') + 1) == own.substr(0, own.find('=') + 1)) return true;
      return false;
    };
    for (char** e = environ; *e; ++e) {
      const std::string_view entry(*e);
      if (!replaced(entry) && !entry.starts_with("WAYLAND_DISPLAY=") &&
          !entry.starts_with("SDL_VIDEODRIVER="))
        env.emplace_back(entry);
    }
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out.empty()) {
      posix_spawn_file_actions_addclose(&actions, 1);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (start.newSession) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  std::filesystem::path out_, err_;
  pid_t pid_ = -1;
};

class ProgramOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Ok()) << kNoXvfb;
    client_.emplace(server_.Name());
    ASSERT_TRUE(client_->get());
  }

  // xdotool with `args`, the program's window put in for "%W"; whether it succeeded.
  bool Xdotool(std::vector<std::string> args, Window window) {
    for (auto& a : args)
      if (a == "%W") a = std::to_string(window);
    args.insert(args.begin(), "xdotool");
    return WindowRun::Run(server_.Name(), args) == 0;
  }

  // Types `keys` into the window, as someone in front of it does, and again every second until
  // `answered` holds: a key typed before the program looks (before its first picture, or before
  // a prompt) is not taken. Whether it held within twenty seconds.
  bool TypeUntil(const std::string& keys, Window window, const std::function<bool()>& answered) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!Xdotool({"windowfocus", "--sync", "%W", "key", keys}, window)) return answered();
      const auto again = std::chrono::steady_clock::now() + 1s;
      while (std::chrono::steady_clock::now() < again) {
        if (answered()) return true;
        std::this_thread::sleep_for(10ms);
      }
    }
    return false;
  }

  // The text of console row `row` of the 320 × 200 screen shown with --scaling nearest in the
  // 1280 × 960 window: a cell is a character where it holds that glyph in white on black.
  static std::string RowInWindow(const Shot& shot, int row) {
    std::string text;
    for (int column = 0; column < 40; ++column) {
      char shown = '?';
      for (int c = 0x20; c < 0x7F && shown == '?'; ++c) {
        const ConsoleGlyph& glyph = ConsoleGlyphFor(static_cast<uint8_t>(c));
        bool same = true;
        for (int y = 0; y < 8 && same; ++y)
          for (int x = 0; x < 8 && same; ++x) {
            const bool ink = glyph[static_cast<size_t>(y)] & (0x80 >> x);
            const int sourceY = row * 8 + y, sourceX = column * 8 + x;
            const uint32_t pixel = shot.at(sourceX * 4 + 2, (2 * sourceY + 1) * 960 / 400);
            same = pixel == (ink ? 0xFFFFFFu : 0u);
          }
        if (same) shown = static_cast<char>(c);
      }
      text.push_back(shown);
    }
    return text;
  }

  // Whether the window shows `text` on a console row within `patience` (twenty seconds).
  bool Shows(Window window, const std::string& text, std::chrono::milliseconds patience = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      const Shot shot = client_->Screenshot(window);
      if (shot.width == 1280 && shot.height == 960)
        for (int row = 0; row < 25; ++row)
          if (RowInWindow(shot, row).find(text) != std::string::npos) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(50ms);
    }
  }

  XServer server_;
  std::optional<XClient> client_;
  TempFolder temp_;
};

TEST_F(ProgramOnX, ClosedByAnotherClientItEndsQuietlyWithZero) {
  WindowRun run(server_.Name(), {}, temp_.path());
  const Window window = client_->FindWindow();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(Xdotool({"windowclose", "%W"}, window));
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_EQ(run.Err(), "");
}

TEST_F(ProgramOnX, ADisplayThatGoesAwayEndsItWithOneLine) {
  WindowRun run(server_.Name(), {}, temp_.path());
  ASSERT_NE(client_->FindWindow(), 0u);
  client_.reset();
  server_.Stop();
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_EQ(run.Err(), "tolmerak: lost the connection to the display\n");
}

TEST_F(ProgramOnX, WithoutATerminalTheWindowIsTheConsole) {
  temp_.Write("drive/CONFIG.SYS", "FILES=30\r\n");
  WindowRun run(server_.Name(), {"--drive-c", (temp_ / "drive").string(), "--scaling", "nearest"},
                temp_.path());
  const Window window = client_->FindWindow();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(Shows(window, "Hit any key to return to system"));
  EXPECT_TRUE(Shows(window, "File not found"));
  EXPECT_TRUE(run.Running()) << "ended without waiting for a key";
  ASSERT_TRUE(TypeUntil("space", window, [&] { return !run.Running(); }));
  EXPECT_EQ(run.Wait(), 1);
  EXPECT_NE(run.Out().find("File not found"), std::string::npos) << run.Out();
}

TEST_F(ProgramOnX, TheBreakShowsInTheWindowAndWaitsForAKey) {
  WindowRun run(server_.Name(), {"--scaling", "nearest"}, temp_.path());
  const Window window = client_->FindWindow();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(TypeUntil("ctrl+c", window, [&] { return Shows(window, "*Break*", 0ms); }));
  ASSERT_TRUE(Shows(window, "Hit any key to return to system"));
  EXPECT_TRUE(run.Running()) << "ended without waiting for a key";
  ASSERT_TRUE(TypeUntil("space", window, [&] { return !run.Running(); }));
  EXPECT_EQ(run.Wait(), 0);
}

// Started with standard output closed, the program's console text goes nowhere: not into the
// display's connection, which would take that number otherwise. The window still answers.
TEST_F(ProgramOnX, WithStandardOutputClosedTheBreakLeavesTheWindowWorking) {
  WindowRun run(server_.Name(), {"--scaling", "nearest"}, temp_.path(), true);
  const Window window = client_->FindWindow();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(TypeUntil("ctrl+c", window, [&] { return Shows(window, "*Break*", 0ms); }));
  ASSERT_TRUE(Shows(window, "Hit any key to return to system"));
  ASSERT_TRUE(run.Running());
  ASSERT_TRUE(TypeUntil("space", window, [&] { return !run.Running(); }));
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_EQ(run.Err(), "");
}

TEST_F(ProgramOnX, F12MakesTheLastFolderOfTheCaptureDir) {
  const std::filesystem::path shots = temp_ / "shots";
  WindowRun run(server_.Name(), {"--capture-dir", shots.string()}, temp_.path());
  const Window window = client_->FindWindow();
  ASSERT_NE(window, 0u);
  EXPECT_FALSE(std::filesystem::exists(shots)) << "made before it was needed";
  EXPECT_TRUE(TypeUntil("F12", window,
                        [&] { return std::filesystem::exists(shots / "tolmerak-0001.png"); }));
  ASSERT_TRUE(Xdotool({"windowclose", "%W"}, window));
  EXPECT_EQ(run.Wait(), 0);
}

TEST(WindowOpening, TheLargestMultipleOf320x240ThatFitsWithAFrame) {
  struct Case {
    const char* screen;
    int width, height;
  };
  // 1280 x 720: 720 rows leave none for a title bar, so 960 x 720 does not fit.
  const Case cases[] = {{"1366x768", 960, 720},
                        {"1280x720", 640, 480},
                        {"1920x1080", 1280, 960},
                        {"3840x2160", 2560, 1920}};
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    XServer server(c.screen);
    ASSERT_TRUE(server.Ok()) << kNoXvfb;
    ScopedEnv display("DISPLAY", server.Name().c_str());
    XClient client(server.Name());
    WindowHost host(WindowOptions{});
    const Window window = client.FindWindow();
    ASSERT_NE(window, 0u);
    XWindowAttributes attributes{};
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    do {
      host.WaitUntil(host.Now() + 20ms);
      attributes = client.Attributes(window);
    } while (attributes.width != c.width && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(attributes.width, c.width);
    EXPECT_EQ(attributes.height, c.height);
    // Where it goes is the window manager's to choose: no position asked for.
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(client.get(), window, &hints, &supplied));
    EXPECT_EQ(hints.flags & (USPosition | PPosition), 0);
  }
}

TEST_F(ProgramOnX, StartedFromAMenuAnErrorBeforeTheWindowIsShownInAMessageBox) {
  const std::string missing = (temp_ / "no-such-drive").string();
  struct Case {
    std::vector<std::string> args;
    std::string title;
  };
  const Case cases[] = {
      {{"--drive-c", missing}, "tolmerak: error: --drive-c: " + missing + ": no such folder"},
      {{"--scaling", "blurry"},
       "tolmerak: error: --scaling: expected sharp or nearest, got 'blurry'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WindowRun run(server_.Name(), c.args, temp_.path(), Start{{}, true});
    const Window box = client_->FindNamed("tolmerak: error");
    ASSERT_NE(box, 0u) << "no message box; standard error: " << run.Err();
    EXPECT_EQ(client_->StringProperty(box, "_NET_WM_NAME"), c.title);
    EXPECT_TRUE(run.Running()) << "ended before the box was closed";
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", "%W", "key", "Return"}, box));
    EXPECT_EQ(run.Wait(), 2);
    EXPECT_NE(run.Err().find(c.title.substr(std::string("tolmerak: ").size())), std::string::npos)
        << run.Err();
  }

  // A headless run is for scripts: standard error alone.
  WindowRun headless(server_.Name(), {"--headless", "--drive-c", missing}, temp_.path(),
                     Start{{}, true});
  EXPECT_EQ(headless.Wait(), 2);
  for (const auto& [window, name] : client_->TopLevel())
    EXPECT_FALSE(name.starts_with("tolmerak")) << name;
}

// A server with its built-in fonts alone (an Xvfb installed without the core fonts) has none the
// box can draw with: standard error says so after the error itself, and the status stays.
TEST_F(ProgramOnX, AMessageBoxTheServerCannotShowIsSaidOnStandardError) {
  XServer bare("1920x1080", {"-fp", "built-ins"});
  ASSERT_TRUE(bare.Ok());
  WindowRun run(bare.Name(), {"--scaling", "blurry"}, temp_.path(), Start{{}, true});
  EXPECT_EQ(run.Wait(), 2);
  const std::string err = run.Err();
  const size_t error = err.find("tolmerak: error: --scaling: expected sharp or nearest");
  const size_t noBox = err.find("tolmerak: the error could not be shown in a message box: ");
  ASSERT_NE(error, std::string::npos) << err;
  ASSERT_NE(noBox, std::string::npos) << err;
  EXPECT_LT(error, noBox) << err;
}

// The window's title (_NET_WM_NAME) once it is `expected`, within ten seconds; else the last.
std::string TitleBecomes(const XClient& client, Window window, const std::string& expected) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::string title;
  do {
    title = client.StringProperty(window, "_NET_WM_NAME");
    if (title == expected) break;
    std::this_thread::sleep_for(20ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return title;
}

TEST_F(ProgramOnX, AtAStopsPromptTheTitleSaysWhatItWaitsFor) {
  {
    WindowRun run(server_.Name(), {}, temp_.path());
    const Window window = client_->FindWindow();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(client_->StringProperty(window, "_NET_WM_NAME"), "tolmerak");
    const std::string waiting = "tolmerak \u2014 *Break* \u2014 press a key to close";
    EXPECT_TRUE(TypeUntil("ctrl+c", window, [&] {
      return client_->StringProperty(window, "_NET_WM_NAME") == waiting;
    })) << client_->StringProperty(window, "_NET_WM_NAME");
    ASSERT_TRUE(TypeUntil("space", window, [&] { return !run.Running(); }));
    EXPECT_EQ(run.Wait(), 0);
  }
  temp_.Write("drive/CONFIG.SYS", "FILES=30\r\n");
  WindowRun run(server_.Name(), {"--drive-c", (temp_ / "drive").string()}, temp_.path());
  const Window window = client_->FindWindow();
  ASSERT_NE(window, 0u);
  const std::string expected = "tolmerak \u2014 File not found \u2014 drive C: could not open " +
                               (temp_ / "drive" / "autoexec.bat").string() +
                               " \u2014 press a key to close";
  EXPECT_EQ(TitleBecomes(*client_, window, expected), expected);
  ASSERT_TRUE(TypeUntil("space", window, [&] { return !run.Running(); }));
  EXPECT_EQ(run.Wait(), 1);
}

// The PNG `file` as 8-bit RGB, with its size; nothing if it can't be read.
std::optional<std::pair<WindowSize, std::vector<uint8_t>>> ReadRgb(
    const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return std::nullopt;
  return std::pair{WindowSize{static_cast<int>(image.width), static_cast<int>(image.height)},
                   std::move(pixels)};
}

TEST_F(ProgramOnX, F12AsTheWindowShowsItShiftF12ExactIntoThePicturesFolder) {
  const std::filesystem::path home = temp_ / "home";
  std::filesystem::create_directories(home);
  WindowRun run(server_.Name(), {"--start-time", "12:00:00"}, temp_.path(),
                Start{{"HOME=" + home.string(), "XDG_CONFIG_HOME=", "XDG_PICTURES_DIR="}});
  const Window window = client_->FindWindow();
  ASSERT_NE(window, 0u);
  const std::filesystem::path shots = home / "Pictures" / "tolmerak";

  // The title says where each went once it is written whole.
  const auto saved = [&](const std::string& name) {
    return client_->StringProperty(window, "_NET_WM_NAME") ==
           "tolmerak \u2014 saved " + (shots / name).string();
  };
  ASSERT_TRUE(TypeUntil("F12", window, [&] { return saved("tolmerak-0001.png"); }))
      << client_->StringProperty(window, "_NET_WM_NAME");
  const auto scaled = ReadRgb(shots / "tolmerak-0001.png");
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->first, (WindowSize{1280, 960}));

  // The title screen, 320 x 200, a second or so into the run.
  ASSERT_TRUE(TypeUntil("shift+F12", window, [&] { return saved("tolmerak-0002-320x200.png"); }))
      << client_->StringProperty(window, "_NET_WM_NAME");
  const auto exact = testing::ReadPng(shots / "tolmerak-0002-320x200.png");
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->width, 320);
  EXPECT_EQ(exact->height, 200);
  EXPECT_EQ(exact->colourType, PNG_COLOR_TYPE_PALETTE);
  // The title goes back once its moment is over.
  EXPECT_EQ(TitleBecomes(*client_, window, "tolmerak"), "tolmerak");
  ASSERT_TRUE(Xdotool({"windowclose", "%W"}, window));
  EXPECT_EQ(run.Wait(), 0);
}

TEST_F(ProgramOnX, TheWindowHasTheProgramsIcon) {
  WindowRun run(server_.Name(), {}, temp_.path());
  const Window window = client_->FindWindow();
  ASSERT_NE(window, 0u);
  const std::vector<unsigned long> icon = client_->Property(window, "_NET_WM_ICON");
  ASSERT_EQ(icon.size(), 2u + 64 * 64);
  EXPECT_EQ(icon[0], 64u);
  EXPECT_EQ(icon[1], 64u);
  // Opaque, and red where "ILD!" burns: ARGB in the low 32 bits of each (Xlib's longs).
  EXPECT_TRUE(std::all_of(icon.begin() + 2, icon.end(), [](unsigned long value) {
    return (static_cast<uint32_t>(value) >> 24) == 0xFF;
  }));
  EXPECT_TRUE(std::any_of(icon.begin() + 2, icon.end(), [](unsigned long value) {
    const auto argb = static_cast<uint32_t>(value);
    return (argb >> 16 & 0xFF) > 0xC0 && (argb >> 8 & 0xFF) < 0x40;
  }));
  ASSERT_TRUE(Xdotool({"windowclose", "%W"}, window));
  EXPECT_EQ(run.Wait(), 0);
}

// The names of the threads of process `pid`.
std::vector<std::string> Threads(pid_t pid) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::string name = Slurp(task.path() / "comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    names.push_back(name);
  }
  return names;
}

TEST_F(ProgramOnX, WithTheProgramsOwnScalerNoDriverThreadIsLeft) {
  struct Case {
    std::vector<std::string> args;
    bool llvmpipe;
  };
  // Without a graphics card the program's own scaler is chosen without asking OpenGL; OpenGL
  // asked for brings its rasteriser's threads, which shows what is looked for.
  const Case cases[] = {{{}, false}, {{"--renderer", "opengl"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "default" : c.args.back());
    WindowRun run(server_.Name(), c.args, temp_.path());
    const Window window = client_->FindWindow();
    // The renderer is chosen before the window is shown.
    ASSERT_NE(window, 0u);
    const std::vector<std::string> threads = Threads(run.Pid());
    ASSERT_FALSE(threads.empty());
    const bool llvmpipe = std::any_of(threads.begin(), threads.end(), [](const std::string& name) {
      return name.find("llvmpipe") != std::string::npos;
    });
    EXPECT_EQ(llvmpipe, c.llvmpipe);
    ASSERT_TRUE(Xdotool({"windowclose", "%W"}, window));
    EXPECT_EQ(run.Wait(), 0);
  }
}

}  // namespace
}  // namespace tolmerak
