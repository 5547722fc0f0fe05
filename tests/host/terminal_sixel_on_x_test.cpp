// The terminal host in a real sixel terminal: xterm as a VT340 on an X server of its own. What the
// server shows of xterm at the title is the picture: 4:3, as large as the cells allow, in the
// palette's own colours.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "x_display.h"

namespace tolmerak::testing {
namespace {

using namespace std::chrono_literals;

TEST(TerminalSixelOnX, TheTitleInXtermIsThePicture43) {
  XServer server;
  ASSERT_TRUE(server.Ok());
  XClient client(server.Name());
  ASSERT_NE(client.get(), nullptr);

  // 256 colour registers (a VT340 has 16), and images that never scroll the screen.
  std::vector<std::string> args = {"xterm",
                                   "-ti",
                                   "vt340",
                                   "-xrm",
                                   "XTerm*numColorRegisters: 256",
                                   "-xrm",
                                   "XTerm*sixelScrolling: false",
                                   "-geometry",
                                   "120x40+0+0",
                                   "-T",
                                   "tolmerak",
                                   "-e",
                                   TOLMERAK_BINARY,
                                   "--terminal",
                                   "--start-time",
                                   "12:00:00"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string display = "DISPLAY=" + server.Name();
  std::vector<char*> envp = {const_cast<char*>(display.c_str()),
                             const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
  pid_t xterm = -1;
  ASSERT_EQ(posix_spawnp(&xterm, "xterm", nullptr, nullptr, argv.data(), envp.data()), 0);
  const Window window = client.FindWindow();
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(3500ms);  // the title with its subtitle: 2 to 5 seconds
  const Shot shot = client.Screenshot(window);
  kill(xterm, SIGTERM);
  waitpid(xterm, nullptr, 0);
  ASSERT_GT(shot.width, 0);

  // The title's dark grey (32, 32, 32 in the DAC; sixel gives colours in percent: 13 %).
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  bool grey = false, white = false;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const uint32_t c = shot.at(x, y);
      if (c == 0x212121) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
      grey = grey || c == 0xABABAB;  // the title's letters: 170 is 67 %
      white = white || c == 0xFFFFFF;
    }
  ASSERT_GE(right, 0) << "no picture";
  const int w = right - left + 1, h = bottom - top + 1;
  EXPECT_LE(std::abs(w * 3 - h * 4), 4) << w << " x " << h;
  // As large as the 39 rows above the last allow (to whole bands of six pixel rows).
  EXPECT_GT(h, shot.height * 39 / 40 - 12) << h << " of " << shot.height;
  EXPECT_TRUE(grey);
  EXPECT_TRUE(white);
}

}  // namespace
}  // namespace tolmerak::testing
